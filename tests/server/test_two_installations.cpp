// Two installations of one user against the loopback central server, in
// one process: each has its own data folder with its data file and
// "QNServer.txt" on disk, and the program's own scheduler, job runner, job
// queue and distribution import carry the synchronisation on the fake
// clock. Switching installations saves the open one's data file, drops all
// module state and windows, and starts the other from its folder as a
// later start would.

#include <QJsonArray>
#include <QJsonObject>

#include "crypto/core_block.h"
#include "distribution/job_list.h"
#include "framework/text/encoding.h"
#include "framework/text/numbers.h"
#include "framework/time/clock.h"
#include "mainwindow/ui/main_window.h"
#include "server/command_envelope.h"
#include "server/request_channel.h"
#include "server/server_state.h"
#include "server/settings_file.h"
#include "server/sync_jobs.h"
#include "server/ui/settings_dialog.h"
#include "server_test_support.h"
#include "store/core_unlock.h"
#include "store/data_file.h"
#include "store/data_loader.h"
#include "store/data_text_writer.h"
#include "store/settings_dictionary.h"
#include "store/store_state.h"
#include "support/service_records.h"
#include "support/ui/fakes_ui.h"
#include "transfer/job_queue.h"
#include "transfer/scheduler.h"
#include "transfer/server_links.h"
#include "transfer/transfer_state.h"

namespace servertest {
namespace {

using server::state;

const QString kMaster = QStringLiteral("correct horse 7");

store::ServiceTable startingServices();

// One installation: its name and its data folder.
struct Installation {
    const char* name;
    std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>();

    fw::FolderItem folder() const { return fw::FolderItem(dir->path()); }
    fw::FolderItem dataFile() const { return folder().child(QStringLiteral("Prefs.txt")); }
};

class TwoInstallationsTest : public LoopbackServerTest {
protected:
    void SetUp() override
    {
        LoopbackServerTest::SetUp();
        // The program's own job engine in place of the recording one.
        server::links().jobs = transfer::jobsForServer();
        // A period of three minutes, so the scheduled download falls due
        // within a few minutes of the fake clock.
        peer->control({ { "sync_period", "0.05" } });
        ASSERT_TRUE(a.dir->isValid() && b.dir->isValid());
    }
    void TearDown() override
    {
        stopInstallation();
        LoopbackServerTest::TearDown();
    }

    // Everything of the running installation that lives in memory goes;
    // what is on disk stays.
    void stopInstallation()
    {
        testenv::destroyAllWindows();
        server::destroyQNServerChannel();
        transfer::destroyQuarterMinuteTimer();
        testenv::drainEvents();
        server::resetState();
        store::resetState();
        transfer::resetState();
        transfer::resetJobQueue();
        distribution::resetJobs();
    }

    // The module state of a first start in that folder, before the
    // central-server settings window: no data file yet.
    void firstStart(const Installation& in)
    {
        stopInstallation();
        neighbours->dataFolder = in.folder();
        neighbours->folderExisted = false;
        store::StoreState& s = store::state();
        s.PrefsFile = in.dataFile();
        s.InstallationID = QStringLiteral("3790000000-271828");
        s.EnableAutoDistribution = true;
        state().QNServerSettingsFile = in.folder().child(QStringLiteral("QNServer.txt"));
        server::configureQNServerSocket();
    }

    // A later start: the data file read and unlocked with the master
    // password, the central-server settings loaded, the two jobs in the
    // list and the scheduler running on the fake clock.
    void laterStart(const Installation& in, const QString& master = kMaster)
    {
        stopInstallation();
        neighbours->dataFolder = in.folder();
        neighbours->folderExisted = true;
        store::StoreState& s = store::state();
        s.PrefsFile = in.dataFile();
        store::loadMasterNameValuePairs(fw::markUtf8(store::readDataFile(in.dataFile())));
        store::loadServiceData(QString());
        ASSERT_TRUE(store::unlockCoreBlock(s.StoredCoreBlock, crypto::hashMasterPassword(master))) << in.name;
        state().QNServerSettingsFile = in.folder().child(QStringLiteral("QNServer.txt"));
        state().isQNServerMode = server::loadQNServerPrefs();
        ASSERT_TRUE(state().isQNServerMode) << in.name;
        server::configureQNServerSocket();
        server::addQNServerSyncJobs();
        startScheduler();
    }

