// The request channel and the reply handling against the loopback central
// server: what arrives there, the first start's Connect and Register, a
// later start's revalidation, and the error table.

#include <QJsonArray>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QTcpServer>

#include "app/ui/pending_links.h"
#include "crypto/salted_digest.h"
#include "framework/files/atomic_replace.h"
#include "framework/net/local_address.h"
#include "framework/net/tls.h"
#include "framework/text/numbers.h"
#include "framework/time/clock.h"
#include "framework/ui/modal.h"
#include "info/news_file.h"
#include "info/ui/message_windows.h"
#include "mainwindow/ui/main_window.h"
#include "server/address_checks.h"
#include "server/command_envelope.h"
#include "server/request_channel.h"
#include "server/server_state.h"
#include "server/settings_file.h"
#include "server/ui/monitor_dialog.h"
#include "server/ui/settings_dialog.h"
#include "server_test_support.h"
#include "store/data_file.h"
#include "store/data_text_writer.h"
#include "store/store_state.h"
#include "support/service_records.h"
#include "support/ui/fakes_system.h"
#include "support/ui/fakes_ui.h"

namespace servertest {
namespace {

using server::state;

class LoopbackTest : public LoopbackServerTest {
protected:
    // A first start's Connect and Register in the settings window.
    void connectAndRegister()
    {
        server::QNServerDialog& first = server::qnServerDialogInstance();
        first.IPAddressTextField->setText(peer->address());
        first.ConnectWithQNSButton->push();
        ASSERT_TRUE(waitForAnswer());
        first.RegisterWithQNSButton->push();
        ASSERT_TRUE(waitForAnswer());
    }
    void fault(QJsonObject rule) { peer->control(rule); }

public:
    static QString peerCertPath() { return peer ? peer->certPath() : QString(); }
};

QStringList toStrings(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& item : v.toArray())
        out.append(item.toString());
    return out;
}

TEST_F(LoopbackTest, LoginRequestArrivesExactlyAsSpecified)
{
    store::state().InstallationID = QStringLiteral("3793611000-271828");
    server::QNServerDialog& window = server::qnServerDialogInstance();
    window.UserNameTextField->setText(QStringLiteral("Jane Citizen"));
    window.DeptTextField->setText(QStringLiteral("Admin/Accounting"));
    window.EmailAddressTextField->setText(QStringLiteral("jane@example.com"));
    window.IPAddressTextField->setText(peer->address());

    ASSERT_TRUE(server::doQNSCommand(server::kQNSUserLogin, peer->address(), false));
    EXPECT_EQ(state().lastQNSRequestURL, QStringLiteral("https://127.0.0.1:%1/qns.cmd").arg(peer->port()));
    ASSERT_TRUE(waitForAnswer());

    const QList<QJsonObject> got = newRequests();
    ASSERT_EQ(got.size(), 1);
    const QJsonObject r = got.first();
    EXPECT_EQ(r["method"].toString(), "POST");
    EXPECT_EQ(r["path"].toString(), "/qns.cmd");
    EXPECT_EQ(r["version"].toString(), "HTTP/1.1");
    EXPECT_TRUE(r["tls"].toString().startsWith("TLSv1.")) << r["tls"].toString().toStdString();
    EXPECT_EQ(r["content_type"].toString(), "application/x-www-form-urlencoded");
    EXPECT_EQ(toStrings(r["form_fields"]), QStringList { "Data" });

    // The five headers, once each, in their order and with their values.
    QStringList names, values;
    for (const QJsonValue& h : r["headers"].toArray()) {
        names.append(h.toArray()[0].toString());
        values.append(h.toArray()[1].toString());
    }
    const QList<std::pair<QString, QString>> expected {
        { "Accept-Encoding", "gzip, deflate" },
        { "Connection", "keep-alive" },
        { "Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8" },
        { "User-Agent", "Quendrel client 8.2.5" },
        { "Accept-Language", "en-us" },
    };
    int last = -1;
    for (const auto& [name, value] : expected) {
        EXPECT_EQ(names.count(name), 1) << name.toStdString() << " in " << names.join(", ").toStdString();
        const int at = int(names.indexOf(name));
        ASSERT_GE(at, 0) << name.toStdString();
        EXPECT_GT(at, last) << name.toStdString() << " out of order: " << names.join(", ").toStdString();
        EXPECT_EQ(values[at], value);
        last = at;
    }

    // The envelope, opened by the peer.
    EXPECT_EQ(r["command"].toString(), "QNUserLogin");
    EXPECT_EQ(toStrings(r["fields"]), (QStringList { "QNCommand", "QNIPAddress", "QNTime", "QNUserLogin",
                                                     "QNComputerName", "QNComputerSignature", "QNInstallationID",
                                                     "QNUserName", "QNDepartment", "QNEmailAddress" }));
    const QJsonObject v = r["values"].toObject();
    const auto* system = testenv::fakeSystemInfo();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(v["QNIPAddress"].toString(), fw::localAddress());
    EXPECT_EQ(v["QNTime"].toString(), fw::format(fw::now().totalSeconds(), u"#"));
    EXPECT_EQ(v["QNUserLogin"].toString(), system->shortName);
    EXPECT_EQ(v["QNComputerName"].toString(), system->computer);
    EXPECT_EQ(v["QNComputerSignature"].toString(), crypto::md5SaltedHex(system->serial));
    EXPECT_EQ(v["QNInstallationID"].toString(), "3793611000-271828");
    EXPECT_EQ(v["QNUserName"].toString(), "Jane Citizen");
    EXPECT_EQ(v["QNDepartment"].toString(), "Admin/Accounting");
    EXPECT_EQ(v["QNEmailAddress"].toString(), "jane@example.com");
}

TEST_F(LoopbackTest, PortComesFromTheAddressOr11400AndInvalidAddressesSendNothing)
{
    EXPECT_EQ(server::qnsRequestURL("192.168.1.20"), "https://192.168.1.20:11400/qns.cmd");
    EXPECT_EQ(server::qnsRequestURL("10.0.0.7:8443"), "https://10.0.0.7:8443/qns.cmd");

    for (const QString address : { "", "127.0.0.1.5", "qns.example.org", "127.0.0.1:", "127.0.0.1 " }) {
        EXPECT_FALSE(server::doQNSCommand(server::kQNSValidate, address, true)) << address.toStdString();
    }
    EXPECT_FALSE(state().isRequestInFlight);
    EXPECT_TRUE(state().lastQNSRequestURL.isEmpty());
    EXPECT_EQ(server::qnServerChannel().QNServerTimeoutTimer().mode(), fw::Timer::Off);
    EXPECT_TRUE(newRequests().isEmpty());
}

// The start-up's part: no settings file, so the window comes up modally
// with "Quit"; Connect, then Register, then Done.
TEST_F(LoopbackTest, FirstStartConnectsRegistersAndTurnsQuitIntoDone)
{
    neighbours->folderExisted = false;
    state().isQNServerMode = server::loadQNServerPrefs();
    server::configureQNServerSocket();
    ASSERT_FALSE(server::loadQNServerPrefs());
    server::QNServerDialog& window = server::qnServerDialogInstance();
    window.DoneButton->setCaption("Quit");

    QStringList statuses;
    bool registerEnabledBeforeConnect = true;
    QString captionAfterConnect;
    testenv::fakeModalHook().on<server::QNServerDialog>([&](server::QNServerDialog& w) {
        registerEnabledBeforeConnect = w.RegisterWithQNSButton->isEnabled();
        w.IPAddressTextField->setText(peer->address());
        w.ConnectWithQNSButton->push();
        statuses << w.StatusLabel->text();
        EXPECT_FALSE(w.ConnectProgressWheel->isHidden());
        EXPECT_TRUE(waitForAnswer());
        statuses << w.StatusLabel->text();
        captionAfterConnect = w.DoneButton->caption();
        w.UserNameTextField->setText("Jane Citizen");
        w.DeptTextField->setText("Admin/Accounting");
        w.EmailAddressTextField->setText("jane@example.com");
        w.RegisterWithQNSButton->push();
        statuses << w.StatusLabel->text();
        EXPECT_TRUE(waitForAnswer());
        statuses << w.StatusLabel->text();
        w.DoneButton->push();
    });
    EXPECT_TRUE(fw::showModal(window));

    EXPECT_EQ(statuses, (QStringList { "Status: Attempting to connect to QN Server...",
                                       "Status: QN Server details retrieved and displayed",
                                       "Status: Registering user details with QN Server...",
                                       "Status: New user details stored successfully" }));
    EXPECT_FALSE(registerEnabledBeforeConnect);
    EXPECT_TRUE(window.RegisterWithQNSButton->isEnabled());
    EXPECT_EQ(captionAfterConnect, "Quit");
    EXPECT_EQ(window.DoneButton->caption(), "Done");
    EXPECT_EQ(window.OrganizationLabel->text(), "Quendrel Test Organisation");
    EXPECT_EQ(window.ServerIPAddressLabel->text(), "127.0.0.1");
    EXPECT_EQ(window.ServerNameLabel->text(), "qns-loopback");
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.ConnectProgressWheel->isHidden());
    EXPECT_TRUE(window.RegisterProgressWheel->isHidden());
    EXPECT_FALSE(neighbours->quitRequested);
    EXPECT_TRUE(state().isQNServerMode);
    EXPECT_FALSE(state().isQNServerValidated); // only a later revalidation validates
    ASSERT_TRUE(state().QNServerSettingsFile.exists());

