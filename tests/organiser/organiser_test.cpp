#include "organiser_test.h"

#include "distribution/job_list.h"
#include "framework/text/numbers.h"
#include "framework/time/clock.h"
#include "store/category_helpers.h"
#include "store/service_table.h"
#include "store/store_state.h"
#include "support/fake_links.h"
#include "support/service_records.h"
#include "transfer/scheduler.h"
#include "transfer/transfer_state.h"

namespace organisertest {

store::ServiceRecordClass row(const QString& text)
{
    const QStringList f = text.split('|');
    return testenv::serviceRecord(f.value(0), "Username/Password", "user", "pass", "", f.value(1), f.value(2), "",
                                  f.value(3), 0, "0");
}

void setRows(const QStringList& texts)
{
    store::state().Services.clear();
    for (const QString& text : texts)
        store::state().Services.append(row(text));
}

QStringList rows()
{
    QStringList out;
    for (const store::ServiceRecordClass& r : store::state().Services)
        out.append(
            QStringList { r.ServiceName, r.ServiceCategory, r.ServiceSubCategory, r.ServiceUpdateTime }.join('|'));
    return out;
}

QString now()
{
    return fw::format(fw::now().totalSeconds(), u"#");
}

void OrganiserTest::SetUp()
{
    store::resetState();
    transfer::resetState();
    distribution::resetJobs();
    testenv::installFakeLinks();
    store::initReservedCategoryNames();
    store::StoreState& s = store::state();
    s.MasterPassword = "Secret1";
    s.UserNameAccount = "Default";
}

void OrganiserTest::TearDown()
{
    transfer::destroyQuarterMinuteTimer();
    distribution::resetJobs();
    transfer::resetState();
    store::resetState();
    testenv::installFakeLinks();
}

} // namespace organisertest