    // A first installation registered, holding the starting services under
    // the master password, started later and its services uploaded.
    void firstInstallationUploads()
    {
        firstStart(a);
        ASSERT_NO_FATAL_FAILURE(registerInWindow());
        holdStartingServices(kMaster);
        ASSERT_NO_FATAL_FAILURE(laterStart(a));
        const int from = mark();
        ASSERT_TRUE(runClockUntil([&] { return commandsSince(from).contains("QNWriteData"); }));
        save();
    }

    // The services a user enters after the first start, saved.
    static void holdStartingServices(const QString& master)
    {
        store::state().MasterPassword = master;
        store::state().Services = startingServices();
        for (const char* category : { "Finance", "Work", "Web" })
            store::state().CategoryNameArray.append(QString::fromLatin1(category));
        save();
    }

    // The copy the peer holds for the (only) user.
    QString serverCopy() const
    {
        const QJsonObject copies = peer->controlState()["copies"].toObject();
        return copies.isEmpty() ? QString() : copies.begin()->toString();
    }

    static void startScheduler()
    {
        transfer::resyncQuarterMinuteTimer();
        transfer::quarterMinuteTimer().setMode(fw::Timer::Multiple);
    }

    // The user's save of the open installation's data file.
    static void save()
    {
        store::state().ServiceDataChanged = true;
        store::saveDataFile();
    }

    // The settings window's Register with the peer's address.
    void registerInWindow()
    {
        server::QNServerDialog& w = server::qnServerDialogInstance();
        w.DoneButton->setCaption(QStringLiteral("Quit"));
        w.IPAddressTextField->setText(peer->address());
        w.ConnectWithQNSButton->push();
        ASSERT_TRUE(waitForAnswer());
        w.UserNameTextField->setText(QStringLiteral("Jane Citizen"));
        w.RegisterWithQNSButton->push();
        ASSERT_TRUE(waitForAnswer());
    }

    // Runs the fake clock in the scheduler's half-second ticks until `done`
    // holds. Time stands still while a request is out: the real event loop
    // runs until it is answered, as a server that answers at once would.
    static bool runClockUntil(const std::function<bool()>& done, int64_t maxMs = 10 * 60 * 1000)
    {
        for (int64_t t = 0; t < maxMs; t += 500) {
            testenv::fakeTime().advance(500);
            if (state().isRequestInFlight && !testenv::waitUntil([] { return !state().isRequestInFlight; }))
                return false;
            if (done())
                return true;
        }
        return false;
    }

    // The commands that reached the peer since the mark, oldest first.
    QStringList commandsSince(int mark) const
    {
        QStringList out;
        for (const QJsonObject& r : peer->requests().mid(requestsBefore + mark))
            out.append(r["command"].toString());
        return out;
    }
    int mark() const { return int(peer->requests().size()) - requestsBefore; }
    // The same with the status each reply carried ("QNReadData ReadSuccess").
    QStringList repliesSince(int mark) const
    {
        QStringList out;
        for (const QJsonObject& r : peer->requests().mid(requestsBefore + mark))
            out.append(r["command"].toString() + u' ' + r["reply"].toObject()["status"].toString());
        return out;
    }
    static QStringList queue()
    {
        return QStringList(transfer::jobQueue().DistributionJobQueue.begin(),
                           transfer::jobQueue().DistributionJobQueue.end());
    }

    // Makes the server hold `copy` as the user's data, as another
    // installation's upload leaves it.
    void serverHolds(const QString& copy)
    {
        const QString login = peer->controlState()["users"].toArray().first().toString();
        peer->control({ { "users", QJsonObject { { login, QJsonObject { { "data", copy } } } } } });
    }

