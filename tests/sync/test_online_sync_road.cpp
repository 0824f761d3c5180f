// Whole syncs against the loopback maker's server (tests/peers/web_peer.py):
// a new account's first sync stores the online file, a second data folder
// with the same account and PIN downloads it, merges and uploads the
// merged data; every way a sync can fail ends it and leaves the queue ready
// for the job behind.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "distribution/job_list.h"
#include "server/server_state.h"
#include "store/data_size.h"
#include "store/store_state.h"
#include "support/fake_links.h"
#include "support/fakes_core.h"
#include "support/online_sync_peer.h"
#include "support/service_records.h"
#include "transfer/job_lookup.h"
#include "transfer/job_queue.h"
#include "transfer/job_socket.h"
#include "transfer/links.h"
#include "transfer/online_sync_jobs.h"
#include "transfer/scheduler.h"
#include "transfer/transfer_state.h"

namespace {

using store::ServiceRecordClass;
using transfer::jobQueue;

testenv::FakeJobWindows& windows()
{
    return *dynamic_cast<testenv::FakeJobWindows*>(transfer::links().windows.get());
}

QStringList queued()
{
    QStringList out;
    for (const QString& e : jobQueue().DistributionJobQueue)
        out.append(e);
    return out;
}

class OnlineSyncRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer_.isRunning());
        startDataFolder(QStringLiteral("masterA"));
    }
    void TearDown() override
    {
        transfer::destroyJobChannel();
        transfer::resetState();
        distribution::resetJobs();
        server::resetState();
        store::resetState();
    }

    // A fresh program run on a data folder of its own, with the account and
    // PIN set up.
    static void startDataFolder(const QString& masterPassword)
    {
        transfer::destroyJobChannel();
        store::resetState();
        server::resetState();
        transfer::resetState();
        distribution::resetJobs();
        windows().onlineSyncStatus.clear();
        windows().onlineSyncEnds = 0;
        store::StoreState& s = store::state();
        s.UserNameAccount = QStringLiteral("Default");
        s.MasterPassword = masterPassword;
        s.OnlineSyncUsername = QStringLiteral("annsmith");
        s.OnlineSyncPassword = QStringLiteral("secret1");
        s.OnlineEncryptSyncPassword = QStringLiteral("513, 2, 65535, 0, 77, 6, 7, 4096");
        s.CategoryNameArray = { QStringLiteral("All"), QStringLiteral("Unsorted"), QStringLiteral("Finance") };
    }

    // The scheduler's next quarter-minute step, then the request's answer.
    static bool runHeadAndWait()
    {
        jobQueue().QuarterMinuteCounter = 1;
        transfer::quarterMinuteTimerAction();
        return testenv::waitUntil([] { return !jobQueue().isRequestInFlight; });
    }

    // A file import behind the sync, which ends within its run.
    void queueJobBehind()
    {
        distribution::appendJob(
            { QStringLiteral("Behind"), QStringLiteral("Import"), QStringLiteral("Manually"), QStringLiteral("pw"),
              transfer::jobFileLocation(fw::FolderItem(dir_.filePath(QStringLiteral("none.qnd")))), QString() });
        transfer::appendJobQueueEntry(QStringLiteral("Import Behind"));
    }

    static void expectTheJobBehindRunsNext()
    {
        EXPECT_FALSE(transfer::isAnyRequestInFlight());
        EXPECT_EQ(queued(), QStringList { QStringLiteral("Import Behind") });
        jobQueue().QuarterMinuteCounter = 1;
        transfer::quarterMinuteTimerAction();
        EXPECT_EQ(jobQueue().CurrentJobName, QStringLiteral("Behind"));
        EXPECT_TRUE(queued().isEmpty());
    }

    static void syncToTheEnd()
    {
        transfer::addOnlineSyncJobs();
        ASSERT_TRUE(runHeadAndWait());
        ASSERT_EQ(queued(), QStringList { QStringLiteral("Export XXXOnlineSyncUploadXXX") });
        ASSERT_TRUE(runHeadAndWait());
        EXPECT_EQ(windows().onlineSyncStatus.value(windows().onlineSyncStatus.size() - 1),
                  QStringLiteral("Status: Data synchronized successfully."));
        EXPECT_EQ(windows().onlineSyncEnds, 1);
        EXPECT_TRUE(queued().isEmpty());
    }

    QTemporaryDir dir_;
    testenv::OnlineSyncPeer peer_ { 20 };
};

