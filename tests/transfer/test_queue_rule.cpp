// The rule by which a job's entry leaves the queue: runs that end within
// the call give it back themselves, runs that send a request leave it for
// the handling that ends the request, and only runs from the queue touch
// it, and then only their own entry.
#include "job_test.h"

#include <ostream>

#include "store/store_state.h"
#include "support/fake_time.h"
#include "support/fakes_core.h"
#include "transfer/import_hold.h"
#include "transfer/job_lookup.h"
#include "transfer/job_queue.h"
#include "transfer/job_runner.h"
#include "transfer/job_socket.h"
#include "transfer/online_sync_jobs.h"

namespace {

using jobtest::addJob;
using jobtest::queued;
using transfer::jobQueue;

class QueueRuleTest : public jobtest::JobTest {
protected:
    // Queues the job's own entry and one behind it, and runs the head.
    void runFromQueue(int32_t index)
    {
        const std::optional<distribution::DistributionJob> job = distribution::savedJob(index);
        transfer::appendJobQueueEntry(transfer::jobQueueEntry(job->type, job->name));
        transfer::appendJobQueueEntry(QStringLiteral("Import Behind"));
        transfer::runDistributionJob(index, true, true);
    }
};

TEST_F(QueueRuleTest, AnEntryIsItsTypeAndTheWholeNameBlanksIncluded)
{
    const QString entry = transfer::jobQueueEntry(QStringLiteral("Export"), QStringLiteral("Backup copy"));
    EXPECT_EQ(entry, QStringLiteral("Export Backup copy"));
    EXPECT_EQ(transfer::jobQueueEntryType(entry), QStringLiteral("Export"));
    EXPECT_EQ(transfer::jobQueueEntryName(entry), QStringLiteral("Backup copy"));
    transfer::removeJobQueueHead();
    EXPECT_TRUE(jobQueue().DistributionJobQueue.isEmpty());
}

struct NothingToRunCase {
    const char* type;
    const char* location;
};

void PrintTo(const NothingToRunCase& c, std::ostream* os)
{
    *os << c.type << " '" << c.location << "'";
}

class NothingToRun : public QueueRuleTest, public ::testing::WithParamInterface<NothingToRunCase> {};

// A run that does nothing still gives back its entry, and run outside the
// queue it leaves the queue as it was.
TEST_P(NothingToRun, TheRunGivesBackItsEntryAndShowsNothing)
{
    addJob(QStringLiteral("Odd"), QString::fromLatin1(GetParam().type), QStringLiteral("Manually"),
           QString::fromLatin1(GetParam().location));
    runFromQueue(0);
    EXPECT_EQ(queued(), QStringList { QStringLiteral("Import Behind") });
    EXPECT_TRUE(jobtest::windows().autoDistributionStatus.isEmpty());
    EXPECT_TRUE(jobtest::server().commands.isEmpty());

    transfer::runDistributionJob(0, true);
    EXPECT_EQ(queued(), QStringList { QStringLiteral("Import Behind") });
}

INSTANTIATE_TEST_SUITE_P(Locations, NothingToRun,
                         ::testing::Values(NothingToRunCase { "Import", "file://" },
                                           NothingToRunCase { "Export", "ftp://host/x.qnd" },
                                           NothingToRunCase { "Import", "QNServ" },
                                           NothingToRunCase { "Export", "http://example.org/x.qnd" }));

TEST_F(QueueRuleTest, ANetworkJobKeepsItsEntryAtTheHeadUntilItsRequestEnds)
{
    addJob(QStringLiteral("XXXQNServerSyncDownloadXXX"), QStringLiteral("Import"), QStringLiteral("Every 60"),
           QStringLiteral("QNServer - anything"));
    runFromQueue(0);
    EXPECT_EQ(jobtest::server().commands, QList<int32_t> { 5 });
    EXPECT_EQ(queued(),
              (QStringList { QStringLiteral("Import XXXQNServerSyncDownloadXXX"), QStringLiteral("Import Behind") }));
    // The command carries the entry it runs for; run outside the queue, it
    // carries none.
    EXPECT_EQ(jobtest::server().jobEntries, QStringList { QStringLiteral("Import XXXQNServerSyncDownloadXXX") });
    transfer::runDistributionJob(0, true);
    EXPECT_EQ(jobtest::server().jobEntries.value(1), QStringLiteral("-"));
    EXPECT_EQ(store::state().DistributionPassword, QStringLiteral("jobpass"));
    EXPECT_TRUE(jobtest::windows().indicators.isEmpty());
}

TEST_F(QueueRuleTest, TheCentralServerUploadShowsTheIndicatorAndLeavesThePasswordToTheWriteCommand)
{
    addJob(QStringLiteral("XXXQNServerSyncUploadXXX"), QStringLiteral("Export"), QStringLiteral("Manually"),
           QStringLiteral("QNServer"));
    runFromQueue(0);
    EXPECT_EQ(jobtest::server().commands, QList<int32_t> { 6 });
    ASSERT_EQ(jobtest::server().jobCommands.size(), 1);
    EXPECT_EQ(jobtest::server().jobCommands[0].jobName, QStringLiteral("XXXQNServerSyncUploadXXX"));
    EXPECT_EQ(jobtest::server().jobCommands[0].jobType, QStringLiteral("Export"));
    EXPECT_TRUE(jobtest::server().jobCommands[0].password.isEmpty());
    EXPECT_EQ(jobtest::windows().indicators, QStringList { QStringLiteral("export") });
    EXPECT_EQ(queued().size(), 2);
}

TEST_F(QueueRuleTest, ACommandTheServerRefusesGivesBackItsEntry)
{
    addJob(QStringLiteral("XXXQNServerSyncDownloadXXX"), QStringLiteral("Import"), QStringLiteral("Every 60"),
           QStringLiteral("QNServer"));
    jobtest::server().accept = false;
    runFromQueue(0);
    EXPECT_EQ(queued(), QStringList { QStringLiteral("Import Behind") });
}

// A reply that comes while an import holds the service table waits, in the
// order replies came, until the outermost hold has ended, and then until the
// next turn of the event loop, so the import first takes what it needs of
// its own merge; one that comes in between goes behind them.
TEST_F(QueueRuleTest, RepliesDuringAnImportWaitInTheirOrderUntilItHasEnded)
{
    QStringList handled;
    const auto reply = [&handled](const char* name) {
        transfer::handleWhenNoImportRuns([&handled, name] { handled.append(QString::fromLatin1(name)); });
    };
    reply("before");
    {
        const transfer::ImportHold outer;
        reply("first");
        {
            const transfer::ImportHold inner;
            reply("second");
        }
        EXPECT_TRUE(transfer::isImportRunning());
        EXPECT_EQ(handled, QStringList { QStringLiteral("before") });
    }
    EXPECT_FALSE(transfer::isImportRunning());
    EXPECT_EQ(handled, QStringList { QStringLiteral("before") });
    reply("third");
    EXPECT_EQ(handled, QStringList { QStringLiteral("before") });
    testenv::drainEvents();
    EXPECT_EQ(handled, (QStringList { QStringLiteral("before"), QStringLiteral("first"), QStringLiteral("second"),
                                      QStringLiteral("third") }));
    reply("after");
    EXPECT_EQ(handled.last(), QStringLiteral("after"));
}

TEST_F(QueueRuleTest, AnOnlineSyncWithoutAValidPinOrServerSendsNothingAndGivesBackItsEntry)
{
    addJob(QStringLiteral("XXXOnlineSyncDownloadXXX"), QStringLiteral("Import"), QStringLiteral("Manually"),
           QStringLiteral("BrindlecoteServer"));
    store::state().OnlineEncryptSyncPassword = QStringLiteral("1,2,3");
    runFromQueue(0);
    EXPECT_EQ(queued(), QStringList { QStringLiteral("Import Behind") });
    EXPECT_FALSE(jobQueue().isRequestInFlight);
    EXPECT_EQ(jobtest::windows().onlineSyncEnds, 1);
}

TEST_F(QueueRuleTest, ThePinKeyIsFourHexadecimalDigitsPerNumber)
{
    EXPECT_EQ(transfer::encryptionPINToKey(QStringLiteral("0,1,15,255,4096,65535,10,171")),
              QStringLiteral("00000001000F00FF1000FFFF000A00AB"));
    EXPECT_EQ(transfer::encryptionPINToKey(QStringLiteral("1,2,3,4,5,6,7")), QString());
    EXPECT_EQ(transfer::encryptionPINToKey(QStringLiteral("1,2,3,4,5,6,7,65536")), QString());
    EXPECT_EQ(transfer::encryptionPINToKey(QStringLiteral("1,2,3,4,5,6,7,x")), QString());
}

} // namespace