    // B, restored from A's copy, changes the mail service's password and
    // uploads; the server's copy is then A's again, B's upload kept aside.
    // Answers B's services, which A must end up holding.
    store::ServiceTable secondInstallationChanges(QString* copyOfB)
    {
        const QString copyOfA = serverCopy();
        firstStart(b);
        registerInWindow();
        runClockUntil([&] { return !state().isQNServerRestoreMode; }, 5000);
        laterStart(b);
        store::ServiceTable& t = store::state().Services;
        store::ServiceRecordClass& mail = t[t.indexOfName(u"Mailhost")];
        mail.ServicePassword = QStringLiteral("Ml-changed-by-B");
        mail.ServiceUpdateTime = fw::format(fw::now().totalSeconds(), u"#");
        const store::ServiceTable changed = t;
        save();
        const int from = mark();
        EXPECT_TRUE(runClockUntil([&] { return commandsSince(from).contains("QNWriteData"); }));
        save();
        *copyOfB = serverCopy();
        serverHolds(copyOfA);
        return changed;
    }

    Installation a { "A" };
    Installation b { "B" };
};

// The services in every field, with stamps well before the fake clock's
// "now" so that an edit made during the test is the newer one.
store::ServiceTable startingServices()
{
    store::ServiceTable t;
    t.append(testenv::serviceRecord("Bankline", "Username/Password", "jane.b", "Bk-7731xq", "PIN\tcard 4", "Finance",
                                    "Current/Joint", "bank.example.com", "3790000001", 4, "3790000100"));
    t.append(testenv::serviceRecord("Mailhost", "Username/Password", "jane.m", "Ml-4402zr", "IMAP only", "Work",
                                    "Email", "mail.example.org", "3790000002", 0, "0"));
    t.append(testenv::serviceRecord("Forum", "Username/Password", "jb", "Fo-1", "", "Web", "", "forum.example.net",
                                    "3790000003", 1, "3790000200"));
    return t;
}

void expectSameServices(const store::ServiceTable& got, const store::ServiceTable& want, const char* side)
{
    SCOPED_TRACE(side);
    ASSERT_EQ(got.count(), want.count());
    for (long i = 0; i < want.count(); ++i) {
        const long at = got.indexOfName(want.at(i).ServiceName);
        ASSERT_GE(at, 0) << want.at(i).ServiceName.toStdString();
        EXPECT_EQ(got.at(at), want.at(i));
    }
}

// The whole road: A registers and its scheduled download and upload put its
// services on the server; B registers on an empty folder and is restored
// from that copy; B edits one service, deletes another and uploads; A's next
// download merges the newer edit and the deletion mark. At the end both data
// files hold the same services in every field.
TEST_F(TwoInstallationsTest, AnEditAndADeletionTravelBetweenTwoInstallations)
{
    // --- A: first start, registration, the master password's save.
    firstStart(a);
    ASSERT_NO_FATAL_FAILURE(registerInWindow());
    ASSERT_EQ(commandsSince(0), (QStringList { "QNServerValidate", "QNUserLogin" }));
    holdStartingServices(kMaster);

    // --- A: a later start; the scheduler revalidates, then the download
    // falls due, finds no copy and the upload follows.
    ASSERT_NO_FATAL_FAILURE(laterStart(a));
    expectSameServices(store::state().Services, startingServices(), "A after its start");
    int from = mark();
    ASSERT_TRUE(runClockUntil([&] { return commandsSince(from).contains("QNWriteData"); }));
    EXPECT_EQ(commandsSince(from), (QStringList { "QNServerValidate", "QNReadData", "QNWriteData" }));
    EXPECT_TRUE(transfer::jobQueue().DistributionJobQueue.isEmpty());
    EXPECT_TRUE(neighbours->monitorLines.contains(
        QStringLiteral("QNServerSync - Uploaded synced data file to QN Server. Data synchronized successfully.")));
    save();

    // --- B: first start on a folder without a data file: the registration
    // is known, so the server's copy is read and becomes B's data file.
    firstStart(b);
    ASSERT_FALSE(b.dataFile().exists());
    ASSERT_NO_FATAL_FAILURE(registerInWindow());
    ASSERT_TRUE(state().isQNServerRestoreMode);
    server::QNServerDialog& w = server::qnServerDialogInstance();
    from = mark();
    ASSERT_TRUE(runClockUntil([&] { return !state().isQNServerRestoreMode; }, 5000));
    EXPECT_EQ(commandsSince(from), QStringList { "QNReadData" });
    EXPECT_EQ(w.StatusLabel->text(), "Status: User data restored from QN Server");
    EXPECT_EQ(w.DoneButton->caption(), "Done");
    EXPECT_TRUE(neighbours->folderExisted);

    // B's start reads the restored file with the same master password.
    ASSERT_NO_FATAL_FAILURE(laterStart(b));
    expectSameServices(store::state().Services, startingServices(), "B restored");

    // --- B: an edit and a deletion, saved; its next download finds nothing
    // newer and its upload carries both.
    store::ServiceTable expected = startingServices();
    const QString now = fw::format(fw::now().totalSeconds(), u"#");
    {
        store::ServiceTable& t = store::state().Services;
        store::ServiceRecordClass& mail = t[t.indexOfName(u"Mailhost")];
        mail.ServicePassword = QStringLiteral("Ml-new-9911");
        mail.ServiceNotes = QStringLiteral("IMAP and SMTP");
        mail.ServiceWebAddress = QStringLiteral("imap.example.org");
        mail.ServiceUpdateTime = now;
        expected[1] = mail;
        // A deletion as the main window's Remove writes it.
        store::ServiceRecordClass& forum = t[t.indexOfName(u"Forum")];
        forum.ServiceCategory = QStringLiteral("Deleted");
        forum.ServiceUsername = QStringLiteral("O");
        forum.ServicePassword = QStringLiteral("O");
        forum.ServiceNotes.clear();
        forum.ServiceWebAddress.clear();
        forum.ServiceUpdateTime = u'-' + now;
        expected[2] = forum;
        save();
    }
    from = mark();
    ASSERT_TRUE(runClockUntil([&] { return commandsSince(from).contains("QNWriteData"); }));
    EXPECT_EQ(commandsSince(from), (QStringList { "QNServerValidate", "QNReadData", "QNWriteData" }));
    expectSameServices(store::state().Services, expected, "B after its upload");
    save();

    // --- A again: its next scheduled download merges B's edit and deletion.
    ASSERT_NO_FATAL_FAILURE(laterStart(a));
    expectSameServices(store::state().Services, startingServices(), "A before its download");
    from = mark();
    ASSERT_TRUE(runClockUntil([&] { return commandsSince(from).contains("QNReadData"); }));
    expectSameServices(store::state().Services, expected, "A after its download");
    // The merge queues A's upload, which runs at the next queue step.
    ASSERT_TRUE(runClockUntil([&] { return commandsSince(from).contains("QNWriteData"); }, 30000));
    save();

    // Both data files, read afresh, hold the same services in every field.
    for (const Installation* in : { &a, &b }) {
        SCOPED_TRACE(in->name);
        ASSERT_NO_FATAL_FAILURE(laterStart(*in));
        expectSameServices(store::state().Services, expected, in->name);
    }
}

// A second installation that registers while the server holds no copy yet
// has nothing to restore: it starts empty, and a copy that reaches the
// server later merges into its services like any download, with the
// upload after it, rather than being written over its data file.
TEST_F(TwoInstallationsTest, ASecondInstallationRegisteredBeforeAnyCopyMergesLaterCopies)
{
    ASSERT_NO_FATAL_FAILURE(firstInstallationUploads());
    const QString copyOfA = serverCopy();
    ASSERT_FALSE(copyOfA.isEmpty());
    // The server as it was before A's upload: the user known, no copy.
    const QString login = peer->controlState()["users"].toArray().first().toString();
    peer->control({ { "forget_users", true } });
    peer->control({ { "users", QJsonObject { { login, QJsonObject { { "registered", true } } } } } });

    firstStart(b);
    ASSERT_NO_FATAL_FAILURE(registerInWindow());
    const int from = mark();
    ASSERT_TRUE(runClockUntil([&] { return commandsSince(from).contains("QNReadData"); }, 5000));
    server::QNServerDialog& w = server::qnServerDialogInstance();
    EXPECT_EQ(w.StatusLabel->text(), "Status: User details updated successfully");
    EXPECT_EQ(w.DoneButton->caption(), "Done");
    EXPECT_FALSE(state().isQNServerRestoreMode);
    EXPECT_FALSE(b.dataFile().exists());

    // The same run goes on: the new user's master password and one
    // service of its own, then the scheduler, while A's copy reaches the
    // server.
    store::state().MasterPassword = kMaster;
    store::state().Services.append(testenv::serviceRecord("Local", "Username/Password", "me", "Lo-1", "", "Unsorted",
                                                          "", "", "3790000009", 0, "0"));
    save();
    peer->control({ { "users", QJsonObject { { login, QJsonObject { { "data", copyOfA } } } } } });
    state().isQNServerMode = true;
    server::addQNServerSyncJobs();
    startScheduler();
    const int sync = mark();
    ASSERT_TRUE(runClockUntil([&] { return commandsSince(sync).contains("QNWriteData"); }));

    store::ServiceTable expected = startingServices();
    expected.append(store::state().Services.at(store::state().Services.indexOfName(u"Local")));
    expectSameServices(store::state().Services, expected, "B after the download");
    // The data file on disk still holds B's own service: no download wrote
    // the server's copy over it.
    ASSERT_NO_FATAL_FAILURE(laterStart(b));
    EXPECT_GE(store::state().Services.indexOfName(u"Local"), 0);
}

// A download whose copy was made under another master password imports
// nothing and still queues the upload: this installation's data then
// replaces the server's copy, and the other installation's next download
// meets the same mismatch the other way round. Neither side gets the
// other's services; the user is told only through the activity monitor's
// lines and the activity log.
TEST_F(TwoInstallationsTest, AMasterPasswordMismatchImportsNothingAndStillUploads)
{
    ASSERT_NO_FATAL_FAILURE(firstInstallationUploads());
    const QString copyOfA = serverCopy();

    // B was set up on its own with another master password, then
    // registers the same user: it has a data file, so nothing is restored.
    const QString otherMaster = QStringLiteral("another password 2");
    firstStart(b);
    store::state().MasterPassword = otherMaster;
    store::state().Services.append(testenv::serviceRecord("Local", "Username/Password", "me", "Lo-1", "", "Unsorted",
                                                          "", "", "3790000009", 0, "0"));
    save();
    neighbours->folderExisted = true;
    ASSERT_NO_FATAL_FAILURE(registerInWindow());
    ASSERT_FALSE(state().isQNServerRestoreMode);
    const store::ServiceTable ownServices = store::state().Services;

    ASSERT_NO_FATAL_FAILURE(laterStart(b, otherMaster));
    int from = mark();
    ASSERT_TRUE(runClockUntil([&] { return commandsSince(from).contains("QNWriteData"); }));
    EXPECT_EQ(repliesSince(from), (QStringList { "QNServerValidate ValidateSuccess", "QNReadData ReadSuccess",
                                                 "QNWriteData WriteSuccess" }));
    expectSameServices(store::state().Services, ownServices, "B imports nothing");
    EXPECT_TRUE(neighbours->monitorLines.contains(
        QStringLiteral("QNServerSync - 'Master Password' incorrect for data file. No data imported.")))
        << neighbours->monitorLines.join('\n').toStdString();
    EXPECT_NE(serverCopy(), copyOfA);
    save();

    // A's next download: the copy is B's now.
    ASSERT_NO_FATAL_FAILURE(laterStart(a));
    from = mark();
    ASSERT_TRUE(runClockUntil([&] { return commandsSince(from).contains("QNWriteData"); }));
    expectSameServices(store::state().Services, startingServices(), "A imports nothing");
    EXPECT_TRUE(neighbours->monitorLines.contains(
        QStringLiteral("QNServerSync - 'Master Password' incorrect for data file. No data imported.")));
}

// A user's own central-server command while a job of the queue waits: the
// validate of the unlock while a download that fell due during the lock
// waits, "Get Latest News..." and Connect while the upload after a download
// waits. The command carries no queue entry and its reply takes none, so the
// job waiting still runs: B's change arrives, and the upload follows.
enum class UserCommand { UnlockValidate, News, Connect };

struct WaitingJobCase {
    const char* what;
    UserCommand command;
};

void PrintTo(const WaitingJobCase& c, std::ostream* os)
{
    *os << c.what;
}

class WaitingJob : public TwoInstallationsTest, public ::testing::WithParamInterface<WaitingJobCase> {};

TEST_P(WaitingJob, AUserCommandLeavesTheWaitingJobItsEntry)
{
    const WaitingJobCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(firstInstallationUploads());
    QString copyOfB;
    const store::ServiceTable changedByB = secondInstallationChanges(&copyOfB);
    ASSERT_FALSE(HasFailure());

    // A starts again and synchronises once from the queue (its copy is
    // the server's): its jobs have run from the queue before.
    ASSERT_NO_FATAL_FAILURE(laterStart(a));
    int from = mark();
    ASSERT_TRUE(runClockUntil([&] { return commandsSince(from).contains("QNWriteData"); }));
    serverHolds(copyOfB);

    const QString download = QStringLiteral("Import XXXQNServerSyncDownloadXXX");
    const QString upload = QStringLiteral("Export XXXQNServerSyncUploadXXX");
    from = mark();
    if (c.command == UserCommand::UnlockValidate) {
        // Locked, with a modal window over the unlock window (the recovery
        // questions): the download that falls due waits in the queue.
        transfer::state().isModalDialogOpen = true;
        ASSERT_TRUE(runClockUntil([&] { return queue() == QStringList { download }; }));
        testenv::fakeTime().advance(60000);
        EXPECT_EQ(queue(), QStringList { download });
        EXPECT_TRUE(commandsSince(from).isEmpty());
        // The unlock: the window goes, its validate is sent and answered
        // first.
        transfer::state().isModalDialogOpen = false;
        ASSERT_TRUE(server::doQNSCommand(server::kQNSValidate, state().QNServerIPAddress, false));
    } else {
        // The download has merged B's change and queued the upload.
        ASSERT_TRUE(runClockUntil([&] { return queue() == QStringList { upload } && !state().isRequestInFlight; }));
        expectSameServices(store::state().Services, changedByB, "A after its download");
        if (c.command == UserCommand::News) {
            mainwindow::mainWindowInstance().HelpNews_Action();
        } else {
            server::QNServerDialog& w = server::qnServerDialogInstance();
            w.IPAddressTextField->setText(peer->address());
            w.ConnectWithQNSButton->push();
        }
    }
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(queue(), QStringList { c.command == UserCommand::UnlockValidate ? download : upload });

    // The job that waited runs at the next queue step, and the upload after
    // the download.
    ASSERT_TRUE(runClockUntil([&] { return commandsSince(from).contains("QNWriteData"); }, 60000))
        << repliesSince(from).join(", ").toStdString();
    const QStringList expected = c.command == UserCommand::UnlockValidate
                                     ? QStringList { "QNServerValidate", "QNReadData", "QNWriteData" }
                                     : QStringList { "QNReadData", "QNServerValidate", "QNWriteData" };
    EXPECT_EQ(commandsSince(from), expected);
    expectSameServices(store::state().Services, changedByB, "A after its sync");
    EXPECT_TRUE(queue().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Commands, WaitingJob,
                         ::testing::Values(WaitingJobCase { "unlock", UserCommand::UnlockValidate },
                                           WaitingJobCase { "news", UserCommand::News },
                                           WaitingJobCase { "connect", UserCommand::Connect }));

struct FaultCase {
    const char* what;
    QJsonObject rule;
    // The fault holds the reply back once: the clock runs past the
    // time-outs while the request is out. Other faults hold for every
    // download until the next synchronisation.
    bool pastTimeOut;
    // What reached the server until the queue was empty, with the status
    // of each reply.
    QStringList sent;
    // The network layer sends a dropped request again by itself, as often
    // as it sees fit: repeats count once.
    bool repeatsByNetwork = false;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.what;
}

class RoadFaults : public TwoInstallationsTest, public ::testing::WithParamInterface<FaultCase> {};

// A fault on the download at the head of the queue: the download's request
// ends, its entry leaves the queue once (a server that keeps failing is not
// asked again and again), the upload behind it runs, nothing held here is
// lost, and the next synchronisation goes through.
TEST_P(RoadFaults, TheQueueRunsOnAndTheNextSyncSucceeds)
{
    const FaultCase& c = GetParam();
    peer->control({ { "sync_period", "2" } });
    firstStart(a);
    ASSERT_NO_FATAL_FAILURE(registerInWindow());
    holdStartingServices(kMaster);
    ASSERT_NO_FATAL_FAILURE(laterStart(a));
    ASSERT_TRUE(runClockUntil([] { return state().isQNServerValidated; }));

    QJsonObject rule = c.rule;
    rule["command"] = "QNReadData";
    // Held past the time-out of the request and of its resend.
    if (c.pastTimeOut)
        rule["count"] = 2;
    peer->control(rule);
    transfer::appendJobQueueEntry(QStringLiteral("Import XXXQNServerSyncDownloadXXX"));
    transfer::appendJobQueueEntry(QStringLiteral("Export XXXQNServerSyncUploadXXX"));
    const int from = mark();
    if (c.pastTimeOut) {
        // The download goes out at the next queue step; its reply is held
        // back while the clock runs past both of its time-outs.
        ASSERT_TRUE(testenv::fakeTime().advanceUntil([] { return state().isRequestInFlight; }, 30000, 500));
        ASSERT_TRUE(testenv::waitUntil([&] { return !commandsSince(from).isEmpty(); }));
        testenv::fakeTime().advance(server::kLongTimeoutMs);
        ASSERT_TRUE(testenv::waitUntil([&] { return commandsSince(from).size() == 2; }));
        testenv::fakeTime().advance(server::kLongTimeoutMs);
    }
    ASSERT_TRUE(runClockUntil([&] { return queue().isEmpty() && !state().isRequestInFlight; }, 5 * 60 * 1000))
        << repliesSince(from).join(", ").toStdString() << " / queue " << queue().join(", ").toStdString();
    QStringList sent = repliesSince(from);
    if (c.repeatsByNetwork)
        sent.removeDuplicates();
    EXPECT_EQ(sent, c.sent);
    expectSameServices(store::state().Services, startingServices(), "after the fault");

    // The next synchronisation: the server's copy comes back and merges.
    peer->control({ { "reset", true } });
    const int next = mark();
    transfer::appendJobQueueEntry(QStringLiteral("Import XXXQNServerSyncDownloadXXX"));
    ASSERT_TRUE(runClockUntil([&] { return queue().isEmpty() && commandsSince(next).contains("QNWriteData"); }));
    EXPECT_EQ(repliesSince(next), (QStringList { "QNReadData ReadSuccess", "QNWriteData WriteSuccess" }));
    expectSameServices(store::state().Services, startingServices(), "after the next sync");
    EXPECT_FALSE(state().isRequestInFlight);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Faults, RoadFaults, ::testing::Values(
    // Sent once more where it went, then settled by the resend's time-out:
    // the late answers go nowhere; the upload behind it runs.
    FaultCase { "reply past the time-out", { { "delay", 6 } }, true,
                { "QNReadData ReadSuccess", "QNReadData ReadSuccess", "QNWriteData WriteSuccess" } },
    FaultCase { "404", { { "status404", true } }, false,
                { "QNReadData Error 4", "QNWriteData WriteSuccess" } },
    FaultCase { "envelope under another key", { { "wrong_key", true } }, false,
                { "QNReadData ReadSuccess", "QNWriteData WriteSuccess" } },
    FaultCase { "page without the markers", { { "markers", "omit" } }, false,
                { "QNReadData ReadSuccess", "QNWriteData WriteSuccess" } },
    FaultCase { "connection closed without an answer", { { "drop", true } }, false,
                { "QNReadData ", "QNWriteData WriteSuccess" }, true }));
// clang-format on

} // namespace
} // namespace servertest