TEST_F(OnlineSyncRoad, ASecondDataFolderTakesInTheOnlineFileAndSendsBackTheMergedServices)
{
    ASSERT_EQ(peer_.post(QStringLiteral("/createacc.php"), QStringLiteral("myusername=annsmith&mypassword=secret1")),
              "AccountCreated");
    const ServiceRecordClass bank =
        testenv::serviceRecord(QStringLiteral("Bank"), QStringLiteral("Username/Password"), QStringLiteral("alice"),
                               QStringLiteral("pw1 &+%"), QStringLiteral("line1\tline2"), QStringLiteral("Finance"),
                               QStringLiteral("Online/Home"), QStringLiteral("https://bank.example"),
                               QStringLiteral("3800000200"), 5, QStringLiteral("3800000100"));
    const ServiceRecordClass mailOld =
        testenv::plainService(QStringLiteral("Mail"), QStringLiteral("old"), QStringLiteral("oldpw"));
    ServiceRecordClass mailNew =
        testenv::plainService(QStringLiteral("Mail"), QStringLiteral("new"), QStringLiteral("newpw"));
    mailNew.ServiceUpdateTime = QStringLiteral("3800000900");
    const ServiceRecordClass shop =
        testenv::plainService(QStringLiteral("Shop"), QStringLiteral("bob"), QStringLiteral("shop1"));

    // The first computer: no online file yet, so the download brings
    // nothing and the upload stores this data.
    store::state().Services.append(bank);
    store::state().Services.append(mailNew);
    syncToTheEnd();
    EXPECT_TRUE(windows().onlineSyncStatus.contains(QStringLiteral("Status: File check in progress...")));
    const QByteArray firstFile =
        peer_.post(QStringLiteral("/getpwfile.php"), QStringLiteral("myusername=annsmith&mypassword=secret1"));
    ASSERT_TRUE(firstFile.startsWith("qndd"));

    // The second computer, with a master password of its own and an older
    // copy of one service.
    startDataFolder(QStringLiteral("masterB"));
    store::state().Services.append(mailOld);
    store::state().Services.append(shop);
    syncToTheEnd();
    EXPECT_TRUE(windows().onlineSyncStatus.contains(QStringLiteral("Status: File downloaded, now importing...")));

    QList<ServiceRecordClass> merged;
    for (const ServiceRecordClass& r : store::state().Services)
        merged.append(r);
    std::sort(merged.begin(), merged.end(),
              [](const ServiceRecordClass& a, const ServiceRecordClass& b) { return a.ServiceName < b.ServiceName; });
    ASSERT_EQ(merged.size(), 3);
    EXPECT_EQ(merged.at(0), bank);
    EXPECT_EQ(merged.at(1), mailNew);
    EXPECT_EQ(merged.at(2), shop);

    // The online file now holds the merged data: a third run on the first
    // computer takes in the service it did not have.
    EXPECT_NE(peer_.post(QStringLiteral("/getpwfile.php"), QStringLiteral("myusername=annsmith&mypassword=secret1")),
              firstFile);
    startDataFolder(QStringLiteral("masterA"));
    store::state().Services.append(bank);
    syncToTheEnd();
    EXPECT_GE(store::state().Services.indexOfName(u"Shop"), 0);
}

TEST_F(OnlineSyncRoad, AStopDuringTheDownloadEndsTheSyncWithoutItsUpload)
{
    windows().stopRequested = true;
    transfer::addOnlineSyncJobs();
    queueJobBehind();
    ASSERT_TRUE(runHeadAndWait());
    EXPECT_EQ(windows().onlineSyncStatus.last(), QStringLiteral("Status: User stopped synchronization."));
    EXPECT_EQ(windows().onlineSyncEnds, 1);
    expectTheJobBehindRunsNext();
}