    // What a later start reads back.
    restartClient();
    ASSERT_TRUE(server::loadQNServerPrefs());
    EXPECT_EQ(state().QNServerUserName, "Jane Citizen");
    EXPECT_EQ(state().QNServerDepartment, "Admin/Accounting");
    EXPECT_EQ(state().QNServerEmailAddress, "jane@example.com");
    EXPECT_EQ(state().QNServerOrganisation, "Quendrel Test Organisation");
    EXPECT_EQ(state().QNServerIPAddress, peer->address());
    EXPECT_EQ(state().QNServerComputerName, "qns-loopback");
    EXPECT_EQ(state().QNServerComputerSignature, "5d41402abc4b2a76b9719d911017c592");
    EXPECT_EQ(state().QNServerNextSyncPeriod, "2");
    EXPECT_EQ(state().QNServerNextSyncOffset, "0");
}

// "UpdatedRego": a known user. Without a data file to keep, the read
// command follows a second later and the caption waits for the restore.
TEST_F(LoopbackTest, UpdatedRegistrationStartsARestoreOnlyWithoutADataFile)
{
    struct Case {
        bool folderExisted;
        bool dataFilePresent;
        bool restore;
    };
    const fw::FolderItem prefs = neighbours->dataFolder.child("Prefs.txt");
    for (const Case c : { Case { false, false, true }, Case { true, false, true }, Case { true, true, false } }) {
        SCOPED_TRACE(testing::Message() << "folder existed " << c.folderExisted << ", data file " << c.dataFilePresent);
        restartClient();
        prefs.remove();
        if (c.dataFilePresent) {
            ASSERT_TRUE(fw::atomicReplace(prefs, "data\r"));
        }
        neighbours->folderExisted = c.folderExisted;
        peer->control({ { "users", QJsonObject { { "tester", QJsonObject { { "registered", true } } } } } });

        server::QNServerDialog& w = server::qnServerDialogInstance();
        w.DoneButton->setCaption("Quit");
        w.IPAddressTextField->setText(peer->address());
        w.ConnectWithQNSButton->push();
        ASSERT_TRUE(waitForAnswer());
        const int before = int(peer->requests().size());
        w.RegisterWithQNSButton->push();
        ASSERT_TRUE(waitForAnswer());
        EXPECT_EQ(w.StatusLabel->text(), "Status: User details updated successfully");
        EXPECT_EQ(state().isQNServerRestoreMode, c.restore);
        EXPECT_EQ(w.DoneButton->caption(), c.restore ? "Quit" : "Done");
        EXPECT_EQ(w.QNSGetInitialDataTimer->mode(), c.restore ? fw::Timer::Single : fw::Timer::Off);
        if (!c.restore)
            continue;

        testenv::fakeTime().advance(999);
        EXPECT_FALSE(state().isRequestInFlight);
        testenv::fakeTime().advance(1);
        EXPECT_EQ(w.StatusLabel->text(), "Status: Retrieving user data from QN Server...");
        EXPECT_FALSE(w.RegisterProgressWheel->isHidden());
        EXPECT_EQ(server::qnServerChannel().QNServerTimeoutTimer().period(), server::kLongTimeoutMs);
        ASSERT_TRUE(waitForAnswer());
        EXPECT_TRUE(w.RegisterProgressWheel->isHidden());
        const QList<QJsonObject> got = peer->requests().mid(before);
        ASSERT_EQ(got.size(), 2);
        EXPECT_EQ(got[1]["command"].toString(), "QNReadData");
        EXPECT_EQ(got[1]["values"].toObject()["QNUserLogin"].toString(), "tester");
    }
}

