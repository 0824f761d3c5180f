// How the user's Connect ends, with two loopback central servers: the one
// this installation is registered with (and has synchronised with, from the
// queue) and the one whose address the user types. Whatever ends the
// Connect (its answer, its resend, its time-out, the certificate question,
// a busy channel, a later Connect, another account opened), the window
// never shows the stored server's details for the typed one, Register never
// stores them for it, and what the status line says is how the Connect
// ended.

#include <QFile>
#include <QJsonObject>
#include <QSslCertificate>
#include <QTcpServer>
#include <QThread>

#include <memory>

#include "distribution/job_list.h"
#include "framework/loop/dispatch.h"
#include "framework/net/tls.h"
#include "server/command_envelope.h"
#include "server/request_channel.h"
#include "server/server_state.h"
#include "server/settings_file.h"
#include "server/sync_jobs.h"
#include "server/ui/settings_dialog.h"
#include "server_test_support.h"
#include "store/store_state.h"
#include "support/fake_links.h"
#include "support/fake_time.h"
#include "support/service_records.h"
#include "support/ui/fakes_ui.h"
#include "transfer/import_hold.h"
#include "transfer/job_queue.h"
#include "transfer/job_socket.h"
#include "transfer/links.h"
#include "transfer/scheduler.h"
#include "transfer/server_links.h"
#include "transfer/transfer_state.h"

