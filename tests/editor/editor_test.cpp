#include "editor_test.h"

#include <QRegularExpression>

#include "app/ui/app_state.h"
#include "distribution/job_list.h"
#include "framework/text/numbers.h"
#include "framework/time/clock.h"
#include "mainwindow/service_list_state.h"
#include "store/service_table.h"
#include "store/store_state.h"
#include "store/links.h"
#include "support/ui/fake_window_links.h"
#include "transfer/transfer_state.h"

namespace editortest {

void setRows(const QStringList& rows)
{
    store::clearServiceArrays();
    store::StoreState& s = store::state();
    for (const QString& row : rows) {
        const QStringList f = row.split(u'|');
        EXPECT_EQ(f.size(), 11) << row.toStdString();
        s.ServiceNameArray.append(f.value(0));
        s.ServiceTypeArray.append(f.value(1));
        s.ServiceUsernameArray.append(f.value(2));
        s.ServicePasswordArray.append(f.value(3));
        s.ServiceNotesArray.append(f.value(4));
        s.ServiceCategoryArray.append(f.value(5));
        s.ServiceSubCategoryArray.append(f.value(6));
        s.ServiceWebAddressArray.append(f.value(7));
        s.ServiceUpdateTimeArray.append(f.value(8));
        s.ServiceUseCountArray.append(f.value(9).toInt());
        s.ServiceLastUseTimeArray.append(f.value(10));
    }
}

QStringList rows()
{
    const store::StoreState& s = store::state();
    QStringList out;
    for (long i = 0; i < s.ServiceNameArray.count(); ++i)
        out.append(QStringList{s.ServiceNameArray.at(i), s.ServiceTypeArray.at(i),
                               s.ServiceUsernameArray.at(i), s.ServicePasswordArray.at(i),
                               s.ServiceNotesArray.at(i), s.ServiceCategoryArray.at(i),
                               s.ServiceSubCategoryArray.at(i), s.ServiceWebAddressArray.at(i),
                               s.ServiceUpdateTimeArray.at(i), QString::number(s.ServiceUseCountArray.at(i)),
                               s.ServiceLastUseTimeArray.at(i)}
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