// One installation uploads its services; another installation of the same
// user, registering on a folder without a data file, gets them back as its
// data file, which holds exactly the text that was uploaded.
TEST_F(LoopbackTest, AnUploadRestoresAnotherInstallationOfTheSameUser)
{
    store::StoreState& s = store::state();
    s.MasterPassword = QStringLiteral("master one");
    s.Services.append(testenv::plainService("Bank", "ann", "pw 1"));
    s.Services.append(testenv::plainService("Mail", "ann@example.org", "pw 2"));
    connectAndRegister();
    ASSERT_TRUE(server::doQNSCommand(server::kQNSWriteData, state().QNServerIPAddress, false));
    ASSERT_TRUE(waitForAnswer());
    EXPECT_TRUE(neighbours->monitorLines.contains(
        QStringLiteral("QNServerSync - Uploaded synced data file to QN Server. Data synchronized successfully.")));
    const QByteArray uploaded = store::buildServiceDataText(store::TextArray(), s.MasterPassword).toUtf8();

    QTemporaryDir second;
    ASSERT_TRUE(second.isValid());
    restartClient();
    neighbours->dataFolder = fw::FolderItem(second.path());
    neighbours->folderExisted = false;
    server::QNServerDialog& w = server::qnServerDialogInstance();
    w.DoneButton->setCaption("Quit");
    w.IPAddressTextField->setText(peer->address());
    w.ConnectWithQNSButton->push();
    ASSERT_TRUE(waitForAnswer());
    w.RegisterWithQNSButton->push();
    ASSERT_TRUE(waitForAnswer());
    ASSERT_TRUE(state().isQNServerRestoreMode);
    testenv::fakeTime().advance(1000);
    ASSERT_TRUE(waitForAnswer());

    EXPECT_EQ(store::readDataFile(neighbours->dataFolder.child("Prefs.txt")), uploaded);
    EXPECT_EQ(w.StatusLabel->text(), "Status: User data restored from QN Server");
    EXPECT_EQ(w.DoneButton->caption(), "Done");
    EXPECT_TRUE(neighbours->folderExisted);
    EXPECT_FALSE(state().isQNServerRestoreMode);
}

