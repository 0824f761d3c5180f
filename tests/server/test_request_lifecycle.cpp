// How a request ends, for the central-server channel (against the loopback
// central server) and for the job socket (against the loopback web peer
// with the maker's online-sync scripts), on the fake clock with the
// program's own job engine, runner and queue: whatever comes first (the
// reply, the time-out, an import that holds the table, a resend, an
// account switch, a lock, an upload too large to send, a user's command), the
// request is settled once: its entry is given back once at most, its
// download merges once at most, it queues one upload at most, and its
// status line says how it ended.

#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "distribution/job_list.h"
#include "framework/loop/dispatch.h"
#include "framework/text/text.h"
#include "server/command_envelope.h"
#include "server/request_channel.h"
#include "server/server_state.h"
#include "server/sync_jobs.h"
#include "server/ui/settings_dialog.h"
#include "server_test_support.h"
#include "store/store_state.h"
#include "support/fake_links.h"
#include "support/fake_time.h"
#include "support/online_sync_peer.h"
#include "support/service_records.h"
#include "support/ui/fakes_ui.h"
#include "transfer/import_hold.h"
#include "transfer/job_lookup.h"
#include "transfer/job_queue.h"
#include "transfer/job_runner.h"
#include "transfer/job_socket.h"
#include "transfer/links.h"
#include "transfer/online_sync_jobs.h"
#include "transfer/scheduler.h"
#include "transfer/server_links.h"
#include "transfer/transfer_state.h"

namespace servertest {
namespace {

using server::state;
using transfer::jobQueue;

enum class Channel { Central, JobSocket };

enum class Happens {
    // The reply comes before the time-out.
    ReplyFirst,
    // The time-out comes first (for the central server's run from the
    // queue, that of its resend too); the replies after it are dropped.
    TimeOutFirst,
    // The reply comes while an import holds the table, which it holds
    // past the time-out.
    HeldByAnImport,
    // The request is sent again (the command's time-out, or the job run
    // again after an error status) and the replies to both come.
    Resent,
    // The account is switched while the request is out.
    AccountSwitch,
    // The program is locked while the request is out, and unlocked.
    Lock,
    // The job fails by an exception before anything is sent.
    UploadTooLarge,
    // The user asks for another command while the request is out.
    UserCommand,
    // The handling of the reply fails by an exception half-way (the
    // central server's merge, the online sync's status line after its
    // merge).
    HandlerThrows,
    // The server cuts the connection, and the handling of that error fails
    // by an exception after it has closed the request.
    ErrorHandlerThrows,
    // The reply waits for an import, and the account is switched before
    // the import ends.
    AccountSwitchWhileHeld,
    // While the request is out, a run outside the queue: the editor's
    // export of a file job with a password of its own ("OnEveryChange"),
    // or Export Now of the channel's upload, which the busy channel
    // refuses.
    FileExportMeanwhile,
    ExportNowMeanwhile,
    // Export Now of the other channel's upload (the central server's, while
    // the online download is out), which goes out beside it.
    OtherChannelsExportNowMeanwhile,
    // The server refuses the request: the central server rejects this
    // computer (status 404 with "Error 4"), the web server has no sync
    // script (404).
    RefusedByTheServer,
    // Nothing listens at the server's address.
    Unreachable,
    // A run outside the queue (Import Now) is answered with HTTP status
    // 503: nothing asks for it again.
    ErrorStatusOutsideTheQueue,
};

struct LifeCycle {
    const char* what;
    Channel channel;
    Happens happens;
    // How often the request's own entry left the queue, how often its
    // download was handled, how many uploads it queued.
    int givenBack;
    int merges;
    int uploads;
    // The status line that tells how it ended (the auto-distribution
    // window's, the online-sync window's, or for the user's command the
    // window it was given in); none: no line says it ended, well or not.
    const char* status;
    // The words that tell an end without a usable answer (a time-out, a
    // refusal): one line of the activity log and one of the monitor say
    // them. None for an end of another kind.
    const char* toldAs = nullptr;
};

void PrintTo(const LifeCycle& c, std::ostream* os)
{
    *os << c.what;
}

const QString kCentralDownload = QStringLiteral("Import XXXQNServerSyncDownloadXXX");
const QString kCentralUpload = QStringLiteral("Export XXXQNServerSyncUploadXXX");
const QString kOnlineDownload = QStringLiteral("Import XXXOnlineSyncDownloadXXX");
const QString kOnlineUpload = QStringLiteral("Export XXXOnlineSyncUploadXXX");
const char* const kCentralTimedOut =
    "Error: Import under 'XXXQNServerSyncDownloadXXX' failed: the QN Server did not answer in time";
const char* const kOnlineTimedOut =
    "Error: Import under 'XXXOnlineSyncDownloadXXX' failed: the online server did not answer in time";
// The distribution import's line for the one service the download brings.
const char* const kMerged = "Success: 1 services added, 0 services updated";
const char* const kNoAnswer = "did not answer in time";

// The distribution imports the central server's replies asked for that
// took the server's copy in.
class CountingJobs : public transfer::JobsForServer {
public:
    QString autoImportFolderItem(const QString& text, const QString& job, const server::RequestJob& request) override
    {
        if (std::exchange(throwOnce, false))
            throw std::runtime_error("the merge failed");
        const QString result = transfer::JobsForServer::autoImportFolderItem(text, job, request);
        if (result == QStringLiteral("Success"))
            ++imports;
        return result;
    }
    int imports = 0;
    bool throwOnce = false;
};

// The status lines of the job engine and of the central-server client, in
// the order written, whoever wrote them.
class StatusLines : public testenv::FakeJobWindows, public server::OtherWindowsLink {
public:
    void setAutoDistributionStatus(const QString& text) override { write(text); }
    void setOnlineSyncStatus(const QString& text) override { write(text); }
    QString convertEntNews(const QString& text) override { return text; }
    void processNewsFile(const QString&) override {}
    QStringList lines;
    // Writing this line fails by an exception, once.
    QString throwAt;

private:
    void write(const QString& text)
    {
        lines.append(text);
        if (!throwAt.isEmpty() && text == throwAt) {
            throwAt.clear();
            throw std::runtime_error("the status line failed");
        }
    }
};

// The central-server client's traffic lines; writing this one fails by an
// exception, once.
class ThrowingTraffic : public testenv::FakeTrafficMonitor {
public:
    void writeTrafficLine(const QString& text) override
    {
        testenv::FakeTrafficMonitor::writeTrafficLine(text);
        if (!throwAt.isEmpty() && text.startsWith(throwAt)) {
            throwAt.clear();
            throw std::runtime_error("the traffic line failed");
        }
    }
    QString throwAt;
};

class RequestLifeCycle : public LoopbackServerTest, public ::testing::WithParamInterface<LifeCycle> {
protected:
    static void SetUpTestSuite()
    {
        LoopbackServerTest::SetUpTestSuite();
        // Its slow answers come a fifth of a second later, in real time, while
        // the fake clock stands still or runs past the time-out.
        webPeer = new testenv::OnlineSyncPeer(0.2);
    }
    static void TearDownTestSuite()
    {
        delete webPeer;
        webPeer = nullptr;
        LoopbackServerTest::TearDownTestSuite();
    }

