// The central server's two jobs run from the window: Export Now on the
// upload job sends the services to the loopback central server, and Import
// Now on the download job brings them back into another installation of the
// same user, through the one runner and the one merge.
#include "window_test.h"

#include <QProcess>

#include "distribution/job_list.h"
#include "framework/net/tls.h"
#include "server/request_channel.h"
#include "server/server_state.h"
#include "server/sync_jobs.h"
#include "server/ui/settings_dialog.h"
#include "store/store_state.h"
#include "support/fakes_core.h"
#include "support/loopback_peer.h"

namespace {

using distribution::AutoDistributionDialog;

// Runs the program's server code against a separate peer process over TLS on the loopback address.
// Store and job list start from the base fixture, while the server state and channel are reset
// here.
class CentralServerJobs : public windowtest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(peerDir_.isValid());
        const QString cert = peerDir_.filePath(QStringLiteral("cert.pem"));
        // Port 0 lets the system pick a free port, and the helper returns the one the peer really
        // got. Nothing can connect before that, so a value of 0 or less ends the set-up.
        port_ = testenv::startLoopbackPeer(peer_, { QStringLiteral(QUENDREL_PEERS_DIR "/qns_server.py"),
                                                    QStringLiteral("--port"), QStringLiteral("0"),
                                                    QStringLiteral("--cert"), cert, QStringLiteral("--log"),
                                                    peerDir_.filePath(QStringLiteral("requests.jsonl")),
                                                    QStringLiteral("--idle-timeout"), QStringLiteral("120") });
        ASSERT_GT(port_, 0);
        // The peer's own certificate becomes the trusted authority. It is set before the channel
        // is dropped, so the channel built for the first request starts under it.
        trust_.emplace(fw::kCaFileVariable, cert.toUtf8());
        server::destroyQNServerChannel();
        server::resetState();
        server::configureQNServerSocket();
        server::state().QNServerSettingsFile = file(QStringLiteral("QNServer.txt"));
    }
    void TearDown() override
    {
        // The peer stops first and the environment variable is restored last, after the channel
        // that relied on it is gone.
        testenv::stopLoopbackPeer(peer_);
        WindowTest::TearDown();
        server::destroyQNServerChannel();
        server::resetState();
        trust_.reset();
    }

    static bool waitForServer()
    {
        // Returns at once when no request is in flight, so call it after the push that starts one.
        return testenv::waitUntil([] { return !server::state().isRequestInFlight; });
    }

    // A first start's Connect and Register.
    void registerWithTheServer()
    {
        // A failed ASSERT leaves just this helper, not the test that called it; the steps after it
        // would then fail for want of an address.
        server::QNServerDialog& settings = server::qnServerDialogInstance();
        settings.IPAddressTextField->setText(QStringLiteral("127.0.0.1:%1").arg(port_));
        settings.ConnectWithQNSButton->push();
        ASSERT_TRUE(waitForServer());
        settings.RegisterWithQNSButton->push();
        ASSERT_TRUE(waitForServer());
        ASSERT_FALSE(server::state().QNServerIPAddress.isEmpty());
        settings.close();
    }

    // Runs the job of that name from the window and waits for the server.
    void runNow(const QString& name, const QString& caption)
    {
        openWindow([&](AutoDistributionDialog& w) {
            // The loop ends at the first row without a job. If no name matches, nothing is
            // selected, the button stays disabled and the assertion below reports the name.
            for (int row = 0; w.workingJob(row); ++row)
                if (w.workingJob(row)->name == name)
                    w.ImporterExporterListBox().setListIndex(row);
            ASSERT_TRUE(w.ImportExportButton().isEnabled()) << name.toStdString();
            EXPECT_EQ(w.ImportExportButton().caption(), caption);
            w.ImportExportButton().push();
            // The wait takes place while the window is still open, so the answer arrives before
            // Cancel ends the script.
            EXPECT_TRUE(waitForServer());
            w.MyCancelButton().push();
        });
    }

    QTemporaryDir peerDir_;
    QProcess peer_;
    int port_ = 0;
    // Optional because the value depends on the certificate path, which is known only during
    // SetUp.
    std::optional<testenv::ScopedEnv> trust_;
};

TEST_F(CentralServerJobs, AnUploadRunNowComesBackByADownloadRunNow)
{
    store::StoreState& s = store::state();
    s.MasterPassword = QStringLiteral("master one");
    addService(QStringLiteral("Bank"), QStringLiteral("Business"), QStringLiteral("b1"));
    addService(QStringLiteral("Diary"), QStringLiteral("Personal"), QStringLiteral("d1"));
    registerWithTheServer();
    server::state().QNServerNextSyncPeriod = QStringLiteral("2");
    server::addQNServerSyncJobs();
    ASSERT_EQ(distribution::jobCount(), 2);

    runNow(QStringLiteral("XXXQNServerSyncUploadXXX"), QStringLiteral("Export Now"));
    // Taken before the services are cleared, as the state the download has to restore.
    const QStringList uploaded = serviceRows();

    // The same user's other installation, holding nothing yet.
    s.Services.clear();
    runNow(QStringLiteral("XXXQNServerSyncDownloadXXX"), QStringLiteral("Import Now"));
    EXPECT_EQ(serviceRows(), uploaded);
    // Cancel hides the window without destroying it, so the result of the last run can still be
    // read from the instance.
    EXPECT_EQ(distribution::autoDistributionDialogInstance().StatusText().text(),
              QStringLiteral("Success: 2 services added, 0 services updated"));
}

} // namespace