// A download brings another installation's newer edit and deletion into the
// services held here through the job engine's merge, and the upload of the
// merged services follows.
TEST_F(LoopbackTest, ADownloadMergesTheNewerEditAndQueuesTheUpload)
{
    store::StoreState& s = store::state();
    s.MasterPassword = QStringLiteral("master one");
    s.Services.append(testenv::plainService("Bank", "ann", "pw 1"));
    s.Services.append(testenv::plainService("Mail", "ann@example.org", "pw 2"));
    const store::ServiceTable held = s.Services;
    connectAndRegister();

    // The other installation changed the bank's password later and uploaded.
    s.Services.at(0).ServicePassword = QStringLiteral("pw new");
    s.Services.at(0).ServiceUpdateTime = QStringLiteral("3800000100");
    const store::ServiceRecordClass edited = s.Services.at(0);
    // ... and deleted the mail service, which travels as a deletion mark.
    store::ServiceRecordClass& mark = s.Services.at(1);
    mark.ServiceCategory = QStringLiteral("Deleted");
    mark.ServiceUsername = QStringLiteral("O");
    mark.ServicePassword = QStringLiteral("O");
    mark.ServiceNotes.clear();
    mark.ServiceWebAddress.clear();
    mark.ServiceUpdateTime = QStringLiteral("-3800000200");
    const store::ServiceRecordClass deleted = mark;
    ASSERT_TRUE(server::doQNSCommand(server::kQNSWriteData, state().QNServerIPAddress, false));
    ASSERT_TRUE(waitForAnswer());

    s.Services = held;
    s.DistributionPassword = s.MasterPassword;
    neighbours->realImports = true;
    neighbours->queue.clear();
    ASSERT_TRUE(server::doQNSCommand(server::kQNSReadData, state().QNServerIPAddress, false));
    ASSERT_TRUE(waitForAnswer());

    ASSERT_EQ(s.Services.count(), 2);
    // Every field as the other installation has it.
    EXPECT_TRUE(s.Services.at(0) == edited) << s.Services.at(0).ServicePassword.toStdString();
    EXPECT_TRUE(s.Services.at(1) == deleted) << s.Services.at(1).ServiceUpdateTime.toStdString();
    EXPECT_EQ(neighbours->queue, QStringList { QStringLiteral("Export XXXQNServerSyncUploadXXX") });
}

// A later start sends the validate command; the reply validates the
// installation only when it comes from the server registered.
TEST_F(LoopbackTest, LaterStartRevalidatesAndRefusesAChangedOrganisation)
{
    ASSERT_NO_FATAL_FAILURE(connectAndRegister());
    ASSERT_TRUE(state().QNServerSettingsFile.exists());

    auto laterStart = [&] {
        restartClient();
        state().isQNServerMode = server::loadQNServerPrefs();
        server::configureQNServerSocket();
        EXPECT_TRUE(state().isQNServerMode);
        EXPECT_TRUE(server::doQNSCommand(server::kQNSValidate, state().QNServerIPAddress, false));
        EXPECT_TRUE(waitForAnswer());
    };

    laterStart();
    EXPECT_TRUE(state().isQNServerValidated);
    EXPECT_TRUE(server::qnServerDialogInstance().RegisterWithQNSButton->isEnabled());
    EXPECT_EQ(neighbours->monitorLines,
              QStringList {
                  "QNServerSync - QN Server revalidated at IP address '127.0.0.1' at 9:30:00am Mar 15, 2024" });

    // Another organisation answers, with another period: the period is
    // taken and saved, the installation is not validated.
    peer->control({ { "organization", "Another Organisation" }, { "sync_period", "3" } });
    laterStart();
    EXPECT_FALSE(state().isQNServerValidated);
    EXPECT_FALSE(server::qnServerDialogInstance().RegisterWithQNSButton->isEnabled());
    EXPECT_TRUE(neighbours->monitorLines.isEmpty());
    EXPECT_EQ(state().QNServerNextSyncPeriod, "3");

    // A reply without a period leaves the stored one (the file keeps "3").
    peer->control(
        { { "organization", "Quendrel Test Organisation" }, { "omit_fields", QJsonArray { "QNSNextSyncPeriod" } } });
    laterStart();
    EXPECT_TRUE(state().isQNServerValidated);
    EXPECT_EQ(state().QNServerNextSyncPeriod, "3");
}

// The news of a revalidation, asked for by the unlock, is turned into a news
// file that the news window takes and shows; a later revalidation with the
// same news shows nothing again.
TEST_F(LoopbackTest, RevalidationNewsReachesTheNewsWindow)
{
    ASSERT_NO_FATAL_FAILURE(connectAndRegister());

    peer->control({ { "news", "Policy: lock your screen\rwhen you leave" } });
    restartClient();
    server::links().otherWindows = app::otherWindowsForServer();
    state().isQNServerMode = server::loadQNServerPrefs();
    server::configureQNServerSocket();
    for (const bool shown : { true, false }) {
        state().isQNServerNewsRequested = true;
        ASSERT_TRUE(server::doQNSCommand(server::kQNSValidate, state().QNServerIPAddress, false));
        ASSERT_TRUE(waitForAnswer());
        EXPECT_TRUE(info::readNewsFile(state().QNServerNewsText).isGood);
        EXPECT_FALSE(state().isQNServerNewsRequested);
        info::NewsDialog* news = fw::findWindow<info::NewsDialog>();
        ASSERT_NE(news, nullptr);
        EXPECT_EQ(news->isVisible(), shown);
        EXPECT_EQ(news->NewsField().text(), "Policy: lock your screen\rwhen you leave");
        news->hide();
    }
}

