// Import Now and Export Now: the selected job runs at once through the job
// engine's runner in the form the window holds, saved or not: a file export
// to a folder of the test and its import back into another installation,
// and a web import from the loopback web peer.
#include "window_test.h"

#include <QProcess>

#include "distribution/job_list.h"
#include "store/store_state.h"
#include "support/fakes_core.h"
#include "support/loopback_peer.h"
#include "transfer/job_queue.h"
#include "transfer/job_socket.h"

namespace {

using distribution::AutoDistributionDialog;

// The store starts with one Business and one Personal service, so an export limited to Business
// can be told from a full one by its count.
class RunNow : public windowtest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        addService(QStringLiteral("Bank"), QStringLiteral("Business"), QStringLiteral("b1"));
        addService(QStringLiteral("Diary"), QStringLiteral("Personal"), QStringLiteral("d1"));
        // Only names the file; the export has to create it.
        target_ = file(QStringLiteral("team.qnd"));
    }

    // Exports Business to the test's file through a job made in the window
    // and never saved.
    void exportBusiness()
    {
        openWindow([&](AutoDistributionDialog& w) {
            w.AddExporterButton().push();
            // A new exporter starts with its categories selected, so they are cleared before
            // Business alone is ticked.
            w.ClearAllButton().push();
            w.CategoryListBox().setCellCheck(0, 0, true);
            // Ticking the box in code does not report a click, so the handler is called as well,
            // and the clock moves on before the job is used.
            w.CategoryListBox_CellClick(w.CategoryListBox(), 0, 0, 2, 2);
            testenv::fakeTime().advance(20);
            // The file is protected with the job's password. The importing jobs below must carry
            // the same one, whatever master password their installation has.
            w.MasterPasswordField().setText(QStringLiteral("teampass"));
            testenv::fakeFileChooser().answer(target_.absolutePath());
            w.ExportPathSelectButton().push();
            ASSERT_TRUE(w.ImportExportButton().isEnabled());
            EXPECT_EQ(w.ImportExportButton().caption(), QStringLiteral("Export Now"));
            w.ImportExportButton().push();
            // Bank is the one Business service; Diary is Personal and stays out.
            EXPECT_EQ(w.StatusText().text(), QStringLiteral("Success: 1 services exported"));
            w.MyCancelButton().push();
        });
        // Cancelled: the job is gone, the file it wrote stays.
        EXPECT_EQ(distribution::jobCount(), 0);
        // Both importing tests read this file, so a missing one is reported here.
        ASSERT_TRUE(target_.exists());
    }

    // Another installation: other services under another master password.
    static void becomeAnotherInstallation()
    {
        // Only the store changes. The exported file stays on disk and is the one thing the two
        // installations share.
        store::StoreState& s = store::state();
        s.Services.clear();
        s.MasterPassword = QStringLiteral("another master");
        addService(QStringLiteral("Own"), QStringLiteral("Personal"), QStringLiteral("o1"));
    }

    fw::FolderItem target_;
};

TEST_F(RunNow, WithoutASelectionNothingRuns)
{
    distribution::appendJob({ "Team", "Export", "Manually", "teampass", "", "Business" });
    openWindow([&](AutoDistributionDialog& w) {
        w.StatusText().setText(QStringLiteral("earlier"));
        // The handler is called directly because the button is disabled without a selection. The
        // marker text set just before would be overwritten if a job had started.
        w.ImportExportButton_Action(w.ImportExportButton());
        EXPECT_EQ(w.StatusText().text(), QStringLiteral("earlier"));
        EXPECT_EQ(transfer::jobQueue().CurrentJobName, QString());
        w.MyCancelButton().push();
    });
}

TEST_F(RunNow, AFileExportedNowIsImportedNowByAnotherInstallation)
{
    exportBusiness();
    becomeAnotherInstallation();
    distribution::appendJob({ "Team in", "Import", "Manually", "teampass", "", "" });
    openWindow([&](AutoDistributionDialog& w) {
        w.ImporterExporterListBox().setListIndex(0);
        // The job has a password but no location, so it cannot run until the file is chosen.
        EXPECT_FALSE(w.ImportExportButton().isEnabled());
        testenv::fakeFileChooser().answer(target_.absolutePath());
        w.ExportPathSelectButton().push();
        EXPECT_EQ(w.ImportExportButton().caption(), QStringLiteral("Import Now"));
        ASSERT_TRUE(w.ImportExportButton().isEnabled());
        w.ImportExportButton().push();
        EXPECT_EQ(w.StatusText().text(), QStringLiteral("Success: 1 services added, 0 services updated"));
        w.MyCancelButton().push();
    });
    // Diary was never exported, so Bank joins the installation's own service and nothing else
    // appears. The rows are sorted, so the order of merging does not matter.
    EXPECT_EQ(serviceRows(), (QStringList { "Bank/b1", "Own/o1" }));
    // The run outside the queue left the queue alone.
    EXPECT_TRUE(transfer::jobQueue().DistributionJobQueue.isEmpty());
}

TEST_F(RunNow, AWebImportFetchesTheFileFromTheWebPeer)
{
    exportBusiness();
    becomeAnotherInstallation();
    QProcess peer;
    // The peer serves the test's own folder, which is where the export put its file. As with the
    // other peer, port 0 asks for a free port.
    const int port =
        testenv::startLoopbackPeer(peer, { QStringLiteral(QUENDREL_PEERS_DIR "/web_peer.py"), QStringLiteral("--port"),
                                           QStringLiteral("0"), QStringLiteral("--root"), dir_.path(),
                                           QStringLiteral("--idle-timeout"), QStringLiteral("120") });
    ASSERT_GT(port, 0);
    distribution::appendJob({ "Team web", "Import", "Manually", "teampass", "", "" });
    openWindow([&](AutoDistributionDialog& w) {
        w.ImporterExporterListBox().setListIndex(0);
        w.SrcDstURLRadioButton().setValue(true);
        w.ImportURLField().setText(QStringLiteral("127.0.0.1:%1/files/team.qnd").arg(port));
        EXPECT_EQ(w.workingJob(0)->location, QStringLiteral("http://127.0.0.1:%1/files/team.qnd").arg(port));
        ASSERT_TRUE(w.ImportExportButton().isEnabled());
        w.ImportExportButton().push();
        // Checked before the wait, because the push returns with the request still running and the
        // final status replaces this one.
        EXPECT_EQ(w.StatusText().text(), QStringLiteral("Status: Attempting to connect to Web server..."));
        EXPECT_TRUE(testenv::waitUntil([] { return !transfer::jobQueue().isRequestInFlight; }));
        EXPECT_EQ(w.StatusText().text(), QStringLiteral("Success: 1 services added, 0 services updated"));
        // Save keeps the address, which the check on the saved job needs; the services were
        // already merged by the run itself.
        w.SaveButton().push();
    });
    // Stopped before the assertions that follow, as one of them can end the test early.
    testenv::stopLoopbackPeer(peer);
    EXPECT_EQ(serviceRows(), (QStringList { "Bank/b1", "Own/o1" }));
    ASSERT_EQ(distribution::jobCount(), 1);
    EXPECT_EQ(distribution::savedJob(0)->location, QStringLiteral("http://127.0.0.1:%1/files/team.qnd").arg(port));
}

} // namespace
