// A window's Close event that reaches its own class through the accessor
// gets the closing window back, so quitting builds no new windows (a new main
// window or editor made during the quit would be closed and saved again).
#include <gtest/gtest.h>

#include <QString>
#include <vector>

#include "framework/ui/application.h"
#include "framework/ui/window.h"
#include "support/ui/fakes_ui.h"

namespace {

int built = 0;
std::vector<bool> sameWindowInClose;

class SelfReaching : public fw::Window {
public:
    SelfReaching()
        : fw::Window(fw::WindowKind::Document, true)
    {
        ++built;
    }

protected:
    void onClose() override
    {
        // The save on the way out reaches the window through its accessor.
        sameWindowInClose.push_back(&fw::instance<SelfReaching>() == this);
    }
};

TEST(ClosingInstance, CloseEventReachingItsOwnAccessorGetsTheClosingWindow)
{
    built = 0;
    sameWindowInClose.clear();
    fw::instance<SelfReaching>().show();
    fw::Application::quit();
    EXPECT_EQ(built, 1);
    ASSERT_EQ(sameWindowInClose.size(), 1u);
    EXPECT_TRUE(sameWindowInClose[0]);
    EXPECT_EQ(fw::WindowRegistry::count(), 0);
    fw::Application::resetQuittingForTesting();
    testenv::destroyAllWindows();
    testenv::drainEvents();

    // Once closed, the next use builds a new one.
    fw::instance<SelfReaching>();
    EXPECT_EQ(built, 2);
    testenv::destroyAllWindows();
    testenv::drainEvents();
}

} // namespace