// Help > Get Latest News...: the news window shows at once, beside the main
// window, with what it holds, and the validate reply's news reaches it.
// Without a server address it shows all the same and nothing is sent.
TEST_F(LoopbackTest, GetLatestNewsShowsTheWindowAndTheServersNews)
{
    mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
    main.setLeft(140);
    main.setTop(160);
    const QString address = state().QNServerIPAddress;
    state().QNServerIPAddress.clear();
    EXPECT_FALSE(main.HelpNews_Action());
    info::NewsDialog* news = fw::findWindow<info::NewsDialog>();
    ASSERT_NE(news, nullptr);
    EXPECT_TRUE(news->isVisible());
    EXPECT_EQ(news->left(), 160);
    EXPECT_EQ(news->top(), 180);
    EXPECT_TRUE(state().isQNServerNewsRequested);
    news->hide();

    state().QNServerIPAddress = address;
    ASSERT_NO_FATAL_FAILURE(connectAndRegister());
    peer->control({ { "news", "Policy: change your passwords" } });
    restartClient();
    server::links().otherWindows = app::otherWindowsForServer();
    state().isQNServerMode = server::loadQNServerPrefs();
    server::configureQNServerSocket();
    // The restart made the windows afresh.
    EXPECT_FALSE(mainwindow::mainWindowInstance().HelpNews_Action());
    ASSERT_TRUE(waitForAnswer());
    news = fw::findWindow<info::NewsDialog>();
    ASSERT_NE(news, nullptr);
    EXPECT_TRUE(news->isVisible());
    EXPECT_EQ(news->NewsField().text(), "Policy: change your passwords");
    EXPECT_FALSE(state().isQNServerNewsRequested);
}

TEST_F(LoopbackTest, RefusedConnectionShowsTheServerUnreachable)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString closed = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    showTrafficMonitor();

    server::QNServerDialog& w = server::qnServerDialogInstance();
    w.IPAddressTextField->setText(closed);
    w.ConnectWithQNSButton->push();
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(w.StatusLabel->text(), "Status: QN Server is unreachable...");
    EXPECT_TRUE(w.ConnectProgressWheel->isHidden());
    EXPECT_EQ(server::qnServerChannel().QNServerTimeoutTimer().mode(), fw::Timer::Off);
    EXPECT_EQ(server::qnServerChannel().ImportTimeoutTimer().mode(), fw::Timer::Off);
    EXPECT_EQ(trafficLines().last(), "QN Server socket error: 103");
    EXPECT_EQ(neighbours->activityLog, QStringList { "QNServer: Could not connect to QN Server" });
}

// The peer's certificate, as the client digests it.
QByteArray peerCertificateDigest()
{
    const QList<QSslCertificate> certs = QSslCertificate::fromPath(LoopbackTest::peerCertPath(), QSsl::Pem);
    return certs.isEmpty() ? QByteArray() : fw::certificateDigest(certs.first());
}

// A Connect to a server whose certificate nothing vouches for asks, with the
// certificate's fingerprint, whether to trust it; declined, no command goes
// out and nothing is kept.
TEST_F(LoopbackTest, ServerWhoseCertificateDoesNotVerifyGetsNoCommand)
{
    testenv::ScopedEnv untrusted(fw::kCaFileVariable, QByteArray());
    showTrafficMonitor();
    testenv::fakeMessageBox().answer(0);

    server::QNServerDialog& w = server::qnServerDialogInstance();
    w.IPAddressTextField->setText(peer->address());
    w.ConnectWithQNSButton->push();
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(w.StatusLabel->text(), "Status: QN Server certificate not trusted");
    EXPECT_TRUE(w.ConnectProgressWheel->isHidden());
    EXPECT_FALSE(w.RegisterWithQNSButton->isEnabled());
    const QStringList lines = trafficLines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[lines.size() - 3], "QN Server socket error: 22");
    EXPECT_TRUE(lines[lines.size() - 2].startsWith("QN Server certificate not verified: "))
        << lines.join('\n').toStdString();
    const QString fingerprint = fw::certificateFingerprint(peerCertificateDigest());
    ASSERT_EQ(fingerprint.size(), 32 * 3 - 1);
    EXPECT_EQ(lines.last(), "QN Server certificate offered for trust: SHA-256 " + fingerprint);
    ASSERT_EQ(testenv::fakeMessageBox().shown.size(), 1u);
    const fw::MessageBoxRequest& question = testenv::fakeMessageBox().shown.front();
    EXPECT_TRUE(question.text.contains(fingerprint)) << question.text.toStdString();
    EXPECT_TRUE(question.text.contains(peer->address())) << question.text.toStdString();
    EXPECT_EQ(question.buttons.first(), "Cancel"); // the default keeps it out
    EXPECT_EQ(neighbours->activityLog, QStringList { "QNServer: Could not connect to QN Server" });
    EXPECT_TRUE(newRequests().isEmpty());
    EXPECT_TRUE(state().QNServerCertificatePin.isEmpty());
    EXPECT_TRUE(state().QNServerPinnedAddress.isEmpty());
}

