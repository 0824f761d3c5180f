// Handlers bound by name never let an exception reach Qt: every kind lands
// in the exception policy, and production reports it and goes on.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "framework/exceptions.h"
#include "framework/loop/dispatch.h"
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

} // namespace