    void SetUp() override
    {
        LoopbackServerTest::SetUp();
        ASSERT_TRUE(webPeer && webPeer->isRunning());
        transfer::destroyJobChannel();
        transfer::resetState();
        distribution::resetJobs();
        jobs = std::make_shared<CountingJobs>();
        server::links().jobs = jobs;
        windows = std::make_shared<StatusLines>();
        transfer::links().windows = windows;
        server::links().otherWindows = windows;
        shell = std::make_shared<testenv::FakeTransferShell>();
        transfer::links().shell = shell;
        store::StoreState& s = store::state();
        s.UserNameAccount = QStringLiteral("Default");
        s.MasterPassword = QStringLiteral("master one");
        s.CategoryNameArray = { QStringLiteral("All"), QStringLiteral("Unsorted") };
        state().QNServerIPAddress = peer->address();
        state().isQNServerMode = true;
        // The central server's download at 0, its upload at 1.
        server::addQNServerSyncJobs();
    }
    void TearDown() override
    {
        transfer::destroyJobChannel();
        transfer::resetState();
        distribution::resetJobs();
        store::resetState();
        LoopbackServerTest::TearDown();
    }

    // --- the two channels' servers and jobs ---

    // The central server holds a copy with a service this installation
    // lacks.
    void centralServerHoldsACopy()
    {
        store::state().Services.append(testenv::plainService("Mail", "ann", "pw"));
        ASSERT_TRUE(server::doQNSCommand(server::kQNSWriteData, state().QNServerIPAddress, false));
        ASSERT_TRUE(waitForAnswer());
        store::state().Services = store::ServiceTable();
    }