// Other commands never ask: a certificate that does not verify simply fails,
// told in the activity log (the settings window did not ask).
TEST_F(LoopbackTest, OnlyTheUsersConnectOffersTheCertificate)
{
    testenv::ScopedEnv untrusted(fw::kCaFileVariable, QByteArray());
    ASSERT_TRUE(server::doQNSCommand(server::kQNSValidate, peer->address(), false));
    ASSERT_TRUE(waitForAnswer());
    EXPECT_TRUE(testenv::fakeMessageBox().shown.empty());
    EXPECT_EQ(server::qnServerDialogInstance().StatusLabel->text(), "Status:");
    EXPECT_EQ(neighbours->activityLog,
              QStringList { "QNServer: QN Server certificate not verified (QNServerValidate)" });
    EXPECT_TRUE(newRequests().isEmpty());
}

// Trusted at the first Connect, the certificate is pinned for that address:
// the validate goes out again at once, the registration stores the pin in
// "QNServer.txt", and a later start reaches the server without asking and
// without any trust store that knows it.
TEST_F(LoopbackTest, TrustedCertificateIsPinnedAndCarriesTheLaterStarts)
{
    testenv::ScopedEnv untrusted(fw::kCaFileVariable, QByteArray());
    testenv::fakeMessageBox().answer(1);
    ASSERT_NO_FATAL_FAILURE(connectAndRegister());
    server::QNServerDialog& w = server::qnServerDialogInstance();
    EXPECT_EQ(w.StatusLabel->text(), "Status: New user details stored successfully");
    EXPECT_EQ(state().QNServerPinnedAddress, peer->address());
    EXPECT_EQ(state().QNServerCertificatePin, QString::fromLatin1(peerCertificateDigest().toHex()));
    ASSERT_EQ(newRequests().size(), 2); // the validate, then the login
    EXPECT_EQ(testenv::fakeMessageBox().shown.size(), 1u);

    restartClient();
    ASSERT_TRUE(state().QNServerCertificatePin.isEmpty());
    state().isQNServerMode = server::loadQNServerPrefs();
    ASSERT_TRUE(state().isQNServerMode);
    EXPECT_EQ(state().QNServerPinnedAddress, peer->address());
    EXPECT_EQ(state().QNServerCertificatePin, QString::fromLatin1(peerCertificateDigest().toHex()));
    ASSERT_TRUE(server::doQNSCommand(server::kQNSValidate, state().QNServerIPAddress, false));
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(newRequests().size(), 3);
    EXPECT_EQ(testenv::fakeMessageBox().shown.size(), 1u);
}

// A pinned server that shows another certificate is refused with a clear
// status, at Connect too, and never pinned anew: also when the certificate
// it shows would verify against the trust store. A pin for another address
// leaves this one to the usual verification.
TEST_F(LoopbackTest, ChangedCertificateIsRefusedAndNeverRepinned)
{
    const QString otherPin = QString::fromLatin1(QByteArray(32, '\x5a').toHex());
    for (const bool viaConnect : { false, true }) {
        SCOPED_TRACE(viaConnect ? "Connect" : "validate");
        showTrafficMonitor();
        state().QNServerPinnedAddress = peer->address();
        state().QNServerCertificatePin = otherPin;
        server::QNServerDialog& w = server::qnServerDialogInstance();
        if (viaConnect) {
            w.IPAddressTextField->setText(peer->address());
            w.ConnectWithQNSButton->push();
        } else {
            ASSERT_TRUE(server::doQNSCommand(server::kQNSValidate, peer->address(), false));
        }
        ASSERT_TRUE(waitForAnswer());
        // The user's Connect is told in the window; the validate nobody
        // waits on in the activity log.
        const QString refused = QStringLiteral("QN Server certificate changed: connection refused");
        if (viaConnect) {
            EXPECT_EQ(w.StatusLabel->text(), QStringLiteral("Status: ") + refused);
        } else {
            EXPECT_EQ(w.StatusLabel->text(), "Status:");
            EXPECT_EQ(neighbours->activityLog.filter(refused),
                      QStringList { QStringLiteral("QNServer: ") + refused + QStringLiteral(" (QNServerValidate)") });
        }
        EXPECT_TRUE(trafficLines().last().contains(fw::certificateFingerprint(peerCertificateDigest())))
            << trafficLines().last().toStdString();
        EXPECT_TRUE(testenv::fakeMessageBox().shown.empty());
        EXPECT_TRUE(newRequests().isEmpty());
        EXPECT_EQ(state().QNServerCertificatePin, otherPin);
    }

    state().QNServerPinnedAddress = QStringLiteral("127.0.0.2:%1").arg(peer->port());
    ASSERT_TRUE(server::doQNSCommand(server::kQNSValidate, peer->address(), false));
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(newRequests().size(), 1) << trafficLines().join('|').toStdString();
}

