// The reply handling and the channel's own handlers, driven directly with
// sealed pages: the branches that need no particular server, the socket
// error codes, and the job queue entry a request gives back once.

#include "server/command_envelope.h"
#include "server/reply_handling.h"
#include "server/request_channel.h"
#include "server/server_state.h"
#include "server/tagged_text.h"
#include "server/ui/monitor_dialog.h"
#include "server/ui/settings_dialog.h"
#include "server_test_support.h"
#include "support/ui/fakes_ui.h"

namespace servertest {
namespace {

using server::state;

QByteArray page(const QList<std::pair<QString, QString>>& fields)
{
    QString text;
    for (const auto& [tag, value] : fields)
        text += server::taggedElement(tag, value);
    return "<html><Data>" + server::encryptQNSCommand(text).toLatin1() + "</Data></html>";
}

class ReplyTest : public ServerTest {
protected:
    server::QNServerDialog& window() { return server::qnServerDialogInstance(); }

    // A command of the settings window in flight as the channel leaves it,
    // without any traffic.
    void inFlight(int code, bool connect = false)
    {
        state().isRequestInFlight = true;
        state().currentQNSCommandName = server::qnsCommandName(code);
        server::QNSRequestContext& request = server::qnServerChannel().request();
        request = {};
        request.code = code;
        request.commandName = server::qnsCommandName(code);
        request.address = state().QNServerIPAddress;
        request.asker = server::QNSAsker::SettingsWindow;
        request.isConnect = connect;
        request.open = true;
        server::qnServerChannel().QNServerTimeoutTimer().setMode(fw::Timer::Single);
    }
    void receive(const QByteArray& content, int status = 200)
    {
        server::QNServerSocket_PageReceived(server::qnServerChannel().QNServerSocket(), QString(), status, {}, content);
    }
    // Posts for real to a port nothing answers, then drops the request at
    // once: what follows is driven by hand.
    void postAndDrop(int code)
    {
        ASSERT_TRUE(server::doQNSCommand(code, "127.0.0.1:9", false));
        server::qnServerChannel().QNServerSocket().close();
    }
    // A job's command carrying the queue entry its run owes.
    void postJobAndDrop(int code, const std::optional<QString>& entry)
    {
        state().QNServerIPAddress = "127.0.0.1:9";
        ASSERT_TRUE(server::doQNSJobCommand(code, server::QNSJob { "XXXQNServerSyncDownloadXXX",
                                                                   code == server::kQNSWriteData ? "Export" : "Import",
                                                                   "master", entry }));
        server::qnServerChannel().QNServerSocket().close();
    }
    fw::Timer& timeout() { return server::qnServerChannel().QNServerTimeoutTimer(); }
};

TEST_F(ReplyTest, StatusWordsThatAreNotSuccess)
{
    struct Case {
        int asked;
        QString command;
        QString status;
        QString shown;
    };
    // clang-format off
    const Case cases[] = {
        { server::kQNSValidate, "QNServerValidate", "ServerBusy", "Status: QN Server reply: ServerBusy" },
        { server::kQNSUserLogin, "QNUserLogin", "RegoRefused", "Status: QN Server reply: RegoRefused" },
        // The initial data's read and the hidden Write: the window says how
        // they ended rather than that they are under way.
        { server::kQNSReadData, "QNReadData", "MissingUserLogin", "Status: QN Server reply: MissingUserLogin" },
        { server::kQNSWriteData, "QNWriteData", "MissingUserLogin", "Status: QN Server reply: MissingUserLogin" },
        // A reply naming another command than the one asked is not its
        // answer.
        { server::kQNSUserLogin, "QNServerValidate", "ValidateSuccess", "Status: QN Server command error" },
        { server::kQNSValidate, "QNBogus", "OK", "Status: QN Server command error" },
        { server::kQNSValidate, "", "", "Status: QN Server command error" },
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        inFlight(c.asked, true);
        receive(page({ { "QNSCmdReply", c.command }, { "QNSStatus", c.status } }));
        EXPECT_EQ(window().StatusLabel->text(), c.shown);
        EXPECT_FALSE(state().isRequestInFlight);
        EXPECT_FALSE(state().isQNServerValidated);
        EXPECT_FALSE(window().RegisterWithQNSButton->isEnabled());
    }
}

TEST_F(ReplyTest, OtherHttpStatusesEndTheRequestAndSaySo)
{
    for (const int status : { 404, 500, 302 }) {
        SCOPED_TRACE(status);
        window().setStatusLabel("before");
        window().ConnectProgressWheel->show();
        inFlight(server::kQNSValidate, true);
        // A 404 that does not say "Error 4", and pages of other statuses.
        receive(page({ { "QNSCmdReply", "QNServerValidate" }, { "QNSStatus", "ValidateSuccess" } }), status);
        EXPECT_EQ(window().StatusLabel->text(),
                  QStringLiteral("Status: QN Server answered with HTTP status %1").arg(status));
        EXPECT_TRUE(window().ConnectProgressWheel->isHidden());
        EXPECT_FALSE(state().isRequestInFlight);
        // The request is over, and its time-out with it.
        EXPECT_EQ(timeout().mode(), fw::Timer::Off);
        EXPECT_FALSE(state().isQNServerValidated);
    }
}

// The news of a validate reply: kept after Connect (shown later), and
// handed to the news window by a revalidation when it was asked for.
TEST_F(ReplyTest, ServerNews)
{
    const QList<std::pair<QString, QString>> server {
        { "QNSCmdReply", "QNServerValidate" }, { "QNSStatus", "ValidateSuccess" }, { "QNSOrganization", "Org" },
        { "QNSIPAddress", "10.0.0.1" },        { "QNSComputerName", "qns" },       { "QNSComputerSignature", "sig" },
        { "QNSNextSyncPeriod", "2" }
    };
    auto withNews = [&](const QString& news) {
        auto fields = server;
        fields.append({ "QNSNews", news });
        return page(fields);
    };

    state().QNServerNewsText = "older";
    inFlight(server::kQNSValidate, true);
    receive(page(server));
    EXPECT_TRUE(state().QNServerNewsText.isEmpty()); // an empty news empties it after Connect
    inFlight(server::kQNSValidate, true);
    receive(withNews("Hello"));
    EXPECT_EQ(state().QNServerNewsText, "news-file:Hello");
    EXPECT_TRUE(neighbours->newsShown.isEmpty());

    // Revalidations against the registered server.
    state().QNServerOrganisation = "Org";
    state().QNServerIPAddress = "10.0.0.1:11400";
    state().QNServerComputerName = "qns";
    state().QNServerComputerSignature = "sig";
    state().QNServerNextSyncPeriod = "2";
    inFlight(server::kQNSValidate);
    receive(page(server));
    EXPECT_TRUE(state().isQNServerValidated);
    EXPECT_EQ(state().QNServerNewsText, "news-file:Hello"); // no news leaves it
    inFlight(server::kQNSValidate);
    receive(withNews("Second"));
    EXPECT_EQ(state().QNServerNewsText, "news-file:Second");
    EXPECT_TRUE(neighbours->newsShown.isEmpty()); // not asked for
    // The news goes to the window for the request that asked for it only.
    inFlight(server::kQNSValidate);
    server::qnServerChannel().request().showsNews = true;
    receive(withNews("Third"));
    inFlight(server::kQNSValidate);
    receive(withNews("Fourth"));
    EXPECT_EQ(neighbours->newsShown, QStringList { "news-file:Third" });
}

TEST_F(ReplyTest, SocketErrorCodes)
{
    struct Case {
        int code;
        QString status;
        bool logged;
    };
    // clang-format off
    const Case cases[] = {
        { 102, "Status: QN Server closed the connection without answering", true },
        { 103, "Status: QN Server is unreachable...", true },
        { 22, "Status: Secure connection to QN Server failed", true },
        { 5, "Status: Could not connect to QN Server", true },
    };
    // clang-format on
    showTrafficMonitor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        neighbours->activityLog.clear();
        window().setStatusLabel("before");
        window().ConnectProgressWheel->show();
        inFlight(server::kQNSValidate);
        server::qnServerChannel().ImportTimeoutTimer().setMode(fw::Timer::Single);
        server::qnServerChannel().QNServerSocket_Error(c.code);
        EXPECT_EQ(window().StatusLabel->text(), c.status);
        EXPECT_TRUE(window().ConnectProgressWheel->isHidden());
        EXPECT_FALSE(state().isRequestInFlight);
        EXPECT_EQ(timeout().mode(), fw::Timer::Off);
        EXPECT_EQ(server::qnServerChannel().ImportTimeoutTimer().mode(), fw::Timer::Off);
        EXPECT_TRUE(trafficLines().contains(QStringLiteral("QN Server socket error: %1").arg(c.code)));
        EXPECT_EQ(neighbours->activityLog.size(), c.logged ? 1 : 0);
    }
}

TEST_F(ReplyTest, ConnectedNamesTheSyncJob)
{
    struct Case {
        const char* job;
        const char* onlineSync;
    };
    for (const Case c : { Case { "XXXQNServerSyncDownloadXXX", "Status: Downloading data..." },
                          Case { "XXXQNServerSyncUploadXXX", "Status: Uploading synchronized data..." },
                          Case { "My job", "" }, Case { "", "" } }) {
        // The job whose command is out; a command of no job names none.
        server::qnServerChannel().request().jobName = c.job;
        neighbours->onlineSyncStatus.clear();
        server::qnServerChannel().QNServerSocket_Connected();
        EXPECT_EQ(neighbours->autoDistributionStatus, "Status: Connected to QN Server...");
        EXPECT_EQ(neighbours->onlineSyncStatus, c.onlineSync);
    }
}

// A queued job's request gives its queue entry back once: not again when
// both time-outs run out and the re-sent command fails, and not at all when
// the head is no longer its entry.
TEST_F(ReplyTest, AQueuedJobsEntryLeavesTheQueueOnce)
{
    const QString download = "Import XXXQNServerSyncDownloadXXX";
    const QString upload = "Export XXXQNServerSyncUploadXXX";

    neighbours->queue = QStringList { download, upload };
    postJobAndDrop(server::kQNSReadData, download);
    server::qnServerChannel().QNServerSocket_Error(103);
    server::qnServerChannel().ImportTimeoutTimer_Action();
    EXPECT_EQ(neighbours->queue, QStringList { upload });
    EXPECT_EQ(neighbours->headRemovals, 1);
    EXPECT_EQ(neighbours->failedJobs,
              QStringList { "Import XXXQNServerSyncDownloadXXX: the QN Server could not be reached" });
    neighbours->failedJobs.clear();

    // Both 120 s time-outs at once: the queued job's command goes out once
    // more (it keeps its entry), and when that times out too the request is
    // over and frees the entry; a late failure must not take the upload's
    // entry.
    neighbours->headRemovals = 0;
    neighbours->queue = QStringList { download, upload };
    postJobAndDrop(server::kQNSReadData, download);
    testenv::fakeTime().advance(server::kLongTimeoutMs);
    EXPECT_TRUE(state().isRequestInFlight);
    EXPECT_TRUE(server::qnServerChannel().request().resent);
    EXPECT_EQ(neighbours->queue, (QStringList { download, upload }));
    server::qnServerChannel().QNServerSocket().close();
    testenv::fakeTime().advance(server::kLongTimeoutMs);
    EXPECT_FALSE(state().isRequestInFlight);
    EXPECT_FALSE(server::qnServerChannel().QNServerSocket().isBusy());
    EXPECT_EQ(neighbours->queue, QStringList { upload });
    EXPECT_EQ(neighbours->failedJobs,
              QStringList { "Import XXXQNServerSyncDownloadXXX: the QN Server did not answer in time" });
    server::qnServerChannel().QNServerSocket_Error(103);
    EXPECT_EQ(neighbours->queue, QStringList { upload });
    EXPECT_EQ(neighbours->headRemovals, 1);

    // The head changed meanwhile: nothing is removed.
    neighbours->headRemovals = 0;
    neighbours->queue = QStringList { download };
    postJobAndDrop(server::kQNSReadData, download);
    neighbours->queue = QStringList { upload };
    server::qnServerChannel().QNServerSocket_Error(103);
    EXPECT_EQ(neighbours->queue, QStringList { upload });
    EXPECT_EQ(neighbours->headRemovals, 0);

    // A request of a job that did not come from the queue owes nothing.
    neighbours->queue = QStringList { download };
    postJobAndDrop(server::kQNSReadData, std::nullopt);
    server::qnServerChannel().QNServerSocket_Error(103);
    EXPECT_EQ(neighbours->queue, QStringList { download });
}

TEST(SyncPeriod, OnlyDecimalHoursCount)
{
    for (const char* good : { "2", "1.5", "0", "24" })
        EXPECT_TRUE(server::isSyncPeriodText(good)) << good;
    for (const char* bad : { "", "abc", "2h", "-1", "1.", ".5", " 2" })
        EXPECT_FALSE(server::isSyncPeriodText(bad)) << bad;
}

} // namespace
} // namespace servertest
