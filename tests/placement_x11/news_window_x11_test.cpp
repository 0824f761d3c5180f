// Help > Get Latest News... under a real window manager: the news window
// comes up next to the main window, in front of every other window and with
// the focus, also when it was open already behind another window; with no
// news yet it says so instead of showing an empty field.
#include <gtest/gtest.h>

#include <QApplication>

#include "framework/ui/window.h"
#include "info/news_file.h"
#include "info/ui/message_windows.h"
#include "mainwindow/ui/main_window.h"
#include "openbox.h"
#include "server/server_state.h"
#include "servicelist/list_fixture.h"
#include "support/fakes_core.h"
#include "support/ui/x11_windows.h"

namespace {

using testenv::waitUntil;

bool inFrontOf(QWidget& front, QWidget& back)
{
    return testenv::x11::isStackedAbove(front, back);
}

class Other : public fw::Window {
public:
    Other() { setTitle(QStringLiteral("Another window")); }
};

class NewsWindowX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!placementtest::Openbox::running())
            GTEST_SKIP() << "needs an X display with Openbox";
        listtest::resetListModules(false);
        server::resetState();
        store::state().LastSelectedCategory = QStringLiteral("All");
        mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
        store::rebuildCategoryMenus();
        main.rebuildServiceMenu();
        main.setLeft(150);
        main.setTop(120);
        main.show();
        ASSERT_TRUE(testenv::x11::activate(main));
    }

    void TearDown() override
    {
        listtest::resetListModules(true);
        server::resetState();
    }

    mainwindow::MainWindow& main() { return mainwindow::mainWindowInstance(); }
    info::NewsDialog& news() { return info::newsDialogInstance(); }

    // Help > Get Latest News..., then the window manager's answer: the
    // window placed, given the focus and stacked in front of `behind`.
    void getLatestNews(QWidget& behind)
    {
        main().HelpNews_Action();
        waitUntil(
            [&] { return news().isActiveWindow() && testenv::x11::isPlaced(news()) && inFrontOf(news(), behind); });
    }
};

TEST_F(NewsWindowX11, ComesUpBesideTheMainWindowInFrontAndSaysWhenThereIsNoNews)
{
    getLatestNews(main());
    ASSERT_TRUE(news().isVisible());
    EXPECT_TRUE(news().isActiveWindow());
    EXPECT_TRUE(inFrontOf(news(), main()));
    // Its frame 20 right of and below the main window's.
    EXPECT_EQ(testenv::x11::frameOf(news()).topLeft(), testenv::x11::frameOf(main()).topLeft() + QPoint(20, 20));
    EXPECT_TRUE(news().NewsField().text().isEmpty());
    EXPECT_FALSE(news().NewsField().placeholderText().isEmpty());

    // Another window in front of it; asked for again, it comes back in front.
    Other* other = fw::create<Other>();
    other->setBounds(100, 100, 800, 600);
    other->show();
    ASSERT_TRUE(testenv::x11::activate(*other));
    ASSERT_TRUE(waitUntil([&] { return inFrontOf(*other, news()); }));
    getLatestNews(*other);
    EXPECT_TRUE(news().isActiveWindow());
    EXPECT_TRUE(inFrontOf(news(), *other));
    other->close();

    // The central server's news, once there is some.
    server::state().QNServerNewsText = info::convertEntNews(QStringLiteral("Passwords expire on Friday."));
    getLatestNews(main());
    EXPECT_EQ(news().NewsField().text(), QStringLiteral("Passwords expire on Friday."));
}

} // namespace
