// Web imports and the online sync against the loopback web peer: a page, a
// missing file, a reply that comes too late, a broken body and another
// status; each ends with the queue ready to run the job behind.
#include "job_test.h"

#include "framework/files/streams.h"
#include "store/store_state.h"
#include "support/fake_time.h"
#include "support/fakes_core.h"
#include "support/online_sync_peer.h"
#include "transfer/job_lookup.h"
#include "transfer/job_queue.h"
#include "transfer/job_runner.h"
#include "transfer/job_socket.h"
#include "transfer/scheduler.h"

namespace {

using jobtest::addJob;
using jobtest::queued;
using transfer::jobQueue;

class JobWebTest : public jobtest::JobTest {
protected:
    void SetUp() override
    {
        jobtest::JobTest::SetUp();
        fw::FolderItem page = file(QStringLiteral("team.qnd"));
        page.createBinaryFile()->write("not a distribution text");
        ASSERT_TRUE(peer_.start(dir_.path()));
        // The job behind: a file import that ends within its run.
        addJob(QStringLiteral("Behind"), QStringLiteral("Import"), QStringLiteral("Manually"),
               transfer::jobFileLocation(file(QStringLiteral("none.qnd"))));
    }

    // Queues the web import of that path and the job behind it, and runs
    // the head as the scheduler does.
    void startWebImport(const QString& path)
    {
        addJob(QStringLiteral("Web import"), QStringLiteral("Import"), QStringLiteral("Manually"),
               QStringLiteral("http://") + peer_.hostPath(path));
        transfer::appendJobQueueEntry(QStringLiteral("Import Web import"));
        transfer::appendJobQueueEntry(QStringLiteral("Import Behind"));
        runHead();
    }

    void runHead()
    {
        jobQueue().QuarterMinuteCounter = 1;
        transfer::quarterMinuteTimerAction();
    }

    bool waitForAnswer()
    {
        return jobtest::waitUntil([] { return !jobQueue().isRequestInFlight; });
    }

    // An account of the maker's online sync, its two reserved jobs, and its
    // download queued.
    static void queueOnlineSync()
    {
        store::StoreState& s = store::state();
        s.OnlineSyncUsername = QStringLiteral("annsmith");
        s.OnlineSyncPassword = QStringLiteral("secret1");
        s.OnlineEncryptSyncPassword = QStringLiteral("1,2,3,4,5,6,7,8");
        addJob(QStringLiteral("XXXOnlineSyncDownloadXXX"), QStringLiteral("Import"), QStringLiteral("Manually"),
               QStringLiteral("BrindlecoteServer"));
        addJob(QStringLiteral("XXXOnlineSyncUploadXXX"), QStringLiteral("Export"), QStringLiteral("Manually"),
               QStringLiteral("BrindlecoteServer"));
        transfer::appendJobQueueEntry(QStringLiteral("Import XXXOnlineSyncDownloadXXX"));
    }

    // The next quarter runs the job behind.
    void expectTheJobBehindRunsNext()
    {
        EXPECT_FALSE(transfer::isAnyRequestInFlight());
        EXPECT_EQ(queued(), QStringList { QStringLiteral("Import Behind") });
        runHead();
        EXPECT_EQ(jobQueue().CurrentJobName, QStringLiteral("Behind"));
        EXPECT_TRUE(queued().isEmpty());
    }

