/*
 * Puts the store, transfer and distribution state into a known shape around each window test and
 * gives the tests one way to open the window. A test sets up jobs and services, hands openWindow a
 * script that works the controls while the window is modal, and then reads the results as rows of
 * plain text. The state is global to the program, so SetUp and TearDown both reset it. The row
 * helpers turn jobs, list lines and services into strings that can be compared whole.
 */
#include "window_test.h"

#include "distribution/job_rows.h"

#include "distribution/job_list.h"
#include "distribution/ui/distribution_links.h"
#include "mainwindow/ui/job_links.h"
#include "store/links.h"
#include "store/store_state.h"
#include "support/service_records.h"
#include "support/ui/fakes_ui.h"
#include "transfer/job_queue.h"
#include "transfer/job_socket.h"
#include "transfer/links.h"
#include "transfer/scheduler.h"
#include "transfer/transfer_state.h"

namespace windowtest {

void WindowTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    // Windows left by an earlier test go before the state they read is reset.
    testenv::destroyAllWindows();
    store::resetState();
    transfer::resetState();
    transfer::resetJobQueue();
    distribution::resetJobs();
    store::StoreState& s = store::state();
    s.MasterPassword = QStringLiteral("Secret1");
    s.UserNameAccount = QStringLiteral("Default");
    s.CategoryNameArray = fw::Array<QString> { QStringLiteral("All"), QStringLiteral("Business"),
                                               QStringLiteral("Personal"), QStringLiteral("DAVoruziredive") };
    // Set after resetJobs and inside the temporary folder, so saving never touches a real
    // preferences file.
    distribution::jobs().ImportExportPrefsFile = file(QStringLiteral("ImportExportPrefs.txt"));
    // The window and the job engine reach each other as in the program.
    transfer::links().windows = mainwindow::jobWindowsForTransfer();
    store::links().autoDistribution = distribution::autoDistributionForStore();
}

void WindowTest::TearDown()
{
    // Windows go first, then the channel and the timer, and the state they work on last.
    testenv::destroyAllWindows();
    transfer::destroyJobChannel();
    transfer::destroyQuarterMinuteTimer();
    distribution::resetJobs();
    transfer::resetJobQueue();
    transfer::resetState();
    store::resetState();
}

void WindowTest::openWindow(const std::function<void(distribution::AutoDistributionDialog&)>& script)
{
    // The script must be registered before the opening, which returns once the window is
    // dismissed. Each script therefore has to end with Save, Cancel or close().
    testenv::fakeModalHook().on<distribution::AutoDistributionDialog>(script);
    distribution::openAutoDistributionDialog();
    distribution::AutoDistributionDialog* w = fw::findWindow<distribution::AutoDistributionDialog>();
    EXPECT_TRUE(!w || !w->isVisible());
}

QStringList WindowTest::savedRows()
{
    return disttest::savedJobRows();
}

QStringList WindowTest::workingRows(const distribution::AutoDistributionDialog& w)
{
    QStringList rows;
    // An index past the last job yields no value, which ends the loop.
    for (int32_t i = 0; w.workingJob(i); ++i)
        rows.append(disttest::jobRow(*w.workingJob(i)));
    return rows;
}

QStringList WindowTest::listRows(const distribution::AutoDistributionDialog& w)
{
    QStringList rows;
    const fw::ListBox& list = w.ImporterExporterListBox();
    for (int row = 0; row < list.listCount(); ++row)
        rows.append(list.cell(row, 0) + u'|' + list.cell(row, 1));
    return rows;
}

QStringList WindowTest::serviceRows()
{
    QStringList rows;
    for (const store::ServiceRecordClass& r : store::state().Services)
        rows << r.ServiceName + u'/' + r.ServicePassword;
    // Sorted so that comparisons do not depend on the order of merging.
    rows.sort();
    return rows;
}

void WindowTest::addService(const QString& name, const QString& category, const QString& password,
                            const QString& updateTime)
{
    store::ServiceRecordClass r = testenv::plainService(name, QStringLiteral("user"), password);
    r.ServiceCategory = category;
    r.ServiceUpdateTime = updateTime;
    // Goes straight into the store, so call it before opening a window that should list the
    // service.
    store::state().Services.append(r);
}

} // namespace windowtest