TEST_F(LoopbackTest, Status404WithError4RejectsTheAddress)
{
    fault({ { "status404", true }, { "count", 1 } });
    showTrafficMonitor();
    server::QNServerDialog& w = server::qnServerDialogInstance();
    w.IPAddressTextField->setText(peer->address());
    w.ConnectWithQNSButton->push();
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(w.StatusLabel->text(), "Status: Your IP address rejected by QN Server");
    EXPECT_TRUE(w.ConnectProgressWheel->isHidden());
    EXPECT_FALSE(w.RegisterWithQNSButton->isEnabled());
    EXPECT_EQ(server::qnServerChannel().QNServerTimeoutTimer().mode(), fw::Timer::Off);
    EXPECT_EQ(trafficLines().mid(trafficLines().size() - 2),
              (QStringList { "QNServerTimeoutTimer cleared on QNServerValidate",
                             "Your IP address rejected by QN Server (QNServerValidate)" }));
    EXPECT_EQ(neighbours->activityLog,
              QStringList { "QNServer: Your IP address rejected by QN Server (QNServerValidate)" });
    // The Connect ended with its answer.
    EXPECT_FALSE(server::isQNServerConnectPending());
}

// Pages that carry no reply, or one that cannot be opened: the request is
// over, and the window says that its answer could not be read.
TEST_F(LoopbackTest, PagesWithoutAnOpenableReply)
{
    struct Case {
        QJsonObject rule;
        const char* status;
    };
    // clang-format off
    const Case cases[] = {
        { { { "markers", "omit" } }, "Status: QN Server command error" },
        { { { "markers", "omit_start" } }, "Status: QN Server command error" },
        { { { "markers", "omit_end" } }, "Status: QN Server command error" },
        { { { "markers", "swap" } }, "Status: QN Server command error" },
        { { { "markers", "empty" } }, "Status: QN Server command error" },
        { { { "wrong_key", true } }, "Status: QN Server command error" },
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(QJsonDocument(c.rule).toJson(QJsonDocument::Compact).toStdString());
        QJsonObject rule = c.rule;
        rule["count"] = 1;
        fault(rule);
        server::QNServerDialog& w = server::qnServerDialogInstance();
        w.IPAddressTextField->setText(peer->address());
        w.ConnectWithQNSButton->push();
        ASSERT_TRUE(waitForAnswer());
        EXPECT_EQ(w.StatusLabel->text(), c.status);
        EXPECT_TRUE(w.ConnectProgressWheel->isHidden());
        EXPECT_FALSE(w.RegisterWithQNSButton->isEnabled());
        // The answer ended the request, whatever it held: neither time-out
        // is left to send it again.
        EXPECT_EQ(server::qnServerChannel().QNServerTimeoutTimer().mode(), fw::Timer::Off);
        EXPECT_EQ(server::qnServerChannel().ImportTimeoutTimer().mode(), fw::Timer::Off);
        EXPECT_TRUE(testenv::fakeMessageBox().shown.empty());
    }
}

// A command nobody waits on, with the short time-out: when it passes, the
// socket is closed and the request is over, told in the activity log.
TEST_F(LoopbackTest, AShortTimeOutWithoutAResendEndsTheRequest)
{
    fault({ { "delay", 5 }, { "count", 1 } });
    showTrafficMonitor();
    ASSERT_TRUE(server::doQNSCommand(server::kQNSValidate, peer->address(), true));
    ASSERT_TRUE(testenv::waitUntil([&] { return newRequests().size() == 1; }));

    testenv::fakeTime().advance(server::kShortTimeoutMs);
    EXPECT_FALSE(server::qnServerChannel().QNServerSocket().isBusy());
    EXPECT_FALSE(state().isRequestInFlight);
    EXPECT_FALSE(server::isQNServerBusy());
    EXPECT_EQ(trafficLines(), (QStringList { "-------------- doQNSCommand( QNServerValidate ) --------------",
                                             "QN Server did not answer in time (QNServerValidate)" }));
    EXPECT_EQ(neighbours->activityLog, QStringList { "QNServer: QN Server did not answer in time (QNServerValidate)" });
    testenv::fakeTime().advance(server::kLongTimeoutMs);
    testenv::drainEvents();
    EXPECT_EQ(newRequests().size(), 1);
    EXPECT_EQ(neighbours->activityLog.size(), 1);
}

// The user's Connect is sent once more after its short time-out, to the
// address it went to (not the stored one), with the long time-out; when
// that passes too, the Connect is over and the window says so.
TEST_F(LoopbackTest, ConnectIsSentOnceMoreWhereItWentThenEndsByItsTimeOut)
{
    fault({ { "delay", 5 }, { "count", 2 } });
    showTrafficMonitor();
    state().QNServerIPAddress = QStringLiteral("127.0.0.1:9");
    server::QNServerDialog& w = server::qnServerDialogInstance();
    w.IPAddressTextField->setText(peer->address());
    w.ConnectWithQNSButton->push();
    ASSERT_TRUE(testenv::waitUntil([&] { return newRequests().size() == 1; }));

    testenv::fakeTime().advance(server::kShortTimeoutMs);
    EXPECT_EQ(server::qnServerChannel().QNServerTimeoutTimer().period(), server::kLongTimeoutMs);
    EXPECT_EQ(
        trafficLines(),
        (QStringList {
            "-------------- doQNSCommand( QNServerValidate ) --------------",
            "-------------- doQNSCommand( QNServerValidate ) --------------",
            "QNServerTimeoutTimer (QNServerValidate) - Timeout occurred on QNServerSocket ++++++++++++++++++++++" }));
    ASSERT_TRUE(testenv::waitUntil([&] { return newRequests().size() == 2; }));
    EXPECT_EQ(w.StatusLabel->text(), "Status: Attempting to connect to QN Server...");
    EXPECT_TRUE(server::isQNServerConnectPending());

    // The resent command times out too: the Connect is over.
    testenv::fakeTime().advance(server::kLongTimeoutMs);
    EXPECT_FALSE(server::qnServerChannel().QNServerSocket().isBusy());
    EXPECT_FALSE(server::isQNServerConnectPending());
    EXPECT_EQ(w.StatusLabel->text(), "Status: QN Server did not answer in time");
    EXPECT_TRUE(w.ConnectProgressWheel->isHidden());
    EXPECT_EQ(neighbours->activityLog, QStringList { "QNServer: QN Server did not answer in time (QNServerValidate)" });
    testenv::drainEvents();
    EXPECT_EQ(newRequests().size(), 2);
}