namespace servertest {
namespace {

using server::state;
using transfer::jobQueue;

// What a server says about itself in its validate answer.
struct ServerDetails {
    QString organisation;
    QString computerName;
    QString signature;
};

const ServerDetails kStored { QStringLiteral("Quendrel Test Organisation"), QStringLiteral("qns-loopback"),
                              QStringLiteral("5d41402abc4b2a76b9719d911017c592") };
const ServerDetails kTyped { QStringLiteral("Typed Server Organisation"), QStringLiteral("qns-typed"),
                             QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0") };

const QString kDownload = QStringLiteral("Import XXXQNServerSyncDownloadXXX");

enum class Ending {
    // The typed server answers at once.
    AnsweredAtOnce,
    // The typed server holds its first answer past the resend time.
    AnsweredAfterTheResendTime,
    // The typed server never answers; the stored server is asked for a
    // validate (the scheduler's or the unlock's) while the Connect waits.
    TimedOutWhileTheStoredServerIsAsked,
    // The typed server never answers; after the time-out the unlock sends
    // its validate to the stored server.
    TimedOutThenTheUnlocksValidate,
    // The typed server's certificate is new: the question is open when a
    // quarter step falls due with a download queued; then Trust.
    CertificateQuestionThenTrust,
    // The same question, open when a validate of the stored server goes out
    // all the same (the minute step's waits for the question now; this row
    // keeps any other sender to what the user was asked); then Trust.
    CertificateQuestionWhileAValidateGoesOut,
    // A queued download is out at the stored server when Connect is
    // pressed.
    PressedWhileAQueuedRequestIsOut,
    // Another account is opened while the typed server holds its answer.
    AccountSwitchedWhileItWaits,
    // The user first pressed Connect with the stored server's address, then,
    // while that server holds its answer, with the typed one: the stored
    // server's answer comes for the replaced Connect, then the typed one's.
    ReplacesAConnectToTheStoredServer,
    // Register is pressed while the typed server holds its answer.
    RegisterPressedWhileItWaits,
    // The field is edited to the stored server's address while the typed
    // server holds its first answer past the resend time.
    FieldEditedBeforeTheResend,
    // The typed server's first answer has come when the resend time passes,
    // before the program has read it.
    AnsweredAsTheResendTimePasses,
    // Connect pressed again while the typed server holds its answer.
    PressedTwice,
    // A third server's Connect, replaced by the typed one's while the third
    // holds its answer.
    ReplacesAConnectToAThirdServer,
    // The typed server's answer waits for an import, another account is
    // opened meanwhile and Connect pressed again: two answers from the same
    // address, the first for a request that is over.
    AnswerHeldAcrossAnAccountSwitch,
    // The program is locked while the typed server holds its answer, and
    // unlocked once it has come.
    LockedWhileItWaits,
};

struct ConnectEnding {
    const char* what;
    Ending ending;
    // The status line once the Connect has ended.
    const char* status;
    // The typed server's details are shown and Register stores them.
    bool connected;
    // Validate commands the typed server got.
    int typedValidates;
};

void PrintTo(const ConnectEnding& c, std::ostream* os)
{
    *os << c.what;
}

// The installation registered with the stored server and synchronised, and
// the typed server beside it.
class TwoServers : public LoopbackServerTest {
protected:
    static void SetUpTestSuite()
    {
        LoopbackServerTest::SetUpTestSuite();
        typed = new QnsPeer;
        if (!typed->start()) {
            delete typed;
            typed = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete typed;
        typed = nullptr;
        LoopbackServerTest::TearDownTestSuite();
    }

    void SetUp() override
    {
        LoopbackServerTest::SetUp();
        ASSERT_NE(typed, nullptr);
        typed->control({ { "reset", true },
                         { "forget_users", true },
                         { "organization", kTyped.organisation },
                         { "server_address", "127.0.0.1" },
                         { "computer_name", kTyped.computerName },
                         { "computer_signature", kTyped.signature },
                         { "sync_period", "2" } });
        typedBefore = int(typed->requests().size());
        // The typed server's certificate was trusted at an earlier Connect,
        // unless a row says not; the stored one verifies.
        state().QNServerPinnedAddress = typed->address();
        state().QNServerCertificatePin = pinOf(*typed);
        ASSERT_FALSE(state().QNServerCertificatePin.isEmpty());

        transfer::destroyJobChannel();
        transfer::resetState();
        distribution::resetJobs();
        server::links().jobs = std::make_shared<transfer::JobsForServer>();
        windows = std::make_shared<testenv::FakeJobWindows>();
        transfer::links().windows = windows;
        shell = std::make_shared<testenv::FakeTransferShell>();
        transfer::links().shell = shell;
        store::StoreState& s = store::state();
        s.UserNameAccount = QStringLiteral("Default");
        s.MasterPassword = QStringLiteral("master one");
        s.CategoryNameArray = { QStringLiteral("All"), QStringLiteral("Unsorted") };
        s.Services.append(testenv::plainService("Mail", "ann", "pw"));
        ASSERT_NO_FATAL_FAILURE(registeredAndSynchronised());
    }

    void TearDown() override
    {
        if (typed)
            letEverythingGo(typed);
        transfer::destroyJobChannel();
        transfer::resetState();
        distribution::resetJobs();
        store::resetState();
        LoopbackServerTest::TearDown();
    }

    // The installation is registered with the stored server, has been
    // validated at its unlock and has synchronised from the queue: its
    // download, then the upload the download queued.
    void registeredAndSynchronised()
    {
        server::ServerState& s = state();
        s.QNServerIPAddress = peer->address();
        s.QNServerOrganisation = kStored.organisation;
        s.QNServerComputerName = kStored.computerName;
        s.QNServerComputerSignature = kStored.signature;
        s.QNServerNextSyncPeriod = QStringLiteral("2");
        s.QNServerUserName = QStringLiteral("Ann");
        s.isQNServerMode = true;
        server::saveQNServerPrefs();
        ASSERT_FALSE(settingsFile().isEmpty());
        server::links().settingsWindow->showStoredSettings(s);
        server::addQNServerSyncJobs();
        ASSERT_TRUE(server::doQNSCommand(server::kQNSValidate, s.QNServerIPAddress, false));
        ASSERT_TRUE(waitForAnswer());
        ASSERT_TRUE(s.isQNServerValidated);
        jobQueue().DistributionJobQueue = { kDownload };
        for (int step = 0; step < 2; ++step) {
            quarterStep();
            ASSERT_TRUE(waitForAnswer());
        }
        ASSERT_TRUE(jobQueue().DistributionJobQueue.isEmpty());
        ASSERT_EQ(commandsAt(peer, 0), (QStringList { "QNServerValidate", "QNReadData", "QNWriteData" }));
        storedBefore = settingsFile();
        storedRequestsBefore = int(newRequests().size());
    }

    // The pin of a server's certificate, as the settings store it.
    static QString pinOf(const QnsPeer& server)
    {
        const QList<QSslCertificate> certs = QSslCertificate::fromPath(server.certPath(), QSsl::Pem);
        return certs.isEmpty() ? QString() : QString::fromLatin1(fw::certificateDigest(certs.first()).toHex());
    }

    // A queue step of the scheduler, as its timer runs it.
    static void quarterStep()
    {
        jobQueue().QuarterMinuteCounter = 1;
        fw::dispatch(QStringLiteral("MainWindow.QuarterMinuteTimer.Action"), transfer::quarterMinuteTimerAction);
    }

    QStringList commandsAt(QnsPeer* server, int from) const
    {
        QStringList commands;
        const QList<QJsonObject> all = server == typed ? typed->requests().mid(typedBefore) : newRequests();
        for (const QJsonObject& r : all.mid(from))
            commands.append(r["command"].toString());
        return commands;
    }
    // The server's rules gone, and each answer it holds let go (one
    // release each: a release with nothing held would let the next held
    // answer go at once).
    static void letEverythingGo(QnsPeer* server)
    {
        server->control({ { "reset", true } });
        for (int held = server->controlState()["held"].toInt(); held > 0; --held)
            server->control({ { "release", true } });
        testenv::waitUntil([&] { return server->controlState()["held"].toInt() == 0; });
    }
    bool untilHeld(QnsPeer* server, int held)
    {
        return testenv::waitUntil([&] { return server->controlState()["held"].toInt() == held; });
    }
    static QByteArray settingsFile() { return state().QNServerSettingsFile.readAll(); }
    static QStringList queued()
    {
        const fw::Array<QString>& q = jobQueue().DistributionJobQueue;
        return QStringList(q.begin(), q.end());
    }

    server::QNServerDialog& window() { return server::qnServerDialogInstance(); }
    void pressConnect()
    {
        window().IPAddressTextField->setText(typed->address());
        window().ConnectWithQNSButton->push();
    }
    // Connect, and the typed server holds that many of its validate answers
    // (0: every one), the first of them held now.
    void pressConnectWhileTheTypedServerHolds(int answers)
    {
        QJsonObject rule { { "hold", true }, { "command", "QNServerValidate" } };
        if (answers > 0)
            rule["count"] = answers;
        typed->control(rule);
        pressConnect();
        ASSERT_TRUE(untilHeld(typed, 1));
    }
    // The server details the window shows.
    ServerDetails shown()
    {
        return { window().OrganizationLabel->text(), window().ServerNameLabel->text(),
                 window().ServerSignatureLabel->text() };
    }
    static bool same(const ServerDetails& a, const ServerDetails& b)
    {
        return a.organisation == b.organisation && a.computerName == b.computerName && a.signature == b.signature;
    }
    static ServerDetails storedDetails()
    {
        const server::ServerState& s = state();
        return { s.QNServerOrganisation, s.QNServerComputerName, s.QNServerComputerSignature };
    }

    std::shared_ptr<testenv::FakeJobWindows> windows;
    std::shared_ptr<testenv::FakeTransferShell> shell;
    QByteArray storedBefore;
    int storedRequestsBefore = 0;
    int typedBefore = 0;
    static QnsPeer* typed;
};

QnsPeer* TwoServers::typed = nullptr;

class ConnectEndings : public TwoServers, public ::testing::WithParamInterface<ConnectEnding> {};

const char* const kDisplayed = "Status: QN Server details retrieved and displayed";
const char* const kNoAnswer = "Status: QN Server did not answer in time";
const char* const kBusy = "Status: QN Server is busy with another request; try again in a moment";

TEST_P(ConnectEndings, TheTypedServerIsShownAndRegisteredOnlyByItsOwnAnswer)
{
    const ConnectEnding& c = GetParam();
    const QString download = kDownload;
    switch (c.ending) {
    case Ending::AnsweredAtOnce:
        pressConnect();
        ASSERT_TRUE(waitForAnswer());
        break;
    case Ending::AnsweredAfterTheResendTime:
        ASSERT_NO_FATAL_FAILURE(pressConnectWhileTheTypedServerHolds(1));
        testenv::fakeTime().advance(server::kShortTimeoutMs);
        ASSERT_TRUE(waitForAnswer());
        // The first send's answer comes now, for a request that is over.
        typed->control({ { "release", true } });
        testenv::waitUntil([] { return false; }, 300);
        break;
    case Ending::TimedOutWhileTheStoredServerIsAsked:
        ASSERT_NO_FATAL_FAILURE(pressConnectWhileTheTypedServerHolds(0));
        testenv::fakeTime().advance(server::kShortTimeoutMs);
        // The unlock's (or the scheduler's) validate of the stored server,
        // whenever the channel takes it.
        server::doQNSCommand(server::kQNSValidate, state().QNServerIPAddress, false);
        testenv::waitUntil([] { return false; }, 300);
        testenv::fakeTime().advance(server::kLongTimeoutMs);
        testenv::waitUntil([] { return false; }, 300);
        break;
    case Ending::TimedOutThenTheUnlocksValidate:
        ASSERT_NO_FATAL_FAILURE(pressConnectWhileTheTypedServerHolds(0));
        testenv::fakeTime().advance(server::kShortTimeoutMs);
        testenv::waitUntil([] { return false; }, 300);
        testenv::fakeTime().advance(server::kLongTimeoutMs);
        testenv::fakeTime().advance(server::kLongTimeoutMs);
        ASSERT_TRUE(server::doQNSCommand(server::kQNSValidate, state().QNServerIPAddress, false));
        ASSERT_TRUE(waitForAnswer());
        break;
    case Ending::CertificateQuestionThenTrust: {
        // The typed server's certificate is new to this installation.
        state().QNServerPinnedAddress.clear();
        state().QNServerCertificatePin.clear();
        jobQueue().DistributionJobQueue = { download };
        bool heldOff = false;
        testenv::fakeMessageBox().whileOpen = [&](const fw::MessageBoxRequest&) {
            quarterStep();
            heldOff = !state().isRequestInFlight && commandsAt(peer, storedRequestsBefore).isEmpty();
        };
        testenv::fakeMessageBox().answer(1);
        pressConnect();
        ASSERT_TRUE(testenv::waitUntil([] { return !testenv::fakeMessageBox().shown.empty(); }));
        ASSERT_TRUE(waitForAnswer());
        EXPECT_TRUE(heldOff) << "a queued request went out while the question was open";
        EXPECT_EQ(queued(), QStringList { download });
        break;
    }
    case Ending::CertificateQuestionWhileAValidateGoesOut: {
        state().QNServerPinnedAddress.clear();
        state().QNServerCertificatePin.clear();
        testenv::fakeMessageBox().whileOpen = [&](const fw::MessageBoxRequest&) {
            EXPECT_TRUE(server::doQNSCommand(server::kQNSValidate, state().QNServerIPAddress, false));
        };
        testenv::fakeMessageBox().answer(1);
        pressConnect();
        ASSERT_TRUE(testenv::waitUntil([] { return !testenv::fakeMessageBox().shown.empty(); }));
        ASSERT_TRUE(waitForAnswer());
        EXPECT_FALSE(server::isQNServerConnectPending());
        EXPECT_EQ(commandsAt(peer, storedRequestsBefore), QStringList { "QNServerValidate" });
        // Trusted, the pin is kept; nothing else of the typed server is.
        EXPECT_EQ(state().QNServerPinnedAddress, typed->address());
        storedBefore = settingsFile();
        break;
    }
    case Ending::PressedWhileAQueuedRequestIsOut:
        peer->control({ { "hold", true }, { "command", "QNReadData" }, { "count", 1 } });
        jobQueue().DistributionJobQueue = { download };
        quarterStep();
        ASSERT_TRUE(untilHeld(peer, 1));
        pressConnect();
        EXPECT_TRUE(window().ConnectProgressWheel->isHidden());
        peer->control({ { "release", true } });
        ASSERT_TRUE(waitForAnswer());
        // A validate of the stored server afterwards is not the Connect's.
        ASSERT_TRUE(server::doQNSCommand(server::kQNSValidate, state().QNServerIPAddress, false));
        ASSERT_TRUE(waitForAnswer());
        break;
    case Ending::AccountSwitchedWhileItWaits:
        ASSERT_NO_FATAL_FAILURE(pressConnectWhileTheTypedServerHolds(1));
        transfer::stopQueuedWork();
        typed->control({ { "release", true } });
        testenv::waitUntil([] { return false; }, 300);
        testenv::fakeTime().advance(server::kLongTimeoutMs);
        break;
    case Ending::ReplacesAConnectToTheStoredServer:
        peer->control({ { "hold", true }, { "command", "QNServerValidate" }, { "count", 1 } });
        window().IPAddressTextField->setText(peer->address());
        window().ConnectWithQNSButton->push();
        ASSERT_TRUE(untilHeld(peer, 1));
        ASSERT_NO_FATAL_FAILURE(pressConnectWhileTheTypedServerHolds(1));
        peer->control({ { "release", true } });
        testenv::waitUntil([] { return false; }, 300);
        typed->control({ { "release", true } });
        ASSERT_TRUE(waitForAnswer());
        break;
    case Ending::FieldEditedBeforeTheResend: {
        showTrafficMonitor();
        ASSERT_NO_FATAL_FAILURE(pressConnectWhileTheTypedServerHolds(1));
        window().IPAddressTextField->setText(peer->address());
        testenv::fakeTime().advance(server::kShortTimeoutMs);
        ASSERT_TRUE(waitForAnswer());
        EXPECT_TRUE(commandsAt(peer, storedRequestsBefore).isEmpty()) << "the resend went to the edited address";
        // Register takes the typed server's details to the typed address
        // alone.
        window().IPAddressTextField->setText(QStringLiteral("127.0.0.1:1"));
        window().RegisterWithQNSButton->push();
        EXPECT_EQ(window().StatusLabel->text(), "Status: Connect to this QN Server before registering");
        EXPECT_TRUE(window().RegisterProgressWheel->isHidden());
        window().setStatusLabel(QStringLiteral("QN Server details retrieved and displayed"));
        window().IPAddressTextField->setText(typed->address());
        break;
    }
    case Ending::AnsweredAsTheResendTimePasses: {
        // The typed server answers half a second after the first send; the
        // program reads nothing meanwhile, so that answer has come when the
        // resend time passes, and is read only after the resend went out.
        typed->control({ { "delay", 0.5 }, { "command", "QNServerValidate" }, { "count", 1 } });
        pressConnect();
        ASSERT_TRUE(testenv::waitUntil([&] { return commandsAt(typed, 0).size() == 1; }));
        QThread::msleep(800);
        testenv::fakeTime().advance(server::kShortTimeoutMs);
        ASSERT_TRUE(waitForAnswer());
        break;
    }
    case Ending::PressedTwice:
        showTrafficMonitor();
        ASSERT_NO_FATAL_FAILURE(pressConnectWhileTheTypedServerHolds(1));
        window().ConnectWithQNSButton->push();
        ASSERT_TRUE(waitForAnswer());
        typed->control({ { "release", true } });
        testenv::waitUntil([] { return false; }, 300);
        EXPECT_EQ(trafficLines().filter(QStringLiteral("QNSCmdReply( QNServerValidate )")).size(), 1)
            << trafficLines().join('\n').toStdString();
        break;
    case Ending::ReplacesAConnectToAThirdServer: {
        QnsPeer third;
        ASSERT_TRUE(third.start());
        third.control({ { "organization", "Third Server Organisation" },
                        { "computer_name", "qns-third" },
                        { "hold", true },
                        { "command", "QNServerValidate" },
                        { "count", 1 } });
        state().QNServerPinnedAddress = third.address();
        state().QNServerCertificatePin = pinOf(third);
        window().IPAddressTextField->setText(third.address());
        window().ConnectWithQNSButton->push();
        ASSERT_TRUE(untilHeld(&third, 1));
        state().QNServerPinnedAddress = typed->address();
        state().QNServerCertificatePin = pinOf(*typed);
        pressConnect();
        ASSERT_TRUE(waitForAnswer());
        third.control({ { "release", true } });
        testenv::waitUntil([] { return false; }, 300);
        EXPECT_EQ(window().OrganizationLabel->text(), kTyped.organisation);
        // Nothing of the replaced Connect is registered at its address.
        window().IPAddressTextField->setText(third.address());
        window().RegisterWithQNSButton->push();
        EXPECT_EQ(window().StatusLabel->text(), "Status: Connect to this QN Server before registering");
        EXPECT_FALSE(state().isRequestInFlight);
        window().setStatusLabel(QStringLiteral("QN Server details retrieved and displayed"));
        window().IPAddressTextField->setText(typed->address());
        break;
    }
    case Ending::AnswerHeldAcrossAnAccountSwitch: {
        {
            const transfer::ImportHold hold;
            pressConnect();
            ASSERT_TRUE(testenv::waitUntil([] { return server::qnServerChannel().request().answered; }));
            transfer::stopQueuedWork();
            pressConnect();
            ASSERT_TRUE(testenv::waitUntil([] { return server::qnServerChannel().request().answered; }));
            EXPECT_EQ(window().StatusLabel->text(), "Status: Attempting to connect to QN Server...");
        }
        ASSERT_TRUE(waitForAnswer());
        break;
    }
    case Ending::LockedWhileItWaits:
        ASSERT_NO_FATAL_FAILURE(pressConnectWhileTheTypedServerHolds(1));
        // Locked: the unlock window holds the scheduler off. The answer
        // comes while locked; then the unlock sends its validate.
        transfer::state().isModalDialogOpen = true;
        jobQueue().DistributionJobQueue = { download };
        quarterStep();
        typed->control({ { "release", true } });
        ASSERT_TRUE(waitForAnswer());
        transfer::state().isModalDialogOpen = false;
        EXPECT_TRUE(server::doQNSCommand(server::kQNSValidate, state().QNServerIPAddress, false));
        ASSERT_TRUE(waitForAnswer());
        EXPECT_EQ(commandsAt(peer, storedRequestsBefore), QStringList { "QNServerValidate" });
        break;
    case Ending::RegisterPressedWhileItWaits:
        ASSERT_NO_FATAL_FAILURE(pressConnectWhileTheTypedServerHolds(1));
        window().RegisterWithQNSButton->setEnabled(true);
        window().RegisterWithQNSButton->push();
        EXPECT_EQ(window().StatusLabel->text(), QString::fromLatin1(kBusy));
        EXPECT_TRUE(window().RegisterProgressWheel->isHidden());
        typed->control({ { "release", true } });
        ASSERT_TRUE(waitForAnswer());
        break;
    }

    SCOPED_TRACE(testing::Message() << "stored server got " << commandsAt(peer, 0).join(", ").toStdString()
                                    << "; typed server got " << commandsAt(typed, 0).join(", ").toStdString());
    EXPECT_EQ(window().StatusLabel->text(), QString::fromLatin1(c.status));
    EXPECT_TRUE(window().ConnectProgressWheel->isHidden());
    EXPECT_EQ(commandsAt(typed, 0).count(QStringLiteral("QNServerValidate")), c.typedValidates);
    // The details shown are the typed server's only when its answer came;
    // once a Connect to it has gone out, never the stored server's.
    if (c.connected) {
        EXPECT_TRUE(same(shown(), kTyped)) << shown().organisation.toStdString();
        EXPECT_TRUE(window().RegisterWithQNSButton->isEnabled());
    } else if (c.typedValidates > 0) {
        EXPECT_FALSE(same(shown(), kStored)) << shown().organisation.toStdString();
    }

    // Register with the typed address in the field: it stores the typed
    // server with its own details, or nothing at all.
    letEverythingGo(typed);
    window().RegisterWithQNSButton->push();
    waitForAnswer();
    testenv::fakeTime().advance(server::kShortTimeoutMs);
    testenv::waitUntil([] { return false; }, 200);
    if (c.connected) {
        EXPECT_EQ(window().StatusLabel->text(), "Status: New user details stored successfully");
        EXPECT_EQ(state().QNServerIPAddress, typed->address());
        EXPECT_TRUE(same(storedDetails(), kTyped)) << storedDetails().organisation.toStdString();
        EXPECT_NE(settingsFile(), storedBefore);
        // From then on the typed server's validate validates this
        // installation, so its sync jobs run.
        state().isQNServerValidated = false;
        ASSERT_TRUE(server::doQNSCommand(server::kQNSValidate, state().QNServerIPAddress, false));
        ASSERT_TRUE(waitForAnswer());
        EXPECT_TRUE(state().isQNServerValidated);
    } else {
        EXPECT_EQ(window().StatusLabel->text(), "Status: Connect to this QN Server before registering");
        EXPECT_EQ(state().QNServerIPAddress, peer->address());
        EXPECT_TRUE(same(storedDetails(), kStored)) << storedDetails().organisation.toStdString();
        EXPECT_EQ(settingsFile(), storedBefore);
        EXPECT_FALSE(commandsAt(typed, 0).contains(QStringLiteral("QNUserLogin")));
    }
    EXPECT_FALSE(server::isQNServerBusy());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Endings, ConnectEndings, ::testing::Values(
    ConnectEnding { "answered at once", Ending::AnsweredAtOnce, kDisplayed, true, 1 },
    ConnectEnding { "answered after the resend time", Ending::AnsweredAfterTheResendTime, kDisplayed, true, 2 },
    ConnectEnding { "timed out while the stored server is asked", Ending::TimedOutWhileTheStoredServerIsAsked,
                    kNoAnswer, false, 2 },
    ConnectEnding { "timed out, then the unlock's validate", Ending::TimedOutThenTheUnlocksValidate, kNoAnswer,
                    false, 2 },
    ConnectEnding { "certificate question, then Trust", Ending::CertificateQuestionThenTrust, kDisplayed, true, 1 },
    ConnectEnding { "certificate question while a validate goes out, then Trust",
                    Ending::CertificateQuestionWhileAValidateGoesOut, kBusy, false, 0 },
    ConnectEnding { "pressed while a queued request is out", Ending::PressedWhileAQueuedRequestIsOut, kBusy, false,
                    0 },
    ConnectEnding { "account switched while it waits", Ending::AccountSwitchedWhileItWaits,
                    "Status: Request stopped: another account was opened", false, 1 },
    ConnectEnding { "replaces a Connect to the stored server", Ending::ReplacesAConnectToTheStoredServer, kDisplayed,
                    true, 1 },
    ConnectEnding { "Register pressed while it waits", Ending::RegisterPressedWhileItWaits, kDisplayed, true, 1 },
    ConnectEnding { "field edited before the resend", Ending::FieldEditedBeforeTheResend, kDisplayed, true, 2 },
    ConnectEnding { "answered as the resend time passes", Ending::AnsweredAsTheResendTimePasses, kDisplayed, true,
                    2 },
    ConnectEnding { "pressed twice", Ending::PressedTwice, kDisplayed, true, 2 },
    ConnectEnding { "replaces a Connect to a third server", Ending::ReplacesAConnectToAThirdServer, kDisplayed, true,
                    1 },
    ConnectEnding { "answer held across an account switch", Ending::AnswerHeldAcrossAnAccountSwitch, kDisplayed,
                    true, 2 },
    ConnectEnding { "locked while it waits", Ending::LockedWhileItWaits, kDisplayed, true, 1 }));
// clang-format on

// Another request ends while the window shows the typed server's details
// (the user's Connect answered, Register not pressed yet): the queue's
// download or the unlock's validate, to the stored server, which cannot be
// reached, refuses this computer or answers with a status that is not a
// success. Its end is told where it was asked for (the download's in the
// job's status line, both in the activity log), never in the window, whose
// status line still tells how the user's own Connect ended; Register then
// stores the typed server.
enum class OtherRequest { QueuedDownload, UnlocksValidate };
enum class StoredServer { Unreachable, RejectsThisComputer, AnswersAnotherStatus };

struct OtherEnd {
    const char* what;
    OtherRequest request;
    StoredServer does;
    // The download's status line; none for the validate, which nobody
    // waits on.
    const char* jobStatus;
    // The words of its line in the activity log.
    const char* logged;
};

void PrintTo(const OtherEnd& c, std::ostream* os)
{
    *os << c.what;
}

class OtherRequestEnds : public TwoServers, public ::testing::WithParamInterface<OtherEnd> {};

TEST_P(OtherRequestEnds, AreNotToldInTheWindowThatDidNotAsk)
{
    const OtherEnd& c = GetParam();
    pressConnect();
    ASSERT_TRUE(waitForAnswer());
    ASSERT_EQ(window().StatusLabel->text(), QString::fromLatin1(kDisplayed));
    windows->autoDistributionStatus.clear();
    shell->lines.clear();

    const QString command =
        c.request == OtherRequest::QueuedDownload ? QStringLiteral("QNReadData") : QStringLiteral("QNServerValidate");
    switch (c.does) {
    case StoredServer::Unreachable: {
        // The stored server is gone: nothing listens at its address.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        state().QNServerIPAddress = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
        break;
    }
    case StoredServer::RejectsThisComputer:
        peer->control({ { "status404", true }, { "command", command }, { "count", 1 } });
        break;
    case StoredServer::AnswersAnotherStatus:
        peer->control({ { "status", "ServerBusy" }, { "command", command }, { "count", 1 } });
        break;
    }
    if (c.request == OtherRequest::QueuedDownload) {
        jobQueue().DistributionJobQueue = { kDownload };
        quarterStep();
    } else {
        ASSERT_TRUE(server::doQNSCommand(server::kQNSValidate, state().QNServerIPAddress, false));
    }
    ASSERT_TRUE(testenv::waitUntil([] { return !server::isQNServerBusy(); }));
    testenv::drainEvents();

    EXPECT_EQ(window().StatusLabel->text(), QString::fromLatin1(kDisplayed));
    EXPECT_TRUE(same(shown(), kTyped)) << shown().organisation.toStdString();
    EXPECT_TRUE(window().RegisterWithQNSButton->isEnabled());
    if (c.jobStatus) {
        EXPECT_EQ(windows->autoDistributionStatus, QStringList { QString::fromLatin1(c.jobStatus) });
    }
    // Once in the activity log (its lines go to the monitor hidden).
    const QStringList logged = shell->lines.filter(QString::fromLatin1(c.logged));
    EXPECT_EQ(logged.size() - shell->shownLines.filter(QString::fromLatin1(c.logged)).size(), 1)
        << shell->lines.join('\n').toStdString();

    window().RegisterWithQNSButton->push();
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(window().StatusLabel->text(), "Status: New user details stored successfully");
    EXPECT_EQ(state().QNServerIPAddress, typed->address());
    EXPECT_TRUE(same(storedDetails(), kTyped)) << storedDetails().organisation.toStdString();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ends, OtherRequestEnds, ::testing::Values(
    OtherEnd { "the download finds the stored server unreachable", OtherRequest::QueuedDownload,
               StoredServer::Unreachable,
               "Error: Import under 'XXXQNServerSyncDownloadXXX' failed: the QN Server could not be reached",
               "the QN Server could not be reached" },
    OtherEnd { "the download is refused to this computer", OtherRequest::QueuedDownload,
               StoredServer::RejectsThisComputer,
               "Error: Import under 'XXXQNServerSyncDownloadXXX' failed: the QN Server rejected this computer's "
               "address", "rejected this computer's address" },
    OtherEnd { "the download is answered with another status", OtherRequest::QueuedDownload,
               StoredServer::AnswersAnotherStatus,
               "Error: Import under 'XXXQNServerSyncDownloadXXX' failed: the QN Server answered ServerBusy",
               "the QN Server answered ServerBusy" },
    OtherEnd { "the unlock's validate finds the stored server unreachable", OtherRequest::UnlocksValidate,
               StoredServer::Unreachable, nullptr, "QN Server is unreachable..." },
    OtherEnd { "the unlock's validate is refused to this computer", OtherRequest::UnlocksValidate,
               StoredServer::RejectsThisComputer, nullptr, "Your IP address rejected by QN Server" },
    OtherEnd { "the unlock's validate is answered with another status", OtherRequest::UnlocksValidate,
               StoredServer::AnswersAnotherStatus, nullptr, "QN Server reply: ServerBusy" }));
// clang-format on

} // namespace
} // namespace servertest