struct FailureCase {
    const char* script;
    const char* answer;
    const char* status; // the sync's last status line; null for none
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.script << " " << c.answer;
}

class OnlineSyncFailure : public OnlineSyncRoad, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(OnlineSyncFailure, EndsTheSyncAndTheJobBehindRunsNext)
{
    const FailureCase& c = GetParam();
    ASSERT_TRUE(peer_.setSwitch(QString::fromUtf8(c.script), QString::fromUtf8(c.answer)));
    const bool onUpload = QString::fromUtf8(c.script) == QStringLiteral("/putpwfile.php");
    transfer::addOnlineSyncJobs();
    queueJobBehind();
    ASSERT_TRUE(runHeadAndWait());
    if (onUpload) {
        ASSERT_EQ(queued(),
                  (QStringList { QStringLiteral("Import Behind"), QStringLiteral("Export XXXOnlineSyncUploadXXX") }));
        // The job behind came first; the upload follows it.
        jobQueue().QuarterMinuteCounter = 1;
        transfer::quarterMinuteTimerAction();
        ASSERT_EQ(queued(), QStringList { QStringLiteral("Export XXXOnlineSyncUploadXXX") });
        queueJobBehind();
    }
    // A reply of another status is asked again a bounded number of times.
    for (int attempt = 1; attempt < transfer::kMaxJobRequestAttempts && windows().onlineSyncEnds == 0; ++attempt)
        ASSERT_TRUE(runHeadAndWait());
    EXPECT_EQ(windows().onlineSyncEnds, 1);
    if (c.status) {
        EXPECT_EQ(windows().onlineSyncStatus.value(windows().onlineSyncStatus.size() - 1), QString::fromUtf8(c.status));
    }
    expectTheJobBehindRunsNext();
}

INSTANTIATE_TEST_SUITE_P(
    Table, OnlineSyncFailure,
    ::testing::Values(
        FailureCase { "/getpwfile.php", "WrongUsernameOrPassword", "Status: Username or password incorrect." },
        FailureCase { "/getpwfile.php", "PWFileReadError", "Status: File read failure." },
        FailureCase { "/getpwfile.php", "InvalidParameterSize", "Status: Username/Password invalid." },
        FailureCase { "/getpwfile.php", "PWFileWriteError", "Status: File write failure." },
        FailureCase { "/getpwfile.php", "=empty", nullptr },
        FailureCase { "/getpwfile.php", "qndd\r000000000001\rnot an online file",
                      "Status: 'Encryption PIN' incorrect for online file!!! Check the PIN and try again, or press "
                      "the 'Clear Online File' button (online file may be corrupt, and this will reset it)." },
        FailureCase { "/getpwfile.php", "=status:500",
                      "Error: Import under 'XXXOnlineSyncDownloadXXX' failed: the online server answered with HTTP "
                      "status 500" },
        FailureCase { "/putpwfile.php", "PWFileWriteError", "Status: File write failure." },
        FailureCase { "/putpwfile.php", "WrongUsernameOrPassword", "Status: Username or password incorrect." },
        FailureCase { "/putpwfile.php", "=empty", nullptr },
        FailureCase { "/putpwfile.php", "PWFileNotExists", nullptr }));

// A download that is not taken in names the Encryption PIN only when the
// PIN does not open the file; the decryption window comes for that alone.
// Every kind ends the sync, changes nothing and sends nothing back.
struct NotTakenIn {
    const char* label;
    enum { AnotherPin, NoRoom, NotAnOnlineFile } kind;
    const char* status;
    int decryptionErrors;
};

void PrintTo(const NotTakenIn& c, std::ostream* os)
{
    *os << c.label;
}

class DownloadNotTakenIn : public OnlineSyncRoad, public ::testing::WithParamInterface<NotTakenIn> {};