TEST_F(LoopbackTest, EmptyAnswersAreResentABoundedNumberOfTimes)
{
    fault({ { "http_status", 0 } });
    server::QNServerDialog& w = server::qnServerDialogInstance();
    ASSERT_TRUE(server::doQNSCommand(server::kQNSValidate, peer->address(), false));
    fw::Timer& resend = server::qnServerChannel().QNServerResendTimer();
    for (int repost = 1; repost <= server::kMaxEmptyAnswerReposts; ++repost) {
        SCOPED_TRACE(repost);
        ASSERT_TRUE(testenv::waitUntil([&] { return resend.mode() == fw::Timer::Single; }));
        // Only the resend: the request stays in flight with its time-outs.
        EXPECT_TRUE(state().isRequestInFlight);
        EXPECT_EQ(server::qnServerChannel().QNServerTimeoutTimer().mode(), fw::Timer::Single);
        testenv::fakeTime().advance(server::kResendDelayMs);
        EXPECT_EQ(resend.mode(), fw::Timer::Off);
    }
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(newRequests().size(), 1 + server::kMaxEmptyAnswerReposts);
    // A validate nobody waits on: told in the activity log, not in the
    // settings window.
    EXPECT_EQ(w.StatusLabel->text(), "Status:");
    EXPECT_EQ(server::qnServerChannel().QNServerTimeoutTimer().mode(), fw::Timer::Off);
    EXPECT_EQ(neighbours->activityLog, QStringList { "QNServer: QN Server is unreachable... (QNServerValidate)" });
}

// A reply naming another command is not the Connect's answer, but it ends
// the request all the same, and the window says the answer could not be
// read: its time-out is off, so the command is not sent again behind it.
TEST_F(LoopbackTest, AReplyNamingAnotherCommandStillEndsTheRequest)
{
    fault({ { "reply_command", "QNPing" }, { "count", 1 } });
    showTrafficMonitor();
    server::QNServerDialog& w = server::qnServerDialogInstance();
    w.IPAddressTextField->setText(peer->address());
    w.ConnectWithQNSButton->push();
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(trafficLines(), (QStringList { "-------------- doQNSCommand( QNServerValidate ) --------------",
                                             "******-------- QNSCmdReply( QNPing ) ---------******",
                                             "QN Server reply names another command (asked: QNServerValidate)",
                                             "QN Server command error (QNServerValidate)" }));
    EXPECT_EQ(w.StatusLabel->text(), "Status: QN Server command error");
    EXPECT_TRUE(w.ConnectProgressWheel->isHidden());
    EXPECT_EQ(server::qnServerChannel().QNServerTimeoutTimer().mode(), fw::Timer::Off);
    EXPECT_FALSE(server::isQNServerConnectPending());
    testenv::fakeTime().advance(server::kLongTimeoutMs);
    testenv::drainEvents();
    EXPECT_EQ(newRequests().size(), 1);
    EXPECT_FALSE(state().isRequestInFlight);
}

// A peer that closes without answering: the request ends, told as the
// job's end (its status line, the activity log, the monitor), and the
// queued job gives back its entry.
TEST_F(LoopbackTest, PeerClosingWithoutAnswerIsToldAsTheJobsEnd)
{
    // Every request (Qt tries a dropped request once more by itself).
    fault({ { "drop", true } });
    showTrafficMonitor();
    neighbours->queue = QStringList { "Import XXXQNServerSyncDownloadXXX", "Export XXXQNServerSyncUploadXXX" };
    server::QNServerDialog& w = server::qnServerDialogInstance();
    state().QNServerIPAddress = peer->address();
    ASSERT_TRUE(server::doQNSJobCommand(server::kQNSReadData,
                                        server::QNSJob { "XXXQNServerSyncDownloadXXX", "Import", "master",
                                                         QStringLiteral("Import XXXQNServerSyncDownloadXXX") }));
    ASSERT_TRUE(waitForAnswer());
    EXPECT_TRUE(trafficLines().contains("QN Server socket error: 102")) << trafficLines().join('\n').toStdString();
    EXPECT_EQ(w.StatusLabel->text(), "Status:");
    EXPECT_EQ(neighbours->failedJobs,
              QStringList {
                  "Import XXXQNServerSyncDownloadXXX: the QN Server closed the connection without answering" });
    EXPECT_EQ(neighbours->queue, QStringList { "Export XXXQNServerSyncUploadXXX" });
}
} // namespace
} // namespace servertest
