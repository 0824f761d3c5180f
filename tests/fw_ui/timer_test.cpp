// Timers: modes as the framework defines them, the fake clock that drives
// them, and the production service's re-entrancy (an Action that runs a
// nested loop keeps its timer firing).
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

#include "framework/exceptions.h"
#include "framework/loop/timer.h"
#include "framework/platform.h"
#include "support/ui/fakes_ui.h"

namespace {

using testenv::fakeTime;

// One step of a timer script: set something, then advance the fake time.
struct Step {
    int setMode = -1;   // -1: leave
    int setPeriod = -1; // -1: leave
    int advanceMs = 0;
};

struct ModeCase {
    const char* name;
    int period;
    std::vector<Step> steps;
    std::vector<int> firedAtMs; // elapsed ms since the start of the case
    int modeAtEnd;
};

void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << c.name;
}

class TimerModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(TimerModes, FiresAsTheModeSays)
{
    const ModeCase& c = GetParam();
    QObject owner;
    fw::Timer timer(&owner);
    timer.setPeriod(c.period);
    const int64_t start = fakeTime().elapsedMicroseconds();
    std::vector<int> fired;
    timer.setAction([&](fw::Timer& t) {
        EXPECT_EQ(&t, &timer);
        fired.push_back(int((fakeTime().elapsedMicroseconds() - start) / 1000));
    });
    for (const Step& s : c.steps) {
        if (s.setPeriod >= 0)
            timer.setPeriod(s.setPeriod);
        if (s.setMode >= 0)
            timer.setMode(s.setMode);
        fakeTime().advance(s.advanceMs);
    }
    EXPECT_EQ(fired, c.firedAtMs);
    EXPECT_EQ(timer.mode(), c.modeAtEnd);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerModes,
    ::testing::Values(
        ModeCase{"SingleFiresOnceThenTurnsOff", 100, {{1, -1, 350}}, {100}, 0},
        ModeCase{"SingleIsRunningUntilItFires", 100, {{1, -1, 99}}, {}, 1},
        ModeCase{"SingleRearmedRestartsTheCountdown", 1000,
                 {{1, -1, 600}, {1, -1, 600}, {-1, -1, 400}}, {1600}, 0},
        ModeCase{"MultipleFiresEveryPeriod", 250, {{2, -1, 1000}}, {250, 500, 750, 1000}, 2},
        ModeCase{"MultipleSetAgainKeepsItsRhythm", 300, {{2, -1, 200}, {2, -1, 200}}, {300}, 2},
        ModeCase{"PeriodChangeRestartsWithTheNewPeriod", 500,
                 {{2, -1, 400}, {-1, 100, 250}}, {500, 600}, 2},
        ModeCase{"OffStopsAPendingFiring", 100, {{1, -1, 50}, {0, -1, 500}}, {}, 0},
        ModeCase{"ZeroPeriodSingleFiresAtTheNextAdvance", 0, {{1, -1, 0}}, {0}, 0}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(Timer, NeverFiresAfterItsOwnerIsDestroyed)
{
    int fired = 0;
    auto owner = std::make_unique<QObject>();
    auto* timer = new fw::Timer(owner.get());
    timer->setPeriod(100);
    timer->setAction([&](fw::Timer&) { ++fired; });
    timer->setMode(2);
    fakeTime().advance(100);
    owner.reset();
    fakeTime().advance(1000);
    EXPECT_EQ(fired, 1);
}

TEST(Timer, SubclassOverridesTheAction)
{
    struct Counting : fw::Timer {
        using fw::Timer::Timer;
        int count = 0;
        void action() override { ++count; }
    };
    Counting timer;
    timer.setPeriod(10);
    timer.setMode(2);
    fakeTime().advance(55);
    EXPECT_EQ(timer.count, 5);
}

TEST(Timer, AnExceptionInTheActionGoesToThePolicyAndTheTimerGoesOn)
{
    testenv::fakeExceptionPolicy().allowed = true;
    fw::Timer timer(nullptr, QStringLiteral("PasteTimer"));
    int calls = 0;
    timer.setAction([&](fw::Timer&) {
        ++calls;
        throw fw::RuntimeException();
    });
    timer.setPeriod(100);
    timer.setMode(2);
    fakeTime().advance(200);
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(testenv::fakeExceptionPolicy().records.size(), 2u);
    EXPECT_EQ(testenv::fakeExceptionPolicy().records[0].handler, QStringLiteral("PasteTimer.Action"));
}

// --- the fake clock ---

TEST(FakeTime, TicksMicrosecondsAndDateMoveTogether)
{
    testenv::FakeTime t(fw::Date(2024, 12, 31, 23, 59, 59), 0);
    EXPECT_EQ(t.ticks(), 0);
    t.advance(1000);
    EXPECT_EQ(t.ticks(), 60);
    EXPECT_EQ(t.microseconds(), 1'000'000);
    EXPECT_EQ(t.localNow(), fw::Date(2025, 1, 1, 0, 0, 0));
    t.advance(2500);
    EXPECT_EQ(t.ticks(), 210);
    EXPECT_EQ(t.localNow(), fw::Date(2025, 1, 1, 0, 0, 2));
}

TEST(FakeTime, FiresInDeadlineOrderIncludingTimersArmedWhileFiring)
{
    std::vector<QString> order;
    fw::Timer slow(nullptr), fast(nullptr), late(nullptr);
    slow.setPeriod(300);
    fast.setPeriod(100);
    late.setPeriod(50);
    slow.setAction([&](fw::Timer&) {
        order.push_back(QStringLiteral("slow"));
        late.setMode(1); // armed at 300, due at 350: inside this advance
    });
    fast.setAction([&](fw::Timer&) { order.push_back(QStringLiteral("fast")); });
    late.setAction([&](fw::Timer&) { order.push_back(QStringLiteral("late")); });
    slow.setMode(1);
    fast.setMode(2);
    fakeTime().advance(400);
    const std::vector<QString> expected { "fast", "fast", "slow", "fast", "late", "fast" };
    EXPECT_EQ(order, expected);
}

TEST(FakeTime, AnActionThatAdvancesTimeLetsTheTimersKeepFiringInside)
{
    // What a modal loop in an Action does: time moves on inside the Action,
    // the same timer fires again, and so do others.
    fw::Timer second(nullptr), other(nullptr);
    int secondCount = 0, otherCount = 0, depth = 0, maxDepth = 0;
    second.setPeriod(1000);
    other.setPeriod(250);
    second.setAction([&](fw::Timer&) {
        ++secondCount;
        maxDepth = std::max(maxDepth, ++depth);
        if (secondCount == 1)
            fakeTime().advance(3000); // the "modal loop"
        --depth;
    });
    other.setAction([&](fw::Timer&) { ++otherCount; });
    second.setMode(2);
    other.setMode(2);
    fakeTime().advance(1000);
    EXPECT_EQ(secondCount, 4); // 1000 (outer), 2000, 3000, 4000 (inside)
    EXPECT_EQ(maxDepth, 2);
    EXPECT_EQ(otherCount, 16);
}

// --- the production service ---

// A QTimer does not fire again while its own slot runs a nested loop; the
// framework timer must, because the idle lock runs the whole unlock from
// inside a timer Action.
TEST(QtTimerService, AnActionRunningANestedLoopKeepsItsTimerFiring)
{
    fw::platform().timers = fw::makeQtTimerService();
    fw::Timer timer(nullptr);
    timer.setPeriod(5);
    int count = 0;
    bool gaveUp = false;
    QEventLoop nested;
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [&] {
        gaveUp = true;
        nested.quit();
    });
    timer.setAction([&](fw::Timer&) {
        ++count;
        if (count == 1) {
            safety.start(5000);
            nested.exec();
        } else if (count == 5) {
            nested.quit();
        }
    });
    timer.setMode(2);
    QEventLoop outer;
    QTimer::singleShot(6000, &outer, &QEventLoop::quit);
    QObject::connect(&safety, &QTimer::timeout, &outer, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (count >= 5 && !nested.isRunning())
            outer.quit();
    });
    poll.start(5);
    outer.exec();
    EXPECT_FALSE(gaveUp) << "the timer stopped firing inside its own Action's loop";
    EXPECT_GE(count, 5);
}

} // namespace
