// The windows that the main window opens, under a real window manager: its
// remove question centred over it, and the Quick Start window of the first
// start beside it, not under it once the message that the address could not
// be opened has been closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <QFile>
#include <QTemporaryDir>

#include "app/ui/app_state.h"
#include "app/ui/remove_confirm_dialog.h"
#include "framework/platform.h"
#include "framework/system/message_box.h"
#include "framework/ui/production_ui.h"
#include "framework/ui/url_opener.h"
#include "framework/ui/window.h"
#include "info/ui/message_windows.h"
#include "mainwindow/ui/main_window.h"
#include "openbox.h"
#include "question_watch.h"
#include "servicelist/list_fixture.h"
#include "support/fakes_core.h"
#include "support/ui/x11_windows.h"

namespace {

using testenv::waitUntil;
namespace x11 = testenv::x11;

// A desktop without a program that opens addresses: the user is told so in
// a message box, as the production opener does when "xdg-open" is missing.
class NothingOpens : public fw::UrlOpener {
public:
    bool openUrl(const QUrl& url) override
    {
        ++asked;
        fw::platform().messageBox->show(
            fw::MessageBoxRequest { QStringLiteral("This could not be opened:\r\r") + url.toString() });
        return false;
    }
    bool openFile(const QString&) override { return false; }
    int asked = 0;
};

class MainWindowPlacementX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!placementtest::Openbox::running())
            GTEST_SKIP() << "needs an X display with Openbox";
        listtest::resetListModules(false);
        saved_ = fw::platform();
        fw::platform().messageBox = fw::makeQtMessageBox();
        fw::platform().urlOpener = opener_;
        listtest::setServices({ { .ServiceName = "Mail" } });
        store::state().LastSelectedCategory = QStringLiteral("All");
        mainwindow::MainWindow& main = window();
        store::rebuildCategoryMenus();
        main.rebuildServiceMenu();
        main.isClickOnServiceMenu = true;
        main.ServiceMenu().setListIndex(0);
        main.setLeft(150);
        main.setTop(120);
        main.show();
        ASSERT_TRUE(x11::activate(main));
        // Where the data file keeps the window.
        store::state().MainWindowLeft = main.left();
        store::state().MainWindowTop = main.top();
    }

    void TearDown() override
    {
        if (!placementtest::Openbox::running())
            return;
        fw::platform() = saved_;
        listtest::resetListModules(true);
    }

    mainwindow::MainWindow& window() { return mainwindow::mainWindowInstance(); }

    fw::Platform saved_;
    std::shared_ptr<NothingOpens> opener_ = std::make_shared<NothingOpens>();
};

TEST_F(MainWindowPlacementX11, TheRemoveQuestionOpensCentredOverTheMainWindow)
{
    testenv::fakeModalHook().on<app::RemoveConfirmDialog>([](app::RemoveConfirmDialog&) {});
    placementtest::QuestionWatch question(placementtest::ofClass<app::RemoveConfirmDialog>(),
                                          [this] { return &window(); });
    window().RemoveButton_Action(window().RemoveButton());
    ASSERT_FALSE(question.question.isNull()) << "the question never showed";
    EXPECT_TRUE(question.placed);
    const QPoint off = question.question.center() - question.over.center();
    EXPECT_LE(std::abs(off.x()), 40) << "at " << question.question.x() << "," << question.question.y();
    EXPECT_LE(std::abs(off.y()), 40) << "at " << question.question.x() << "," << question.question.y();
    // Answered No by the close: the service stays.
    EXPECT_EQ(store::state().Services.at(0).ServiceCategory, "Unsorted");
}

TEST_F(MainWindowPlacementX11, QuickStartOpensBesideTheMainWindowAndStaysUncovered)
{
    mainwindow::MainWindow& main = window();
    info::QuickStartDialog& quickStart = info::quickStartDialogInstance();
    // The manual beside the program, with the first start's tutorial page.
    QTemporaryDir manual;
    QFile page(manual.filePath(QStringLiteral("first_start.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    app::state().UserManualFile = fw::FolderItem(manual.filePath(QStringLiteral("contents.html")));
    {
        placementtest::QuestionWatch message(placementtest::ofClass<QMessageBox>(), nullptr);
        main.QuickStartHelpTimer_Action(main.QuickStartHelpTimer());
        ASSERT_EQ(opener_->asked, 1);
        ASSERT_FALSE(message.question.isNull()) << "no message that the tutorial could not be opened";
        EXPECT_TRUE(message.placed);
    }
    // The message gone, the window manager gives the focus back to one of
    // the two windows.
    ASSERT_TRUE(waitUntil([&] {
        QWidget* active = QApplication::activeWindow();
        return (active == &main || active == &quickStart) && x11::isPlaced(main) && x11::isPlaced(quickStart);
    }));
    const QRect frame = x11::frameOf(quickStart);
    const QRect mainFrame = x11::frameOf(main);
    EXPECT_FALSE(frame.intersects(mainFrame) && x11::isStackedAbove(main, quickStart))
        << "the main window covers the Quick Start window: " << frame.x() << "," << frame.y() << " " << frame.width()
        << "x" << frame.height() << " under " << mainFrame.x() << "," << mainFrame.y() << " " << mainFrame.width()
        << "x" << mainFrame.height();
    // Beside it, on the screen.
    EXPECT_FALSE(frame.intersects(mainFrame));
    EXPECT_TRUE(main.screen()->availableGeometry().contains(frame));
    EXPECT_LE(std::abs(frame.top() - mainFrame.top()), 40);
}

} // namespace
