// Handlers bound by name never let an exception reach Qt: every kind lands
// in the exception policy, and production reports it and goes on.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "framework/exceptions.h"
#include "framework/loop/dispatch.h"
#include "framework/loop/timer.h"
#include "framework/platform.h"
#include "support/ui/fakes_ui.h"

namespace {

struct ThrowCase {
    const char* name;
    std::function<void()> raise;
    const char* typeName;
};

void PrintTo(const ThrowCase& c, std::ostream* os)
{
    *os << c.name;
}

class DispatchCatches : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(DispatchCatches, EveryKindReachesThePolicyUnderTheHandlerName)
{
    auto& policy = testenv::fakeExceptionPolicy();
    policy.allowed = true;
    fw::Event<bool(int)> keyDown;
    fw::connectHandler(QStringLiteral("PINField_KeyDown"), keyDown, [&](int) -> bool {
        GetParam().raise();
        return true;
    });
    // The Boolean event gives false when its handler failed.
    EXPECT_FALSE(keyDown.raise(7));
    ASSERT_EQ(policy.records.size(), 1u);
    EXPECT_EQ(policy.records[0].handler, QStringLiteral("PINField_KeyDown"));
    EXPECT_EQ(policy.records[0].typeName, QString::fromLatin1(GetParam().typeName));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Kinds, DispatchCatches,
    ::testing::Values(
        ThrowCase{"Runtime", [] { throw fw::RuntimeException(); }, "RuntimeException"},
        ThrowCase{"NilObject", [] { throw fw::NilObjectException(); }, "NilObjectException"},
        ThrowCase{"OutOfBounds", [] { throw fw::OutOfBoundsException(); }, "OutOfBoundsException"},
        ThrowCase{"StdException", [] { throw std::out_of_range("x"); }, "std::out_of_range"},
        ThrowCase{"Anything", [] { throw 42; }, "unknown exception"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(ReportingPolicy, BeepsShowsTheHandlerAndTypeAndTheProgramGoesOn)
{
    fw::platform().exceptionPolicy = fw::makeReportingExceptionPolicy();
    bool after = false;
    EXPECT_FALSE(fw::dispatch(QStringLiteral("ServiceMenu_Change"), [] { throw fw::IllegalCastException(); }));
    after = fw::dispatch(QStringLiteral("Next"), [] {});
    EXPECT_TRUE(after);
    const auto& box = testenv::fakeMessageBox();
    EXPECT_EQ(box.beeps, 1);
    EXPECT_EQ(box.texts(),
              QStringList { QStringLiteral("An error occurred in ServiceMenu_Change: IllegalCastException") });
}

TEST(ReportingPolicy, AFailingReportDoesNotReportItselfAgain)
{
    struct ThrowingBox : fw::MessageBoxSink {
        int shows = 0;
        void beep() override {}
        int show(const fw::MessageBoxRequest&) override
        {
            ++shows;
            // A handler run from inside the box fails too.
            fw::dispatch(QStringLiteral("Inner"), [] { throw fw::RuntimeException(); });
            throw fw::RuntimeException();
        }
    };
    auto box = std::make_shared<ThrowingBox>();
    fw::platform().messageBox = box;
    fw::platform().exceptionPolicy = fw::makeReportingExceptionPolicy();
    EXPECT_FALSE(fw::dispatch(QStringLiteral("Outer"), [] { throw fw::RuntimeException(); }));
    EXPECT_EQ(box->shows, 1);
}

// --- What a failed action leaves behind ---

bool& modalHold()
{
    static bool flag = false;
    return flag;
}
bool& idleLockHold()
{
    static bool flag = false;
    return flag;
}

// The roads an action takes: a bound handler (a button's Action), a
// timer's Action, and a plain dispatch (a socket's event).
enum class Road { Button, Timer, Socket };

struct FailedActionCase {
    const char* name;
    Road road;
    // The holds before the action, what the action sets them to, and
    // whether it then throws.
    bool before;
    bool setTo;
    bool throws;
};

void PrintTo(const FailedActionCase& c, std::ostream* os)
{
    *os << c.name;
}

class FailedAction : public ::testing::TestWithParam<FailedActionCase> {};

// An action that throws after setting a hold (a modal window's hold on the
// scheduler, the idle lock held off) leaves it as it found it: one that
// opened a window and failed does not hold the scheduler off for good, and
// one that failed inside a window still open keeps that window's hold. The
// report comes first, while the holds are still the action's. An action
// that ends normally keeps what it set.
TEST_P(FailedAction, LeavesTheKeptFlagsAsItFoundThem)
{
    const FailedActionCase& c = GetParam();
    fw::keepFlagAcrossFailedActions(modalHold);
    fw::keepFlagAcrossFailedActions(idleLockHold);
    // Naming a flag again changes nothing.
    fw::keepFlagAcrossFailedActions(modalHold);
    struct SeeingPolicy : fw::UnhandledExceptionPolicy {
        void unhandled(const QString& handler, const QString&, const QString&) override
        {
            reports.append(handler);
            holdAtReport = modalHold();
        }
        QStringList reports;
        bool holdAtReport = false;
    };
    auto policy = std::make_shared<SeeingPolicy>();
    fw::platform().exceptionPolicy = policy;
    modalHold() = idleLockHold() = c.before;
    const auto action = [&c] {
        modalHold() = idleLockHold() = c.setTo;
        if (c.throws)
            throw fw::OutOfBoundsException();
    };
    switch (c.road) {
    case Road::Button: {
        fw::Event<void()> pushed;
        fw::connectHandler(QStringLiteral("SaveButton_Action"), pushed, action);
        pushed.raise();
        break;
    }
    case Road::Timer: {
        fw::Timer timer(nullptr, QStringLiteral("MainWindow.QuarterMinuteTimer"));
        timer.setAction([&](fw::Timer&) { action(); });
        timer.fireNow();
        break;
    }
    case Road::Socket: fw::dispatch(QStringLiteral("MainWindow.QNServerSocket_PageReceived"), action); break;
    }
    const bool expected = c.throws ? c.before : c.setTo;
    EXPECT_EQ(modalHold(), expected);
    EXPECT_EQ(idleLockHold(), expected);
    // Reported once, by the innermost guard, while the action's hold stood.
    EXPECT_EQ(policy->reports.size(), c.throws ? 1 : 0);
    if (c.throws) {
        EXPECT_EQ(policy->holdAtReport, c.setTo);
    }
    modalHold() = idleLockHold() = false;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Holds, FailedAction,
    ::testing::Values(
        FailedActionCase{"ButtonSetsAndThrows", Road::Button, false, true, true},
        FailedActionCase{"ButtonClearsAndThrows", Road::Button, true, false, true},
        FailedActionCase{"ButtonSetsAndEnds", Road::Button, false, true, false},
        FailedActionCase{"TimerSetsAndThrows", Road::Timer, false, true, true},
        FailedActionCase{"TimerClearsAndEnds", Road::Timer, true, false, false},
        FailedActionCase{"SocketSetsAndThrows", Road::Socket, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A failed action inside another (a box's loop under a timer's Action):
// the inner one's holds go back to where it found them, and the outer
// action goes on with its own.
TEST(FailedAction, ANestedFailureLeavesTheOuterActionsHold)
{
    fw::keepFlagAcrossFailedActions(modalHold);
    testenv::fakeExceptionPolicy().allowed = true;
    modalHold() = false;
    bool outerWentOn = false;
    fw::dispatch(QStringLiteral("Outer"), [&] {
        modalHold() = true;
        fw::dispatch(QStringLiteral("Inner"), [] {
            modalHold() = false;
            throw fw::NilObjectException();
        });
        EXPECT_TRUE(modalHold());
        outerWentOn = true;
    });
    EXPECT_TRUE(outerWentOn);
    EXPECT_TRUE(modalHold());
    EXPECT_EQ(testenv::fakeExceptionPolicy().records.size(), 1u);
    modalHold() = false;
}

} // namespace