    jobtest::WebPeer peer_;
};

TEST_F(JobWebTest, APageIsHandedToTheDistributionImportAndTheEntryReleased)
{
    startWebImport(QStringLiteral("/files/team.qnd"));
    EXPECT_TRUE(jobQueue().isRequestInFlight);
    EXPECT_EQ(transfer::jobChannel().ImportTimeoutTimer().mode(), fw::Timer::Single);
    EXPECT_EQ(jobtest::windows().autoDistributionStatus.value(0),
              QStringLiteral("Status: Attempting to connect to Web server..."));
    // Nothing starts while the request is out.
    runHead();
    EXPECT_EQ(queued().value(0), QStringLiteral("Import Web import"));

    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(transfer::jobChannel().ImportTimeoutTimer().mode(), fw::Timer::Off);
    EXPECT_TRUE(jobtest::monitorLines().contains(
        QStringLiteral("Auto-Distribution - Online file downloaded from server for user: Default")));
    // The page is no distribution text: the import fails and says so.
    EXPECT_EQ(jobtest::windows().indicators, QStringList { QStringLiteral("warning") });
    EXPECT_TRUE(jobQueue().CurrentJobName.isEmpty());
    expectTheJobBehindRunsNext();
}

TEST_F(JobWebTest, AMissingFileIsReportedAndTheEntryReleased)
{
    startWebImport(QStringLiteral("/files/missing.qnd"));
    ASSERT_TRUE(waitForAnswer());
    EXPECT_TRUE(
        jobtest::monitorLines().contains(QStringLiteral("Auto-Distribution - Import file not found on web server")));
    expectTheJobBehindRunsNext();
}

TEST_F(JobWebTest, AReplyPastTheTimeOutEndsTheRequestAndNoLateAnswerArrives)
{
    startWebImport(QStringLiteral("/slow/team.qnd"));
    jobtest::waitUntil([] { return false; }, 300); // the request reaches the peer
    testenv::fakeTime().advance(transfer::kJobRequestTimeoutMs);
    EXPECT_FALSE(jobQueue().isRequestInFlight);
    // Told once: the status line, a line of the activity log, one of the
    // monitor.
    const QString why = QStringLiteral("the web server did not answer in time");
    EXPECT_EQ(jobtest::windows().autoDistributionStatus.last(),
              QStringLiteral("Error: Import under 'Web import' failed: ") + why);
    EXPECT_EQ(jobtest::monitorLines().filter(why),
              (QStringList { QStringLiteral("Auto-import 'Web import' failed at ") + transfer::timeDateStamp()
                                 + QStringLiteral(": ") + why,
                             QStringLiteral("Auto-Distribution - Import under 'Web import' failed: ") + why }))
        << jobtest::monitorLines().join(u'\n').toStdString();
    EXPECT_EQ(jobtest::server().trafficLines,
              QStringList { QStringLiteral("ImportTimeoutTimer - Timeout occurred on HTTP import") });
    EXPECT_FALSE(transfer::jobChannel().ImportHTTPSocket().isBusy());
    expectTheJobBehindRunsNext();
}

// Answers that leave the job at the head run it again, a bounded number of
// times; then its entry leaves the queue.
TEST_F(JobWebTest, ABrokenBodyOrAnotherStatusIsTriedAgainAFewTimesThenGivenUp)
{
    for (const QString& path : { QStringLiteral("/broken/team.qnd"), QStringLiteral("/status/503") }) {
        SCOPED_TRACE(path.toStdString());
        jobQueue().DistributionJobQueue.clear();
        distribution::resetJobs();
        addJob(QStringLiteral("Behind"), QStringLiteral("Import"), QStringLiteral("Manually"),
               transfer::jobFileLocation(file(QStringLiteral("none.qnd"))));
        startWebImport(path);
        int runs = 1;
        ASSERT_TRUE(waitForAnswer());
        while (queued().value(0) == QStringLiteral("Import Web import") && runs < transfer::kMaxJobRequestAttempts) {
            runHead();
            ++runs;
            ASSERT_TRUE(waitForAnswer());
        }
        EXPECT_LE(runs, transfer::kMaxJobRequestAttempts);
        expectTheJobBehindRunsNext();
    }
    EXPECT_TRUE(jobtest::windows().autoDistributionStatus.contains(QStringLiteral("Error: Web server HTTP code: 503")));
}

TEST_F(JobWebTest, TheOnlineDownloadOfANewAccountQueuesTheUploadWhichCarriesEveryService)
{
    qputenv("QUENDREL_SETTING_MAKER_SYNC_HOST", peer_.hostPath(QString()).toUtf8());
    store::StoreState& s = store::state();
    s.MasterPassword = QStringLiteral("master");
    queueOnlineSync();

    runHead();
    EXPECT_EQ(s.DistributionPassword, QStringLiteral("00010002000300040005000600070008"));
    ASSERT_TRUE(waitForAnswer());
    EXPECT_TRUE(
        jobtest::monitorLines().contains(QStringLiteral("OnlineSync - Online file does not yet exist on server.")));
    EXPECT_EQ(queued(), QStringList { QStringLiteral("Export XXXOnlineSyncUploadXXX") });

    runHead();
    EXPECT_EQ(jobtest::windows().indicators, QStringList { QStringLiteral("export") });
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(jobtest::windows().onlineSyncStatus.last(), QStringLiteral("Status: Data synchronized successfully."));
    EXPECT_EQ(jobtest::windows().onlineSyncEnds, 1);
    EXPECT_TRUE(queued().isEmpty());
    qunsetenv("QUENDREL_SETTING_MAKER_SYNC_HOST");
}

// A 404 from either of the maker's scripts means the script is missing: no
// second try finds it, so the sync ends at once, its window says why and
// nothing of it stays queued.
TEST_F(JobWebTest, AMissingOnlineSyncScriptEndsTheSyncAndSaysWhy)
{
    for (const char* script : { "/getpwfile.php", "/putpwfile.php" }) {
        SCOPED_TRACE(script);
        testenv::OnlineSyncPeer online;
        ASSERT_TRUE(online.isRunning());
        ASSERT_TRUE(online.setSwitch(QString::fromLatin1(script), QStringLiteral("=status:404")));
        jobtest::windows() = testenv::FakeJobWindows();
        jobQueue().DistributionJobQueue.clear();
        distribution::resetJobs();
        queueOnlineSync();

        // The download; for the upload's case it finds no online file and
        // queues the upload, which the next quarter sends.
        runHead();
        ASSERT_TRUE(waitForAnswer());
        if (queued() == QStringList { QStringLiteral("Export XXXOnlineSyncUploadXXX") }) {
            runHead();
            ASSERT_TRUE(waitForAnswer());
        }
        EXPECT_EQ(jobtest::windows().onlineSyncStatus.value(jobtest::windows().onlineSyncStatus.size() - 1),
                  QStringLiteral("Error: script missing from Brindlecote web server."));
        EXPECT_EQ(jobtest::windows().onlineSyncEnds, 1);
        EXPECT_TRUE(queued().isEmpty()) << queued().join(u',').toStdString();
        EXPECT_FALSE(transfer::isAnyRequestInFlight());
    }
}

} // namespace
