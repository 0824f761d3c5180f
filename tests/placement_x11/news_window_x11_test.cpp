// Help > Get Latest News... under a real window manager: the news window
// comes up next to the main window, in front of every other window and with
// the focus, also when it was open already behind another window; with no
// news yet it says so instead of showing an empty field.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>

#include "framework/ui/window.h"
#include "info/news_file.h"
#include "info/ui/message_windows.h"
#include "mainwindow/ui/main_window.h"
#include "openbox.h"
#include "server/server_state.h"
#include "servicelist/list_fixture.h"
#include "support/fakes_core.h"

namespace {

using testenv::waitUntil;

// The program's top-level windows as the window manager stacks them,
// bottom to top (_NET_CLIENT_LIST_STACKING).
QList<WId> stacking()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), { "-root", "_NET_CLIENT_LIST_STACKING" });
    xprop.waitForFinished(3000);
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
    QList<WId> ids;
    for (const QString& item : out.mid(out.indexOf(u'#') + 1).split(u',', Qt::SkipEmptyParts))
        ids.append(WId(item.trimmed().toULongLong(nullptr, 16)));
    return ids;
}

bool inFrontOf(QWidget& front, QWidget& back)
{
    const QList<WId> ids = stacking();
    return ids.indexOf(front.winId()) > ids.indexOf(back.winId()) && ids.indexOf(back.winId()) >= 0;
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
        main.activateWindow();
        ASSERT_TRUE(waitUntil([&] { return main.isActiveWindow() && main.frameGeometry() != main.geometry(); }));
    }

    void TearDown() override
    {
        listtest::resetListModules(true);
        server::resetState();
    }

    mainwindow::MainWindow& main() { return mainwindow::mainWindowInstance(); }
    info::NewsDialog& news() { return info::newsDialogInstance(); }

    // Help > Get Latest News..., then the window manager's answer.
    void getLatestNews()
    {
        main().HelpNews_Action();
        waitUntil([&] { return news().isActiveWindow(); }, 5000);
        waitUntil([] { return false; }, 300);
    }
};

TEST_F(NewsWindowX11, ComesUpBesideTheMainWindowInFrontAndSaysWhenThereIsNoNews)
{
    getLatestNews();
    ASSERT_TRUE(news().isVisible());
    EXPECT_TRUE(news().isActiveWindow());
    EXPECT_TRUE(inFrontOf(news(), main()));
    // Its frame 20 right of and below the main window's.
    EXPECT_EQ(news().frameGeometry().topLeft(), main().frameGeometry().topLeft() + QPoint(20, 20));
    EXPECT_TRUE(news().NewsField().text().isEmpty());
    EXPECT_FALSE(news().NewsField().placeholderText().isEmpty());

    // Another window in front of it; asked for again, it comes back in front.
    Other* other = fw::create<Other>();
    other->setBounds(100, 100, 800, 600);
    other->show();
    other->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return other->isActiveWindow() && inFrontOf(*other, news()); }, 5000));
    getLatestNews();
    EXPECT_TRUE(news().isActiveWindow());
    EXPECT_TRUE(inFrontOf(news(), *other));
    other->close();

    // The central server's news, once there is some.
    server::state().QNServerNewsText = info::convertEntNews(QStringLiteral("Passwords expire on Friday."));
    getLatestNews();
    EXPECT_EQ(news().NewsField().text(), QStringLiteral("Passwords expire on Friday."));
}

} // namespace
