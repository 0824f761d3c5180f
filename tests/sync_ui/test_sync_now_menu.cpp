// Sync Now from the window and from the Sync menu, a whole sync through the
// window and the program's job links, and the Sync menu's other commands.
#include <QFile>
#include <QTemporaryDir>

#include "online_window_test.h"

#include "app/ui/monitor_dialog.h"
#include "distribution/job_list.h"
#include "info/ui/message_windows.h"
#include "mainwindow/ui/job_links.h"
#include "mainwindow/ui/links.h"
#include "mainwindow/ui/main_window.h"
#include "store/store_state.h"
#include "support/fakes_core.h"
#include "support/online_sync_peer.h"
#include "support/ui/fakes_system.h"
#include "support/ui/fakes_ui.h"
#include "sync/ui/online_sync_links.h"
#include "transfer/job_queue.h"
#include "transfer/links.h"
#include "transfer/online_sync_jobs.h"
#include "transfer/scheduler.h"
#include "transfer/transfer_state.h"

namespace {

using synctest::OnlineWindowTest;

// Starts syncs from the window's Sync Now button and from the main window's Sync menu, then checks
// the job queue, the distribution job list, the stored account and the window's status line. The
// window reads its own fields and stores them on a good start, while the menu works from the
// stored account alone. The tests built on WindowSyncRoad go further and run the queued jobs
// against a test peer, one queue head at a time: first the download, then the upload. The
// remaining tests cover the menu's other commands.
const char* const kDownload = "Import XXXOnlineSyncDownloadXXX";

// The monitor's text grows with each message, so callers search it or count matches and do not
// compare it whole.
QString monitorText()
{
    return app::monitorDialogInstance().MsgField()->text();
}

TEST_F(OnlineWindowTest, SyncNowChecksTheFieldsInOrderAndOnFailureTouchesNothingElse)
{
    struct Case {
        const char* user;
        const char* password;
        const char* pin;
        const char* status;
    };
    // A marker value: if a refused start wrote the account, this name would be replaced.
    store::state().OnlineSyncUsername = QStringLiteral("stored");
    // Each case spoils one field and leaves the other two valid. "annsm" and "secre" have 5
    // characters, one below the minimum of 6, and the last PIN has 7 numbers where 8 are needed.
    for (const Case& c : { Case { "annsm", "secret1", "1,2,3,4,5,6,7,8",
                                  "Error: 'Login Username' must be between 6-40 characters in length." },
                           Case { "annsmith", "secre", "1,2,3,4,5,6,7,8",
                                  "Error: 'Login Password' must be between 6-40 characters in length." },
                           Case { "annsmith", "secret1", "1,2,3,4,5,6,7",
                                  "Error: The 'Encryption PIN' must be made up of 8 numbers from 0-65535 separated "
                                  "by commas." } }) {
        fillAccount(QString::fromLatin1(c.user), QString::fromLatin1(c.password), QString::fromLatin1(c.pin));
        window().SyncNowButton().push();
        EXPECT_EQ(window().StatusText().text(), QString::fromLatin1(c.status));
        // The button stays enabled so that the user can correct the field and try again.
        EXPECT_TRUE(window().SyncNowButton().isEnabled());
    }
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_EQ(distribution::jobCount(), 0);
    EXPECT_EQ(store::state().OnlineSyncUsername, QStringLiteral("stored"));
}

TEST_F(OnlineWindowTest, SyncNowStoresTheAccountQueuesOneDownloadAndBecomesStop)
{
    // Stands for a stop left over from an earlier sync; a new start has to clear it.
    window().StopButtonPressed = true;
    fillAccount(QStringLiteral("annsmith"), QStringLiteral("secret1"), QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8"));
    window().SyncNowButton().push();
    EXPECT_EQ(queued(), QStringList { QString::fromLatin1(kDownload) });
    // The job list gets both sync jobs, but only the download is queued at the start.
    EXPECT_EQ(distribution::jobCount(), 2);
    EXPECT_EQ(store::state().OnlineSyncUsername, QStringLiteral("annsmith"));
    EXPECT_EQ(store::state().OnlineEncryptSyncPassword, QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8"));
    EXPECT_FALSE(window().StopButtonPressed);
    EXPECT_EQ(window().MyCloseButton().caption(), QStringLiteral("Stop"));
    EXPECT_FALSE(window().SyncNowButton().isEnabled());
    EXPECT_EQ(window().StatusText().text(),
              QStringLiteral("Status: Starting online synchronization (this may take up to 45 seconds to "
                             "complete)..."));
    app::monitorDialogInstance().show();
    // The start disabled Sync Now, so the controls are enabled by hand to allow a second push.
    // That push queues another download, even though one is already waiting.
    window().enableControls(true);
    window().SyncNowButton().push();
    EXPECT_TRUE(monitorText().contains(QStringLiteral("OnlineSync - Queueing sync for user: Default")));
    EXPECT_EQ(queued().size(), 2);
}

TEST_F(OnlineWindowTest, TheMenusSyncNowUsesTheStoredAccountAndOneMessageForAnyFault)
{
    store::StoreState& s = store::state();
    // "annsmi" has 6 characters, just enough, and "secre" has 5, so the password alone is at
    // fault. The message still names all three fields.
    s.OnlineSyncUsername = QStringLiteral("annsmi");
    s.OnlineSyncPassword = QStringLiteral("secre");
    s.OnlineEncryptSyncPassword = QStringLiteral("1,2,3,4,5,6,7,8");
    mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
    EXPECT_FALSE(main.SyncSynchronizeNow_Action());
    EXPECT_EQ(testenv::fakeMessageBox().texts(),
              QStringList { QStringLiteral("The online sync username, password and/or encryption PIN is not set up "
                                           "correctly. Please setup online sync via the 'Sync' menu.") });
    EXPECT_TRUE(queued().isEmpty());

    // "secret" has 6 characters, which makes the stored account valid.
    s.OnlineSyncPassword = QStringLiteral("secret");
    window().StopButtonPressed = true;
    window().StatusText().setText(QStringLiteral("Status: earlier"));
    main.SyncSynchronizeNow_Action();
    // Two calls queue two downloads; equal jobs are not merged.
    main.SyncSynchronizeNow_Action();
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ(queued(), (QStringList { QString::fromLatin1(kDownload), QString::fromLatin1(kDownload) }));
    EXPECT_FALSE(window().StopButtonPressed);
    // The window's own fields and state are not the menu's.
    EXPECT_EQ(window().StatusText().text(), QStringLiteral("Status: earlier"));
    EXPECT_EQ(window().MyCloseButton().caption(), QStringLiteral("Close"));
}

// Fixture for whole syncs: it links the transfer jobs to the program's windows, so that their
// progress reaches the status line, and gives them a peer to talk to.
class WindowSyncRoad : public OnlineWindowTest {
protected:
    void SetUp() override
    {
        OnlineWindowTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no sync runs without
        // its peer.
        ASSERT_TRUE(peer_.isRunning());
        transfer::links().windows = mainwindow::jobWindowsForTransfer();
        store::state().MasterPassword = QStringLiteral("master1");
        // This fills only the window's fields. The store gets the account when Sync Now is pushed,
        // so a test that starts from the menu must set the store itself.
        fillAccount(QStringLiteral("annsmith"), QStringLiteral("secret1"), QStringLiteral("9, 8, 7, 6, 5, 4, 3, 2"));
    }
    // Runs the job at the head of the queue by calling the timer's action directly, then waits
    // until no request is in flight. A whole sync takes two calls. True says only that the request
    // has ended, not that it succeeded, so callers also check the status line.
    static bool runHeadAndWait()
    {
        transfer::jobQueue().QuarterMinuteCounter = 1;
        transfer::quarterMinuteTimerAction();
        return testenv::waitUntil([] { return !transfer::jobQueue().isRequestInFlight; });
    }
    testenv::OnlineSyncPeer peer_ { 20 };
};

TEST_F(WindowSyncRoad, ASyncStartedInTheWindowEndsThereWithTheWindowIdle)
{
    window().SyncNowButton().push();
    ASSERT_TRUE(runHeadAndWait());
    // The download is done but the sync is not: the button still reads Stop, and a second run is
    // needed to finish.
    EXPECT_EQ(window().StatusText().text(), QStringLiteral("Status: File check in progress..."));
    EXPECT_EQ(window().MyCloseButton().caption(), QStringLiteral("Stop"));
    ASSERT_TRUE(runHeadAndWait());
    EXPECT_EQ(window().StatusText().text(), QStringLiteral("Status: Data synchronized successfully."));
    EXPECT_EQ(window().MyCloseButton().caption(), QStringLiteral("Close"));
    EXPECT_TRUE(queued().isEmpty());
}

TEST_F(WindowSyncRoad, StopDuringTheDownloadEndsTheSyncBeforeItsUploadAndNoTimeOutFollows)
{
    window().SyncNowButton().push();
    // During a sync this button reads Stop, so the push asks for a stop and does not close the
    // window. The queued download still runs, and the sync ends after it without leaving an upload
    // in the queue.
    window().MyCloseButton().push();
    ASSERT_TRUE(runHeadAndWait());
    EXPECT_EQ(window().StatusText().text(), QStringLiteral("Status: User stopped synchronization."));
    EXPECT_EQ(window().MyCloseButton().caption(), QStringLiteral("Close"));
    EXPECT_TRUE(queued().isEmpty());
    // Moves the fake clock on, so that a time-out still armed for the stopped sync would fire and
    // overwrite the status.
    testenv::fakeTime().advance(20000);
    EXPECT_EQ(window().StatusText().text(), QStringLiteral("Status: User stopped synchronization."));

    // The next start runs whole.
    window().SyncNowButton().push();
    // One run for the download and one for the upload. Reaching success also shows that the
    // earlier stop was forgotten.
    ASSERT_TRUE(runHeadAndWait());
    ASSERT_TRUE(runHeadAndWait());
    EXPECT_EQ(window().StatusText().text(), QStringLiteral("Status: Data synchronized successfully."));
}

// The message window is the kept one, made anew once the user has closed
// it, and it stays away while the online-sync window is open.
TEST_F(WindowSyncRoad, AnOnlineFileThatDoesNotOpenIsExplainedWhileTheSyncWindowIsHidden)
{
    // The peer answers the download request, but what it sends as the file cannot be opened, so
    // the failure comes at decryption and not in the transfer.
    ASSERT_TRUE(peer_.setSwitch(QStringLiteral("/getpwfile.php"), QStringLiteral("qndd\r000000000001\rnot a file")));
    store::StoreState& s = store::state();
    s.OnlineSyncUsername = QStringLiteral("annsmith");
    s.OnlineSyncPassword = QStringLiteral("secret1");
    s.OnlineEncryptSyncPassword = QStringLiteral("9,8,7,6,5,4,3,2");
    // The first round closes the box at its end, so the second proves that a closed box is
    // replaced by one that shows again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        mainwindow::mainWindowInstance().SyncSynchronizeNow_Action();
        ASSERT_TRUE(runHeadAndWait());
        // Fetched anew in each round, since the box of the round before has been closed and must
        // not be reused.
        info::GeneralMessageDialog& box = info::sharedMessageDialog();
        EXPECT_TRUE(box.isVisible());
        EXPECT_FALSE(box.isClosed());
        EXPECT_EQ(box.title(), QStringLiteral("Sync Data Decryption Error"));
        EXPECT_TRUE(box.MessageText().text().startsWith(
            QStringLiteral("The downloaded sync data could not be decrypted with the default 'Encryption PIN'.\r\r")));
        EXPECT_EQ(QPoint(box.left(), box.top()), QPoint(100, 100));
        EXPECT_TRUE(queued().isEmpty());
        box.close();
    }
    // With the sync window open, the same bad reply is reported in its status line and the message
    // box stays away.
    window().show();
    window().SyncNowButton().push();
    ASSERT_TRUE(runHeadAndWait());
    EXPECT_FALSE(info::sharedMessageDialog().isVisible());
    EXPECT_TRUE(window().StatusText().text().startsWith(QStringLiteral("Status: 'Encryption PIN' incorrect")));
    EXPECT_EQ(window().MyCloseButton().caption(), QStringLiteral("Close"));
    window().hide();
}

TEST_F(OnlineWindowTest, SetupOnlineSyncShowsTheWindowModallyBesideTheMainWindow)
{
    mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
    // The sync window is expected 20 to the right of and 20 below the main window: 100 becomes 120
    // and 120 becomes 140.
    main.setLeft(100);
    main.setTop(120);
    // Set inside the hook. Without it the test could pass with the hook never called, as the
    // checks in there would simply not run.
    bool shown = false;
    testenv::fakeModalHook().on<onlinesync::OnlineSyncDialog>([&](onlinesync::OnlineSyncDialog& w) {
        shown = w.isVisible();
        EXPECT_EQ(w.left(), 120);
        EXPECT_EQ(w.top(), 140);
        // Hiding the window ends the modal state, so that the menu action can return.
        w.hide();
    });
    EXPECT_FALSE(main.SyncOnlineSync_Action());
    EXPECT_TRUE(shown);
    EXPECT_TRUE(mainwindow::links().shell->autoLockSuspended());
    EXPECT_FALSE(mainwindow::links().shell->modalDialogOpen());
}

TEST_F(OnlineWindowTest, AutoDistributionTakesOutTheSyncJobsBeforeItsWindowOpens)
{
    // The sync jobs go in first, so "Nightly" can only become job 0 once they have been taken out.
    transfer::addOnlineSyncJobs();
    distribution::appendJob({ QStringLiteral("Nightly"), QStringLiteral("Export"), QStringLiteral("Every 60"),
                              QString(), QStringLiteral("file://x"), QString() });
    // No real count is negative, so -1 left in place would show that the opener was never called.
    long jobsSeen = -1;
    // The count is taken at the moment of opening, which proves that the jobs are removed before
    // the window appears and not after.
    onlinesync::setAutoDistributionOpener([&] { jobsSeen = distribution::jobCount(); });
    EXPECT_FALSE(mainwindow::mainWindowInstance().SyncAutoDistribution_Action());
    // The opener refers to a local variable of this test, so it must not stay registered. Clearing
    // it also sets up the case without a window below.
    onlinesync::setAutoDistributionOpener(nullptr);
    EXPECT_EQ(jobsSeen, 1);
    EXPECT_EQ(distribution::savedJob(0)->name, QStringLiteral("Nightly"));
    // Without the window nothing else changes.
    EXPECT_FALSE(mainwindow::mainWindowInstance().SyncAutoDistribution_Action());
    // Taking the sync jobs out of the list does not touch the queue, where the download is still
    // waiting.
    EXPECT_EQ(queued(), QStringList { QString::fromLatin1(kDownload) });
}

TEST_F(OnlineWindowTest, OpenDistributionLogOpensOnlyALogThatExists)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DistributionLog.txt"));
    mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
    main.SyncOpenDistributionLog_Action();
    // The log now has a path, but no file exists there yet, so this call must open nothing either.
    transfer::state().DistributionLogFile = fw::FolderItem(path);
    main.SyncOpenDistributionLog_Action();
    EXPECT_TRUE(testenv::fakeUrlOpener()->files.isEmpty());
    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    // An empty file is enough: the command depends on the log's existence, not on its content.
    log.close();
    main.SyncOpenDistributionLog_Action();
    EXPECT_EQ(testenv::fakeUrlOpener()->files, QStringList { path });
}

TEST_F(OnlineWindowTest, ShowActivityMonitorAppendsTheSummaryEachTime)
{
    store::state().Services.append(store::ServiceRecordClass { QStringLiteral("Bank") });
    mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
    EXPECT_TRUE(main.SyncShowMonitorItem_Action());
    EXPECT_TRUE(app::monitorDialogInstance().isVisible());
    // The monitor is already open this time; the summary is added below the first one and does not
    // replace it, hence the counts of 2.
    EXPECT_TRUE(main.SyncShowMonitorItem_Action());
    const QString text = monitorText();
    EXPECT_EQ(text.count(QStringLiteral("Detected OS: ")), 2);
    EXPECT_EQ(text.count(QStringLiteral("Username: Default")), 2);
    EXPECT_EQ(text.count(QStringLiteral("Number of services: 1")), 2);
    // indexOf finds the first match of each, so this compares the order within the first summary.
    EXPECT_LT(text.indexOf(QStringLiteral("Detected OS: ")), text.indexOf(QStringLiteral("Username: Default")));
}

} // namespace
