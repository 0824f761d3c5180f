// The quarter-minute scheduler on the fake clock: which periodic jobs fall
// due, what holds the queue back, the clock's alignment after a resync and
// the 500 ms tick's edge test.
#include "job_test.h"

#include <ostream>

#include "framework/system/file_chooser.h"
#include "framework/system/message_box.h"
#include "framework/time/date.h"
#include "server/server_state.h"
#include "store/store_state.h"
#include "support/fake_time.h"
#include "support/fakes_core.h"
#include "transfer/import_hold.h"
#include "transfer/job_lookup.h"
#include "transfer/job_queue.h"
#include "transfer/scheduler.h"
#include "transfer/transfer_state.h"

namespace {

using jobtest::addJob;
using jobtest::queued;
using transfer::jobQueue;

const fw::Array<QString>& queue()
{
    return jobQueue().DistributionJobQueue;
}

// A file job whose file does not exist: it runs and ends within the call.
const QString kMissingFile = transfer::jobFileLocation(fw::FolderItem(QStringLiteral("/nonexistent/job.qnd")));

class SchedulerTest : public jobtest::JobTest {
protected:
    // Runs one minute step with the counter at `minute`.
    void minuteStep(int32_t minute)
    {
        jobQueue().QuarterMinuteCounter = 0;
        jobQueue().MinuteCounter = minute;
        transfer::quarterMinuteTimerAction();
    }
    // Runs one queue step.
    void queueStep()
    {
        jobQueue().QuarterMinuteCounter = 1;
        transfer::quarterMinuteTimerAction();
    }
};

struct DueCase {
    const char* offset;
    int32_t minute;
    const char* every;
    bool due;
};

void PrintTo(const DueCase& c, std::ostream* os)
{
    *os << "offset '" << c.offset << "' minute " << c.minute << " '" << c.every << "'";
}

class DueTable : public SchedulerTest, public ::testing::WithParamInterface<DueCase> {};

TEST_P(DueTable, APeriodicJobFallsDueWhenItsPeriodDividesTheMinutesFromTheOffset)
{
    const DueCase& c = GetParam();
    server::state().QNServerNextSyncOffset = QString::fromLatin1(c.offset);
    addJob(QStringLiteral("Nightly"), QStringLiteral("Import"), QString::fromLatin1(c.every), kMissingFile);
    minuteStep(c.minute);
    EXPECT_EQ(queued(), c.due ? QStringList { QStringLiteral("Import Nightly") } : QStringList());
    EXPECT_EQ(jobQueue().MinuteCounter, c.minute + 1);
}

INSTANTIATE_TEST_SUITE_P(Periods, DueTable,
                         ::testing::Values(DueCase { "5", 600, "Every 60", false }, // d = 596
                                           DueCase { "5", 604, "Every 60", true },  // d = 600
                                           DueCase { "", 599, "Every 60", true },   // empty offset: d = 600
                                           DueCase { "", 600, "Every 60", false },
                                           DueCase { "1", 0, "Every 0", true }, // period 0: only d = 0
                                           DueCase { "1", 60, "Every 0", false }, DueCase { "", 0, "Manually", false },
                                           DueCase { "", 0, "OnEveryChange", false }));

TEST_F(SchedulerTest, AnExportMarkedUpToDateIsBypassedWithFiveLinesUnlessTheCounterIsZero)
{
    addJob(QStringLiteral("Backup copy"), QStringLiteral("Export"), QStringLiteral("Every 1"), kMissingFile);
    transfer::queueDistributionJob(QStringLiteral("Backup copy"));

    minuteStep(10);
    EXPECT_TRUE(queue().isEmpty());
    ASSERT_EQ(jobtest::monitorLines().size(), 5);
    EXPECT_EQ(jobtest::monitorLines().at(0), QStringLiteral("Auto-Distribution - Queueing exporter 'Backup copy'"));
    EXPECT_EQ(jobtest::monitorLines().at(1), QString(48, u'-'));
    EXPECT_TRUE(jobtest::monitorLines().at(4).endsWith(QStringLiteral("bypassing export under 'Backup copy'")));

    minuteStep(0);
    EXPECT_EQ(queued(), QStringList { QStringLiteral("Export Backup copy") });
}

TEST_F(SchedulerTest, ADueJobAlreadyQueuedIsNotAddedAgain)
{
    addJob(QStringLiteral("Nightly"), QStringLiteral("Import"), QStringLiteral("Every 1"), kMissingFile);
    minuteStep(5);
    minuteStep(6);
    EXPECT_EQ(queued(), QStringList { QStringLiteral("Import Nightly") });
}

TEST_F(SchedulerTest, SyncNowForcesOnlyTheFirstPeriodicJobOnce)
{
    addJob(QStringLiteral("First"), QStringLiteral("Import"), QStringLiteral("Every 7"), kMissingFile);
    addJob(QStringLiteral("Second"), QStringLiteral("Import"), QStringLiteral("Every 7"), kMissingFile);
    server::state().isQNServerSyncNowRequested = true;
    minuteStep(1); // d = 2: neither is due by its period
    EXPECT_EQ(queued(), QStringList { QStringLiteral("Import First") });
    EXPECT_FALSE(server::state().isQNServerSyncNowRequested);
}

TEST_F(SchedulerTest, OtherAccountsAndAutoDistributionOffQueueNothingButTheQueueStillRuns)
{
    addJob(QStringLiteral("Nightly"), QStringLiteral("Import"), QStringLiteral("Every 1"), kMissingFile);
    store::state().UserNameAccount = QStringLiteral("Ann");
    minuteStep(3);
    EXPECT_TRUE(queue().isEmpty());
    EXPECT_EQ(jobQueue().MinuteCounter, 4);

    store::state().UserNameAccount = QStringLiteral("Default");
    store::state().EnableAutoDistribution = false;
    minuteStep(3);
    EXPECT_TRUE(queue().isEmpty());

    transfer::appendJobQueueEntry(QStringLiteral("Import Nightly"));
    queueStep();
    EXPECT_TRUE(queue().isEmpty());
}

TEST_F(SchedulerTest, BeforeTheServerIsValidatedTheMinuteStepOnlySendsTheValidateCommand)
{
    addJob(QStringLiteral("XXXQNServerSyncDownloadXXX"), QStringLiteral("Import"), QStringLiteral("Every 1"),
           QStringLiteral("QNServer"));
    server::state().isQNServerMode = true;
    server::state().isQNServerSyncNowRequested = true;
    testenv::fakeRandom()->pushBelow({ 2 });

    minuteStep(10);
    EXPECT_EQ(jobtest::server().commands, QList<int32_t> { 0 });
    EXPECT_EQ(jobQueue().ValidateAttemptCountdown, 3);
    EXPECT_TRUE(queue().isEmpty());
    EXPECT_TRUE(server::state().isQNServerSyncNowRequested);

    minuteStep(11);
    minuteStep(12);
    EXPECT_EQ(jobtest::server().commands.size(), 1);
    minuteStep(13);
    EXPECT_EQ(jobtest::server().commands.size(), 2);

    server::state().isQNServerValidated = true;
    minuteStep(14);
    EXPECT_EQ(queued(), QStringList { QStringLiteral("Import XXXQNServerSyncDownloadXXX") });
}

// What holds a queued job back (a modal window, a request of either
// channel, an import): each condition alone keeps the head waiting;
// the head starts in the first quarter once all are clear.
TEST_F(SchedulerTest, TheQueueWaitsWhileAModalWindowIsOpenARequestIsOutOrAnImportRuns)
{
    addJob(QStringLiteral("Nightly"), QStringLiteral("Import"), QStringLiteral("Every 1"), kMissingFile);
    transfer::appendJobQueueEntry(QStringLiteral("Import Nightly"));

    transfer::state().isModalDialogOpen = true;
    queueStep();
    transfer::state().isModalDialogOpen = false;
    jobQueue().isRequestInFlight = true;
    queueStep();
    jobQueue().isRequestInFlight = false;
    jobtest::server().inFlight = true;
    queueStep();
    jobtest::server().inFlight = false;
    {
        // An import holds the service table.
        const transfer::ImportHold hold;
        queueStep();
    }
    EXPECT_EQ(queued(), QStringList { QStringLiteral("Import Nightly") });
    EXPECT_TRUE(jobtest::monitorLines().isEmpty());

    queueStep();
    EXPECT_TRUE(queue().isEmpty());
    EXPECT_EQ(jobQueue().CurrentJobName, QStringLiteral("Nightly"));
    EXPECT_TRUE(
        jobtest::monitorLines().contains(QStringLiteral("Auto-Distribution - File Path: /nonexistent/job.qnd")));
}

namespace {

// Shows a message box and runs `meanwhile` while it is open.
void showAMessage(const std::function<void()>& meanwhile)
{
    testenv::fakeMessageBox().whileOpen = [meanwhile](const fw::MessageBoxRequest&) { meanwhile(); };
    fw::beepAndShow(QStringLiteral("The file could not be read."));
}

} // namespace

// A question the program asks (a message box, a file chooser) holds
// the queue as a modal window does: a job due while the user reads it waits,
// and starts at the first step after it is answered.
TEST_F(SchedulerTest, AQuestionOpenHoldsTheQueueAsAModalWindowDoes)
{
    const struct {
        const char* what;
        std::function<void(const std::function<void()>&)> ask;
    } questions[] = {
        { "a message", showAMessage },
        { "a file chooser",
          [](const std::function<void()>& meanwhile) {
              testenv::fakeFileChooser().whileOpen = [meanwhile](const fw::FileChooserRequest&) { meanwhile(); };
              testenv::fakeFileChooser().cancel();
              fw::chooseFile(fw::FileChooserRequest {});
          } },
    };
    addJob(QStringLiteral("Nightly"), QStringLiteral("Import"), QStringLiteral("Every 1"), kMissingFile);
    for (const auto& q : questions) {
        SCOPED_TRACE(q.what);
        jobQueue().CurrentJobName.clear();
        transfer::appendJobQueueEntry(QStringLiteral("Import Nightly"));
        bool ranMeanwhile = true;
        q.ask([&] {
            queueStep();
            ranMeanwhile = queue().isEmpty() || !jobQueue().CurrentJobName.isEmpty();
        });
        EXPECT_FALSE(ranMeanwhile);
        queueStep();
        EXPECT_TRUE(queue().isEmpty());
        EXPECT_EQ(jobQueue().CurrentJobName, QStringLiteral("Nightly"));
    }
}

// The minute's validate of a server not yet validated waits as the queue
// does: one sent while the certificate question of the user's Connect is
// open took the channel, and the Connect the user trusted was refused as
// busy.
TEST_F(SchedulerTest, AQuestionOrAModalWindowHoldsTheMinutesValidateTillItCloses)
{
    server::state().isQNServerMode = true;
    server::state().isQNServerValidated = false;
    const struct {
        const char* what;
        std::function<void(const std::function<void()>&)> open;
    } holders[] = {
        { "a message", showAMessage },
        { "a modal window",
          [](const std::function<void()>& meanwhile) {
              transfer::state().isModalDialogOpen = true;
              meanwhile();
              transfer::state().isModalDialogOpen = false;
          } },
    };
    for (const auto& h : holders) {
        SCOPED_TRACE(h.what);
        jobtest::server().commands.clear();
        jobQueue().ValidateAttemptCountdown = 1;
        h.open([&] {
            minuteStep(7);
            minuteStep(8);
        });
        EXPECT_TRUE(jobtest::server().commands.isEmpty());
        minuteStep(9);
        EXPECT_EQ(jobtest::server().commands, QList<int32_t> { 0 });
    }
}

TEST_F(SchedulerTest, AHeadNamingNoJobOfItsTypeIsRemovedUnrun)
{
    addJob(QStringLiteral("Backup copy"), QStringLiteral("Import"), QStringLiteral("Manually"), kMissingFile);
    transfer::appendJobQueueEntry(QStringLiteral("Export Backup copy"));
    transfer::appendJobQueueEntry(QStringLiteral("Import Backup copy"));
    queueStep();
    EXPECT_EQ(queued(), QStringList { QStringLiteral("Import Backup copy") });
    EXPECT_TRUE(jobQueue().CurrentJobName.isEmpty());
    EXPECT_TRUE(jobtest::monitorLines().isEmpty());
}

// The queued job's command carries its job (name, type, password) and the
// entry its run owes; the client lets a command of the queue's be sent once
// more after its time-out, and no other.
TEST_F(SchedulerTest, AQueuedJobsCommandCarriesItsJobAndItsEntry)
{
    addJob(QStringLiteral("XXXQNServerSyncDownloadXXX"), QStringLiteral("Import"), QStringLiteral("Manually"),
           QStringLiteral("QNServer"));
    transfer::appendJobQueueEntry(QStringLiteral("Import XXXQNServerSyncDownloadXXX"));
    queueStep();
    EXPECT_EQ(jobtest::server().commands, QList<int32_t> { 5 });
    ASSERT_EQ(jobtest::server().jobCommands.size(), 1);
    const transfer::JobCommand& sent = jobtest::server().jobCommands.first();
    EXPECT_EQ(sent.jobName, QStringLiteral("XXXQNServerSyncDownloadXXX"));
    EXPECT_EQ(sent.jobType, QStringLiteral("Import"));
    EXPECT_EQ(sent.password, QStringLiteral("jobpass"));
    EXPECT_EQ(sent.queueEntry, std::optional<QString>(QStringLiteral("Import XXXQNServerSyncDownloadXXX")));
    // The download's entry waits at the head for the reply.
    EXPECT_EQ(queued(), QStringList { QStringLiteral("Import XXXQNServerSyncDownloadXXX") });
    EXPECT_TRUE(jobtest::monitorLines().at(1).startsWith(
        QStringLiteral("QNServerSync - Performing import under 'QNServer' sync at ")));
}

struct ResyncCase {
    int hour, minute, second;
    int32_t toReset, minuteCounter, quarterCounter;
};

void PrintTo(const ResyncCase& c, std::ostream* os)
{
    *os << c.hour << ":" << c.minute << ":" << c.second;
}

class ResyncTable : public SchedulerTest, public ::testing::WithParamInterface<ResyncCase> {};

TEST_P(ResyncTable, TheResyncAlignsTheCountersWithTheClock)
{
    const ResyncCase& c = GetParam();
    testenv::fakeTime().setLocalDate(fw::Date(2024, 3, 15, c.hour, c.minute, c.second));
    transfer::quarterMinuteTimer().setMode(fw::Timer::Multiple);
    transfer::resyncQuarterMinuteTimer();
    EXPECT_EQ(transfer::quarterMinuteTimer().mode(), fw::Timer::Off);
    EXPECT_EQ(jobQueue().SecondsToQuarterReset, c.toReset);
    EXPECT_EQ(jobQueue().MinuteCounter, c.minuteCounter);
    EXPECT_EQ(jobQueue().QuarterMinuteCounter, c.quarterCounter);
}

INSTANTIATE_TEST_SUITE_P(Seconds, ResyncTable,
                         ::testing::Values(ResyncCase { 10, 0, 50, 10, 601, 5 }, ResyncCase { 10, 0, 0, 15, 600, 2 },
                                           ResyncCase { 10, 0, 29, 1, 600, 3 }, ResyncCase { 10, 0, 30, 15, 600, 4 },
                                           ResyncCase { 23, 59, 59, 1, 1440, 5 }));

TEST_F(SchedulerTest, TheTickRunsTheSchedulerOnceOnTheFirstTickOfABoundarySecond)
{
    testenv::FakeTime& time = testenv::fakeTime();
    const auto tickAt = [&](int second) {
        time.setLocalDate(fw::Date(2024, 3, 15, 9, 30, second));
        transfer::quarterMinuteTick();
        return jobQueue().QuarterMinuteCounter;
    };
    // The first tick after start runs it, as no tick came before.
    EXPECT_EQ(tickAt(15), 1);
    EXPECT_EQ(tickAt(15), 1);
    EXPECT_EQ(tickAt(16), 1);
    EXPECT_EQ(tickAt(29), 1);
    EXPECT_EQ(tickAt(30), 2);
    EXPECT_EQ(tickAt(30), 2);
}

// After a resync the timer, switched on when the count-down has run out,
// puts the minute step on second 45, seeing the minutes since midnight.
TEST_F(SchedulerTest, AfterAResyncTheMinuteStepFallsOnSecond45)
{
    testenv::FakeTime& time = testenv::fakeTime();
    time.setLocalDate(fw::Date(2024, 3, 15, 9, 30, 50));
    // Due only when the minute step sees 9:31 (d = 571 + 1).
    addJob(QStringLiteral("Nine31"), QStringLiteral("Import"), QStringLiteral("Every 572"), kMissingFile);
    transfer::resyncQuarterMinuteTimer();
    ASSERT_EQ(jobQueue().SecondsToQuarterReset, 10);

    time.advance(10000); // what the 1 s timer counts down
    transfer::quarterMinuteTimer().setMode(fw::Timer::Multiple);
    time.advance(44000); // to 9:31:44
    EXPECT_TRUE(queue().isEmpty());
    EXPECT_EQ(jobQueue().QuarterMinuteCounter, 8); // quarters at :00, :15, :30
    time.advance(1000);
    EXPECT_EQ(queued(), QStringList { QStringLiteral("Import Nine31") });
    EXPECT_EQ(jobQueue().MinuteCounter, 572);
}

} // namespace