    // The online file holds a service this installation lacks, under the
    // account and PIN this installation has; the two online-sync jobs are
    // in the list.
    void onlineFileHoldsACopy()
    {
        store::StoreState& s = store::state();
        s.OnlineSyncUsername = QStringLiteral("annsmith");
        s.OnlineSyncPassword = QStringLiteral("secret1");
        s.OnlineEncryptSyncPassword = QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8");
        webPeer->setSwitch(QStringLiteral("/getpwfile.php"), QString());
        s.Services.append(testenv::plainService("Mail", "ann", "pw"));
        transfer::addOnlineSyncJobs();
        jobQueue().DistributionJobQueue = { kOnlineUpload };
        runHead();
        ASSERT_TRUE(testenv::waitUntil([] { return !transfer::jobChannel().isBusy(); }));
        ASSERT_TRUE(windows->lines.contains(QStringLiteral("Status: Data synchronized successfully.")))
            << windows->lines.join('\n').toStdString();
        s.Services = store::ServiceTable();
        jobQueue().DistributionJobQueue.clear();
    }

    static int32_t jobIndex(const QString& entry)
    {
        return transfer::findDistributionJob(transfer::jobQueueEntryName(entry), transfer::jobQueueEntryType(entry));
    }

    // The scheduler's queue step, which runs the head.
    static void runHead()
    {
        jobQueue().QuarterMinuteCounter = 1;
        fw::dispatch(QStringLiteral("MainWindow.QuarterMinuteTimer.Action"), transfer::quarterMinuteTimerAction);
    }

    // The job's entry stands twice: a head of the same name behind it
    // shows whether it left the queue once, twice or not at all.
    void queueTwice(const QString& entry)
    {
        jobQueue().DistributionJobQueue = { entry, entry };
        ownBefore = 2;
    }
    static int count(const QString& entry)
    {
        int n = 0;
        for (const QString& e : jobQueue().DistributionJobQueue)
            n += e == entry ? 1 : 0;
        return n;
    }

    bool anyRequestOut() const
    {
        return transfer::isAnyRequestInFlight() || transfer::jobChannel().isBusy() || server::isQNServerBusy();
    }
    // The request's answer has reached the socket (it may wait for the
    // hold).
    static bool untilAnswered(fw::HttpSocket& socket)
    {
        bool came = false;
        const QMetaObject::Connection spy =
            QObject::connect(&socket, &fw::HttpSocket::pageReceived,
                             [&came](const QString&, int, const fw::HttpHeaders&, const QByteArray&) { came = true; });
        const bool ok = testenv::waitUntil([&] { return came; });
        QObject::disconnect(spy);
        return ok;
    }
    fw::HttpSocket& socketOf(Channel c)
    {
        return c == Channel::Central ? server::qnServerChannel().QNServerSocket()
                                     : transfer::jobChannel().ImportHTTPSocket();
    }
    // A later reply has had its time to come, and every handling that
    // waits for a turn of the event loop has had it.
    static void settle()
    {
        testenv::waitUntil([] { return false; }, 300);
    }

    // A service whose data text cannot be framed (past the 24-bit length
    // of the enciphered block).
    static void holdAnUnframableTable()
    {
        store::ServiceRecordClass keys = testenv::plainService("Keys", "k", "p");
        keys.ServiceNotes = QString(qsizetype(1) << 24, u'k');
        store::state().Services.append(keys);
    }