TEST_P(DownloadNotTakenIn, NamesThePinOnlyWhenItDoesNotOpenTheFile)
{
    const NotTakenIn& c = GetParam();
    if (c.kind == NotTakenIn::NotAnOnlineFile) {
        ASSERT_TRUE(peer_.setSwitch(QStringLiteral("/getpwfile.php"), QStringLiteral("some other text")));
    } else {
        // Another computer stores the online file first.
        ASSERT_EQ(peer_.post(QStringLiteral("/createacc.php"),
                             QStringLiteral("myusername=annsmith&mypassword=secret1")),
                  "AccountCreated");
        store::state().Services.append(
            testenv::plainService(QStringLiteral("Bank"), QStringLiteral("alice"), QStringLiteral("pw1")));
        ASSERT_NO_FATAL_FAILURE(syncToTheEnd());
        startDataFolder(QStringLiteral("masterB"));
    }
    store::StoreState& s = store::state();
    if (c.kind == NotTakenIn::AnotherPin)
        s.OnlineEncryptSyncPassword = QStringLiteral("513, 2, 65535, 0, 77, 6, 7, 4095");
    if (c.kind == NotTakenIn::NoRoom) {
        // A table a few bytes short of the data file's limit.
        for (int i = 1; i <= 16; ++i) {
            ServiceRecordClass r =
                testenv::plainService(QStringLiteral("Held %1").arg(i), QStringLiteral("u"), QStringLiteral("p"));
            r.ServiceNotes = QString(1000000, u'h');
            s.Services.append(r);
        }
        s.Services.append(testenv::plainService(QStringLiteral("Filler"), QStringLiteral("u"), QStringLiteral("p")));
        s.Services.at(16).ServiceNotes = QString(store::kFramedTextLimit - 10 - store::coreTextSize(s.Services), u'f');
        ASSERT_EQ(store::coreTextSize(s.Services), store::kFramedTextLimit - 10);
    } else {
        s.Services.append(testenv::plainService(QStringLiteral("Shop"), QStringLiteral("bob"), QStringLiteral("s")));
    }
    const qsizetype held = s.Services.count();
    transfer::addOnlineSyncJobs();
    queueJobBehind();
    ASSERT_TRUE(runHeadAndWait());

    EXPECT_EQ(windows().onlineSyncStatus.value(windows().onlineSyncStatus.size() - 1), QString::fromUtf8(c.status));
    EXPECT_EQ(windows().decryptionErrors, c.decryptionErrors);
    EXPECT_EQ(windows().onlineSyncEnds, 1);
    EXPECT_EQ(s.Services.count(), held);
    EXPECT_LT(s.Services.indexOfName(u"Bank"), 0);
    expectTheJobBehindRunsNext();
}

INSTANTIATE_TEST_SUITE_P(
    Table, DownloadNotTakenIn,
    ::testing::Values(
        NotTakenIn { "another_pin", NotTakenIn::AnotherPin,
                     "Status: 'Encryption PIN' incorrect for online file!!! Check the PIN and try again, or press "
                     "the 'Clear Online File' button (online file may be corrupt, and this will reset it).",
                     1 },
        NotTakenIn { "no_room", NotTakenIn::NoRoom,
                     "Status: The data file has no room for the online file's services, so nothing was taken in. "
                     "The online file is kept as it is.",
                     0 },
        NotTakenIn { "not_an_online_file", NotTakenIn::NotAnOnlineFile,
                     "Status: The online file could not be taken in, so nothing was changed. The online file is "
                     "kept as it is.",
                     0 }),
    [](const ::testing::TestParamInfo<NotTakenIn>& info) { return std::string(info.param.label); });

TEST_F(OnlineSyncRoad, AServerThatNeverAnswersEndsTheSyncAtTheJobTimeOut)
{
    ASSERT_TRUE(peer_.setSwitch(QStringLiteral("/getpwfile.php"), QStringLiteral("=slow")));
    transfer::addOnlineSyncJobs();
    queueJobBehind();
    jobQueue().QuarterMinuteCounter = 1;
    transfer::quarterMinuteTimerAction();
    testenv::waitUntil([] { return false; }, 300); // the request reaches the peer
    testenv::fakeTime().advance(transfer::kJobRequestTimeoutMs);
    EXPECT_EQ(windows().onlineSyncEnds, 1);
    expectTheJobBehindRunsNext();
}

} // namespace
