// The scheduler in the program: after the unlock's resync the main window's
// 1 s timer switches the quarter-minute timer on at the next quarter, and
// its ticks run the queued job.

#include <gtest/gtest.h>

#include "distribution/job_list.h"
#include "framework/time/date.h"
#include "lock/ui/links.h"
#include "mainwindow/ui/main_window.h"
#include "store/store_state.h"
#include "support/fake_time.h"
#include "support/fakes_core.h"
#include "support/ui/fake_window_links.h"
#include "support/ui/fakes_ui.h"
#include "transfer/job_lookup.h"
#include "transfer/job_queue.h"
#include "transfer/transfer_state.h"

namespace {

class JobClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::destroyAllWindows();
        store::resetState();
        transfer::resetState();
        distribution::resetJobs();
        testenv::resetLinks();
    }
    void TearDown() override
    {
        testenv::destroyAllWindows();
        distribution::resetJobs();
        transfer::resetState();
        store::resetState();
        testenv::resetLinks();
    }
};

TEST_F(JobClockTest, AfterTheResyncTheSecondTimerStartsTheSchedulerAtTheNextQuarter)
{
    testenv::fakeTime().setLocalDate(fw::Date(2024, 3, 15, 9, 30, 7));
    distribution::appendJob(
        { QStringLiteral("Nightly"), QStringLiteral("Import"), QStringLiteral("Manually"), QStringLiteral("pw"),
          transfer::jobFileLocation(fw::FolderItem(QStringLiteral("/nonexistent/n.qnd"))), QString() });
    transfer::appendJobQueueEntry(QStringLiteral("Import Nightly"));

    mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
    lock::links().jobs->resyncQuarterMinuteTimer();
    EXPECT_EQ(lock::links().jobs->secondsToQuarterReset(), 8);
    main.SecondTimer().setMode(fw::Timer::Multiple);

    testenv::fakeTime().advance(7500); // 9:30:14.5
    EXPECT_EQ(main.QuarterMinuteTimer().mode(), fw::Timer::Off);
    testenv::fakeTime().advance(500); // the count-down runs out at 9:30:15
    EXPECT_EQ(main.QuarterMinuteTimer().mode(), fw::Timer::Multiple);
    EXPECT_EQ(transfer::jobQueue().DistributionJobQueue.count(), 1);

    // Its first tick falls in second 15: a queue step, which runs the job.
    testenv::fakeTime().advance(500);
    EXPECT_TRUE(transfer::jobQueue().DistributionJobQueue.isEmpty());
    EXPECT_EQ(transfer::jobQueue().CurrentJobName, QStringLiteral("Nightly"));
    main.SecondTimer().setMode(fw::Timer::Off);
}

} // namespace