    std::shared_ptr<CountingJobs> jobs;
    std::shared_ptr<StatusLines> windows;
    std::shared_ptr<testenv::FakeTransferShell> shell;
    int ownBefore = 0;
    static testenv::OnlineSyncPeer* webPeer;
};

testenv::OnlineSyncPeer* RequestLifeCycle::webPeer = nullptr;

TEST_P(RequestLifeCycle, TheRequestIsSettledOnce)
{
    const LifeCycle& c = GetParam();
    const bool central = c.channel == Channel::Central;
    if (central)
        ASSERT_NO_FATAL_FAILURE(centralServerHoldsACopy());
    else
        ASSERT_NO_FATAL_FAILURE(onlineFileHoldsACopy());
    const QString own = c.happens == Happens::UploadTooLarge ? (central ? kCentralUpload : kOnlineUpload)
                                                             : (central ? kCentralDownload : kOnlineDownload);
    const QString upload = central ? kCentralUpload : kOnlineUpload;
    const int mergesBefore = central ? jobs->imports : 0;
    const QString downloaded = QStringLiteral("OnlineSync - Online file downloaded from server for user: Default");
    shell->lines.clear();
    windows->lines.clear();
    const int requestsAtStart = int(newRequests().size());

    // The answer is held back at the server until the row lets it go (the
    // web peer answers a fifth of a second later).
    const auto holdTheAnswer = [&](int answers) {
        if (central)
            peer->control({ { "hold", true }, { "command", "QNReadData" }, { "count", answers } });
        else
            webPeer->setSwitch(QStringLiteral("/getpwfile.php"), QStringLiteral("=slow"));
    };
    const auto letTheAnswersGo = [&] {
        if (!central)
            return;
        for (int held = peer->controlState()["held"].toInt(); held > 0; --held)
            peer->control({ { "release", true } });
    };
    const auto untilHeldAtTheServer = [&](int answers) {
        if (central)
            return testenv::waitUntil([&] { return peer->controlState()["held"].toInt() == answers; });
        return testenv::waitUntil([] { return false; }, 100), true;
    };

    switch (c.happens) {
    case Happens::ReplyFirst:
        queueTwice(own);
        runHead();
        ASSERT_TRUE(testenv::waitUntil([&] { return !anyRequestOut(); }));
        break;
    case Happens::TimeOutFirst:
        holdTheAnswer(2);
        queueTwice(own);
        runHead();
        ASSERT_TRUE(untilHeldAtTheServer(1));
        if (central) {
            // Sent once more where it went, and held again.
            testenv::fakeTime().advance(server::kLongTimeoutMs);
            EXPECT_TRUE(anyRequestOut());
            ASSERT_TRUE(untilHeldAtTheServer(2));
        }
        testenv::fakeTime().advance(central ? server::kLongTimeoutMs : transfer::kJobRequestTimeoutMs);
        EXPECT_FALSE(anyRequestOut());
        letTheAnswersGo();
        settle();
        break;
    case Happens::HeldByAnImport: {
        queueTwice(own);
        runHead();
        {
            // The import takes services in meanwhile, and holds the table
            // past both time-outs.
            const transfer::ImportHold hold;
            ASSERT_TRUE(untilAnswered(socketOf(c.channel)));
            testenv::fakeTime().advance(server::kLongTimeoutMs + 1000);
            settle();
            EXPECT_TRUE(anyRequestOut());
        }
        ASSERT_TRUE(testenv::waitUntil([&] { return !anyRequestOut(); }));
        settle();
        break;
    }
    case Happens::Resent:
        queueTwice(own);
        if (central) {
            // The server holds its first answer past the command's
            // time-out: the download is sent once more, where it went, and
            // that answer is taken; the first one, let go afterwards, finds
            // its request over.
            showTrafficMonitor();
            holdTheAnswer(1);
            runHead();
            ASSERT_TRUE(untilHeldAtTheServer(1));
            testenv::fakeTime().advance(server::kLongTimeoutMs);
            ASSERT_TRUE(testenv::waitUntil([&] { return !anyRequestOut(); }));
            letTheAnswersGo();
            settle();
            const QStringList traffic = trafficLines();
            EXPECT_EQ(traffic.filter(QStringLiteral("Timeout occurred on QNServerSocket")).size(), 1)
                << traffic.join('\n').toStdString();
            EXPECT_EQ(traffic.filter(QStringLiteral("QNSCmdReply( QNReadData )")).size(), 1)
                << traffic.join('\n').toStdString();
        } else {
            // A server error: the job stays at the head and runs again at
            // the next queue step, and that answer takes it in.
            webPeer->setSwitch(QStringLiteral("/getpwfile.php"), QStringLiteral("=status:503"));
            runHead();
            ASSERT_TRUE(testenv::waitUntil([&] { return !anyRequestOut(); }));
            EXPECT_EQ(count(own), 2);
            webPeer->setSwitch(QStringLiteral("/getpwfile.php"), QString());
            runHead();
        }
        ASSERT_TRUE(testenv::waitUntil([&] { return !anyRequestOut(); }));
        settle();
        break;
    case Happens::RefusedByTheServer:
        if (central)
            peer->control({ { "status404", true }, { "command", "QNReadData" }, { "count", 1 } });
        else
            ASSERT_TRUE(webPeer->setSwitch(QStringLiteral("/getpwfile.php"), QStringLiteral("=status:404")));
        queueTwice(own);
        runHead();
        ASSERT_TRUE(testenv::waitUntil([&] { return !anyRequestOut(); }));
        settle();
        if (!central)
            webPeer->setSwitch(QStringLiteral("/getpwfile.php"), QString());
        break;
    case Happens::Unreachable: {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        const QString closed = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
        probe.close();
        if (central)
            state().QNServerIPAddress = closed;
        else
            qputenv("QUENDREL_SETTING_MAKER_SYNC_HOST", closed.toUtf8());
        queueTwice(own);
        runHead();
        ASSERT_TRUE(testenv::waitUntil([&] { return !anyRequestOut(); }));
        settle();
        state().QNServerIPAddress = peer->address();
        qputenv("QUENDREL_SETTING_MAKER_SYNC_HOST", webPeer->host().toUtf8());
        break;
    }
    case Happens::ErrorStatusOutsideTheQueue:
        if (central)
            peer->control({ { "http_status", 503 }, { "command", "QNReadData" }, { "count", 1 } });
        else
            ASSERT_TRUE(webPeer->setSwitch(QStringLiteral("/getpwfile.php"), QStringLiteral("=status:503")));
        queueTwice(own);
        transfer::runDistributionJob(jobIndex(own), true);
        ASSERT_TRUE(testenv::waitUntil([&] { return !anyRequestOut(); }));
        settle();
        if (!central)
            webPeer->setSwitch(QStringLiteral("/getpwfile.php"), QString());
        break;
    case Happens::AccountSwitch:
        holdTheAnswer(1);
        queueTwice(own);
        runHead();
        ASSERT_TRUE(untilHeldAtTheServer(1));
        transfer::stopQueuedWork();
        // Both channels' requests are over at once, and the next account's
        // queue holds a head of the same name.
        EXPECT_FALSE(anyRequestOut());
        EXPECT_FALSE(state().isRequestInFlight);
        EXPECT_FALSE(jobQueue().isRequestInFlight);
        jobQueue().DistributionJobQueue = { own };
        ownBefore = 1;
        letTheAnswersGo();
        settle();
        testenv::fakeTime().advance(server::kLongTimeoutMs + 1000);
        settle();
        break;
    case Happens::Lock:
        holdTheAnswer(1);
        queueTwice(own);
        runHead();
        ASSERT_TRUE(untilHeldAtTheServer(1));
        // Locked: the unlock window holds the scheduler off. The reply
        // comes while locked; then the unlock sends its validate.
        transfer::state().isModalDialogOpen = true;
        letTheAnswersGo();
        ASSERT_TRUE(testenv::waitUntil([&] { return !anyRequestOut(); }));
        transfer::state().isModalDialogOpen = false;
        EXPECT_TRUE(server::doQNSCommand(server::kQNSValidate, state().QNServerIPAddress, false));
        ASSERT_TRUE(testenv::waitUntil([&] { return !anyRequestOut(); }));
        testenv::fakeTime().advance(server::kLongTimeoutMs + 1000);
        settle();
        break;
    case Happens::UploadTooLarge: {
        holdAnUnframableTable();
        queueTwice(own);
        // The scheduler's queue step, through the timer's guard.
        jobQueue().QuarterMinuteCounter = 1;
        fw::dispatch(QStringLiteral("MainWindow.QuarterMinuteTimer.Action"), transfer::quarterMinuteTimerAction);
        // The scheduler goes on at the next quarter.
        EXPECT_EQ(jobQueue().QuarterMinuteCounter, 2);
        EXPECT_FALSE(anyRequestOut());
        // The central channel refuses the upload before it is built and says
        // so in a message; the job socket's export fails as a job that threw,
        // caught by the runner.
        if (central) {
            EXPECT_EQ(shell->lines.filter(QStringLiteral("QN Server command not sent under '")).size(), 1)
                << shell->lines.join('\n').toStdString();
            EXPECT_EQ(testenv::fakeMessageBox().texts().filter(QStringLiteral("The services need 16.0 MB")).size(), 1)
                << testenv::fakeMessageBox().texts().join('\n').toStdString();
        } else {
            EXPECT_EQ(shell->lines.filter(QStringLiteral("' failed at ")).size(), 1)
                << shell->lines.join('\n').toStdString();
        }
        store::state().Services = store::ServiceTable();
        break;
    }
    case Happens::UserCommand:
        holdTheAnswer(1);
        queueTwice(own);
        runHead();
        ASSERT_TRUE(untilHeldAtTheServer(1));
        if (central) {
            server::QNServerDialog& w = server::qnServerDialogInstance();
            w.IPAddressTextField->setText(peer->address());
            w.ConnectWithQNSButton->push();
            EXPECT_TRUE(w.ConnectProgressWheel->isHidden());
            EXPECT_FALSE(server::isQNServerConnectPending());
        } else {
            // The auto-distribution window's Import Now of a web import.
            distribution::appendJob(
                { QStringLiteral("Web"), QStringLiteral("Import"), QStringLiteral("Manually"), QStringLiteral("pw"),
                  QStringLiteral("http://") + webPeer->host() + QStringLiteral("/files/a.qnd"), QString() });
            transfer::runDistributionJob(jobIndex(QStringLiteral("Import Web")), true);
        }
        letTheAnswersGo();
        ASSERT_TRUE(testenv::waitUntil([&] { return !anyRequestOut(); }));
        settle();
        break;
    case Happens::HandlerThrows: {
        if (central)
            jobs->throwOnce = true;
        else
            windows->throwAt = QStringLiteral("Status: File downloaded, now importing...");
        const int endsBefore = windows->onlineSyncEnds;
        testenv::fakeExceptionPolicy().allowed = true;
        queueTwice(own);
        runHead();
        ASSERT_TRUE(testenv::waitUntil([&] { return !anyRequestOut(); }));
        settle();
        // Reported once, and the next command goes out.
        EXPECT_EQ(testenv::fakeExceptionPolicy().records.size(), 1u);
        if (!central) {
            EXPECT_EQ(windows->onlineSyncEnds - endsBefore, 1);
        }
        EXPECT_TRUE(server::doQNSCommand(server::kQNSValidate, state().QNServerIPAddress, false));
        ASSERT_TRUE(testenv::waitUntil([&] { return !anyRequestOut(); }));
        break;
    }
    case Happens::ErrorHandlerThrows: {
        const auto traffic = std::make_shared<ThrowingTraffic>();
        traffic->throwAt = QStringLiteral("QN Server socket error: ");
        const std::shared_ptr<server::TrafficMonitorLink> before = server::links().trafficMonitor;
        server::links().trafficMonitor = traffic;
        testenv::fakeExceptionPolicy().allowed = true;
        // Nothing listens there: the connection is refused.
        state().QNServerIPAddress = QStringLiteral("127.0.0.1:1");
        queueTwice(own);
        runHead();
        ASSERT_TRUE(testenv::waitUntil([&] { return !anyRequestOut(); }));
        settle();
        server::links().trafficMonitor = before;
        state().QNServerIPAddress = peer->address();
        EXPECT_EQ(testenv::fakeExceptionPolicy().records.size(), 1u);
        break;
    }
    case Happens::FileExportMeanwhile:
    case Happens::ExportNowMeanwhile:
    case Happens::OtherChannelsExportNowMeanwhile: {
        holdTheAnswer(1);
        queueTwice(own);
        runHead();
        ASSERT_TRUE(untilHeldAtTheServer(1));
        if (c.happens == Happens::FileExportMeanwhile) {
            distribution::appendJob({ QStringLiteral("Team copy"), QStringLiteral("Export"),
                                      QStringLiteral("OnEveryChange"), QStringLiteral("the team's password"),
                                      transfer::jobFileLocation(fw::FolderItem(dataDir.filePath("team.qnd"))),
                                      QStringLiteral("Unsorted") });
            transfer::runDistributionJob(jobIndex(QStringLiteral("Export Team copy")), true);
            EXPECT_TRUE(fw::FolderItem(dataDir.filePath("team.qnd")).exists());
        } else if (c.happens == Happens::ExportNowMeanwhile) {
            transfer::runDistributionJob(jobIndex(upload), true);
        } else {
            transfer::runDistributionJob(jobIndex(central ? kOnlineUpload : kCentralUpload), true);
            EXPECT_TRUE(server::isQNServerBusy());
        }
        letTheAnswersGo();
        ASSERT_TRUE(testenv::waitUntil([&] { return !anyRequestOut(); }));
        settle();
        break;
    }
    case Happens::AccountSwitchWhileHeld: {
        queueTwice(own);
        runHead();
        {
            const transfer::ImportHold hold;
            ASSERT_TRUE(untilAnswered(socketOf(c.channel)));
            transfer::stopQueuedWork();
            EXPECT_FALSE(anyRequestOut());
            jobQueue().DistributionJobQueue = { own };
            ownBefore = 1;
        }
        settle();
        testenv::fakeTime().advance(server::kLongTimeoutMs + 1000);
        settle();
        break;
    }
    }

    SCOPED_TRACE(testing::Message() << "queue "
                                    << QStringList(jobQueue().DistributionJobQueue.begin(),
                                                   jobQueue().DistributionJobQueue.end())
                                           .join(", ")
                                           .toStdString());
    EXPECT_EQ(ownBefore - count(own), c.givenBack);
    EXPECT_EQ(central ? jobs->imports - mergesBefore : int(shell->lines.filter(downloaded).size()), c.merges);
    EXPECT_EQ(c.happens == Happens::UploadTooLarge ? 0 : count(upload), c.uploads);
    QStringList statuses = windows->lines;
    if (c.happens == Happens::UserCommand && central)
        statuses.append(server::qnServerDialogInstance().StatusLabel->text());
    if (c.status)
        EXPECT_TRUE(statuses.contains(QString::fromLatin1(c.status))) << statuses.join('\n').toStdString();
    else
        EXPECT_EQ(statuses.filter(QRegularExpression(QStringLiteral("^(Error|Success)"))), QStringList());
    // A time-out or a refusal is told once: the status line, one line of
    // the activity log, one of the monitor.
    const QString words = QString::fromLatin1(c.toldAs ? c.toldAs : kNoAnswer);
    const QStringList told = shell->lines.filter(words);
    const QStringList toldShown = shell->shownLines.filter(words);
    if (!c.toldAs) {
        EXPECT_EQ(statuses.filter(words), QStringList());
    }
    EXPECT_EQ(told.size() - toldShown.size(), c.toldAs ? 1 : 0) << shell->lines.join('\n').toStdString();
    EXPECT_EQ(toldShown.size(), c.toldAs ? 1 : 0) << shell->lines.join('\n').toStdString();
    // Nothing is out, and nothing is sent later behind the user's back.
    EXPECT_FALSE(anyRequestOut());
    if (central) {
        QStringList commands;
        for (const QJsonObject& r : newRequests().mid(requestsAtStart))
            commands.append(r["command"].toString());
        SCOPED_TRACE(commands.join(", ").toStdString());
        const bool resent = c.happens == Happens::Resent || c.happens == Happens::TimeOutFirst;
        EXPECT_LE(commands.count(QStringLiteral("QNReadData")), resent ? 2 : 1);
        EXPECT_FALSE(c.happens == Happens::UserCommand && commands.contains(QStringLiteral("QNServerValidate")));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Channels, RequestLifeCycle, ::testing::Values(
    LifeCycle { "central reply first", Channel::Central, Happens::ReplyFirst, 1, 1, 1, kMerged },
    LifeCycle { "central time-out first", Channel::Central, Happens::TimeOutFirst, 1, 0, 0, kCentralTimedOut, kNoAnswer },
    LifeCycle { "central reply held by an import", Channel::Central, Happens::HeldByAnImport, 1, 1, 1, kMerged },
    LifeCycle { "central resend", Channel::Central, Happens::Resent, 1, 1, 1, kMerged },
    LifeCycle { "central account switch", Channel::Central, Happens::AccountSwitch, 0, 0, 0, nullptr },
    LifeCycle { "central lock", Channel::Central, Happens::Lock, 1, 1, 1, kMerged },
    LifeCycle { "central upload too large", Channel::Central, Happens::UploadTooLarge, 1, 0, 0, nullptr },
    LifeCycle { "central user command", Channel::Central, Happens::UserCommand, 1, 1, 1,
                "Status: QN Server is busy with another request; try again in a moment" },
    LifeCycle { "central reply handling throws", Channel::Central, Happens::HandlerThrows, 1, 0, 0,
                "Error: The QN Server's reply could not be handled" },
    LifeCycle { "central error handling throws", Channel::Central, Happens::ErrorHandlerThrows, 1, 0, 0,
                "Error: The QN Server's reply could not be handled" },
    LifeCycle { "central account switch while the reply is held", Channel::Central,
                Happens::AccountSwitchWhileHeld, 0, 0, 0, nullptr },
    LifeCycle { "central file export meanwhile", Channel::Central, Happens::FileExportMeanwhile, 1, 1, 1, kMerged },
    LifeCycle { "central Export Now of the upload meanwhile", Channel::Central, Happens::ExportNowMeanwhile, 1, 1, 1,
                kMerged },
    LifeCycle { "central refused by the server", Channel::Central, Happens::RefusedByTheServer, 1, 0, 0,
                "Error: Import under 'XXXQNServerSyncDownloadXXX' failed: the QN Server rejected this computer's "
                "address", "rejected this computer's address" },
    LifeCycle { "central server unreachable", Channel::Central, Happens::Unreachable, 1, 0, 0,
                "Error: Import under 'XXXQNServerSyncDownloadXXX' failed: the QN Server could not be reached",
                "could not be reached" },
    LifeCycle { "central error status outside the queue", Channel::Central, Happens::ErrorStatusOutsideTheQueue, 0,
                0, 0, "Error: Import under 'XXXQNServerSyncDownloadXXX' failed: the QN Server answered with HTTP status "
                "503", "answered with HTTP status 503" },
    LifeCycle { "job socket reply first", Channel::JobSocket, Happens::ReplyFirst, 1, 1, 1, kMerged },
    LifeCycle { "job socket time-out first", Channel::JobSocket, Happens::TimeOutFirst, 1, 0, 0, kOnlineTimedOut,
                kNoAnswer },
    LifeCycle { "job socket reply held by an import", Channel::JobSocket, Happens::HeldByAnImport, 1, 1, 1,
                kMerged },
    LifeCycle { "job socket run again after an error", Channel::JobSocket, Happens::Resent, 1, 1, 1, kMerged },
    LifeCycle { "job socket account switch", Channel::JobSocket, Happens::AccountSwitch, 0, 0, 0, nullptr },
    LifeCycle { "job socket lock", Channel::JobSocket, Happens::Lock, 1, 1, 1, kMerged },
    LifeCycle { "job socket upload too large", Channel::JobSocket, Happens::UploadTooLarge, 1, 0, 0,
                "Error: Export under 'XXXOnlineSyncUploadXXX' failed: its data could not be enciphered (The services "
                "need 16.0 MB, more than the data file can hold. A Quendrel data file holds at most 16 MB of service "
                "data, about 38,000 services of the usual size.), so nothing was sent or written" },
    LifeCycle { "job socket user command", Channel::JobSocket, Happens::UserCommand, 1, 1, 1,
                "Error: Another transfer is still under way; try again when it has ended." },
    LifeCycle { "job socket reply handling throws", Channel::JobSocket, Happens::HandlerThrows, 1, 1, 0,
                "Error: Import under 'XXXOnlineSyncDownloadXXX' failed: an internal error stopped it (the status "
                "line failed)" },
    LifeCycle { "job socket account switch while the reply is held", Channel::JobSocket,
                Happens::AccountSwitchWhileHeld, 0, 0, 0, nullptr },
    LifeCycle { "job socket file export meanwhile", Channel::JobSocket, Happens::FileExportMeanwhile, 1, 1, 1,
                kMerged },
    LifeCycle { "job socket Export Now of the upload meanwhile", Channel::JobSocket, Happens::ExportNowMeanwhile, 1,
                1, 1, kMerged },
    LifeCycle { "job socket Export Now of the central upload meanwhile", Channel::JobSocket,
                Happens::OtherChannelsExportNowMeanwhile, 1, 1, 1, kMerged },
    LifeCycle { "job socket refused by the server", Channel::JobSocket, Happens::RefusedByTheServer, 1, 0, 0,
                "Error: script missing from Brindlecote web server.", "sync script not found on web server" },
    LifeCycle { "job socket server unreachable", Channel::JobSocket, Happens::Unreachable, 1, 0, 0,
                "Error: Import under 'XXXOnlineSyncDownloadXXX' failed: the online server could not be reached",
                "could not be reached" },
    LifeCycle { "job socket error status outside the queue", Channel::JobSocket,
                Happens::ErrorStatusOutsideTheQueue, 0, 0, 0, "Error: Import under 'XXXOnlineSyncDownloadXXX' failed: "
                "the online server answered with HTTP status 503", "answered with HTTP status 503" }));
// clang-format on

} // namespace
} // namespace servertest
