#include "editor_test.h"

#include <QRegularExpression>

#include "app/ui/app_state.h"
#include "distribution/job_list.h"
#include "framework/text/numbers.h"
#include "framework/time/clock.h"
#include "mainwindow/service_list_state.h"
#include "store/links.h"
#include "store/service_table.h"
#include "store/store_state.h"
#include "support/service_records.h"
#include "support/ui/fake_window_links.h"
#include "transfer/transfer_state.h"

namespace editortest {

void setRows(const QStringList& rows)
{
    store::ServiceTable& services = store::state().Services;
    services.clear();
    for (const QString& row : rows) {
        const QStringList f = row.split(u'|');
        EXPECT_EQ(f.size(), 11) << row.toStdString();
        services.append(testenv::serviceRecord(f.value(0), f.value(1), f.value(2), f.value(3), f.value(4), f.value(5),
                                               f.value(6), f.value(7), f.value(8), f.value(9).toInt(), f.value(10)));
    }
}

QStringList rows()
{
    QStringList out;
    for (const store::ServiceRecordClass& r : store::state().Services)
        out.append(QStringList { r.ServiceName, r.ServiceType, r.ServiceUsername, r.ServicePassword, r.ServiceNotes,
                                 r.ServiceCategory, r.ServiceSubCategory, r.ServiceWebAddress, r.ServiceUpdateTime,
                                 QString::number(r.ServiceUseCount), r.ServiceLastUseTime }
                       .join(u'|'));
    return out;
}

QString saveTime()
{
    return fw::format(fw::now().totalSeconds(), u"#");
}

QStringList withSaveTime(const QStringList& rows)
{
    QStringList out;
    for (const QString& r : rows)
        out.append(QString(r).replace(u'@', saveTime()));
    return out;
}

std::string testNameOf(const char* label)
{
    return QString::fromLatin1(label).replace(QRegularExpression("[^A-Za-z0-9]+"), "_").toStdString();
}

void EditorTest::SetUp()
{
    store::resetState();
    testenv::resetLinks();
    store::initReservedCategoryNames();
    distribution::resetJobs();
    transfer::resetState();
    mainwindow::resetListState();
    app::state().AutoLockSuspended = false;
}

void EditorTest::TearDown()
{
    store::resetState();
    testenv::resetLinks();
    distribution::resetJobs();
    transfer::resetState();
    mainwindow::resetListState();
}

} // namespace editortest
