// The central-server settings window under a real window manager: opened
// from its menu it comes up centred over the main window, and at a first
// start, with no other window shown, in the middle of the screen; never
// pushed into a corner of the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>

#include <algorithm>

#include "framework/platform.h"
#include "framework/system/screen_info.h"
#include "framework/ui/modal.h"
#include "framework/ui/production_ui.h"
#include "framework/ui/window.h"
#include "mainwindow/ui/main_window.h"
#include "openbox.h"
#include "server/server_state.h"
#include "server/ui/settings_dialog.h"
#include "servicelist/list_fixture.h"
#include "support/fakes_core.h"
#include "support/ui/fakes_ui.h"
#include "support/ui/x11_windows.h"

namespace {

using testenv::waitUntil;
namespace x11 = testenv::x11;

// A point off every screen makes screenAt() return null, so the primary screen stands in. With no
// screen at all the result is an empty rectangle.
QRect availableAreaAt(const QPoint& p)
{
    const QScreen* screen = QGuiApplication::screenAt(p);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The frame centred over `over` (or the area), kept within the area.
QRect centredFrame(const QSize& size, const QPoint& centre, const QRect& area)
{
    // QRect::right() is left + width - 1, hence the + 1. In an area 1280 wide starting at 0,
    // right() is 1279, so a frame 400 wide can start at 1279 - 400 + 1 = 880 at most. The outer
    // max wins when the frame is larger than the area: it then lines up with the left or top edge.
    QRect r(QPoint(), size);
    r.moveCenter(centre);
    r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() - r.width() + 1)));
    r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() - r.height() + 1)));
    return r;
}

// Compares centres, not corners, and allows 40 pixels either way on each axis. Both checks are
// EXPECTs, so one failure reports both axes.
void expectNear(const QRect& frame, const QRect& wanted, const char* what)
{
    const QPoint off = frame.center() - wanted.center();
    EXPECT_LE(std::abs(off.x()), 40) << what << ": at " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                     << frame.height() << ", wanted about " << wanted.x() << "," << wanted.y();
    EXPECT_LE(std::abs(off.y()), 40) << what << ": at " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                     << frame.height() << ", wanted about " << wanted.x() << "," << wanted.y();
}

class SettingsWindowX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!placementtest::Openbox::running())
            GTEST_SKIP() << "needs an X display with Openbox";
        listtest::resetListModules(false);
        server::resetState();
        // Copied before screenInfo is replaced, so that TearDown can put back the platform as it
        // was.
        saved_ = fw::platform();
        fw::platform().screenInfo = fw::makeProductionScreenInfo();
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown after a skipped SetUp too. saved_ was never filled then, and
        // copying it back would overwrite the platform with a default one.
        if (!placementtest::Openbox::running())
            return;
        if (server::QNServerDialog* w = fw::findWindow<server::QNServerDialog>())
            w->close();
        // Events left by the closing window are handled before the platform and the state under it
        // are changed back.
        testenv::drainEvents();
        fw::platform() = saved_;
        listtest::resetListModules(true);
        server::resetState();
    }

    fw::Platform saved_;
};

TEST_F(SettingsWindowX11, OpensCentredOverTheMainWindowFromItsMenu)
{
    mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
    store::state().LastSelectedCategory = QStringLiteral("All");
    store::rebuildCategoryMenus();
    main.rebuildServiceMenu();
    main.setLeft(150);
    main.setTop(120);
    main.show();
    ASSERT_TRUE(x11::activate(main));

    EXPECT_TRUE(main.QNServerSettingsItem_Action());
    server::QNServerDialog& w = server::qnServerDialogInstance();
    ASSERT_TRUE(x11::waitUntilPlaced(w)) << x11::describe(w).toStdString();
    // The wanted frame takes its size from the real one, so only the position is tested. It is
    // limited to the available area just as the window should be, so a main window near an edge
    // does not fail the test.
    const QRect frame = x11::frameOf(w);
    const QRect over = x11::frameOf(main);
    expectNear(frame, centredFrame(frame.size(), over.center(), availableAreaAt(over.center())), "from the menu");

    // Done hides it; shown again from the menu it comes back over the main
    // window, which has moved meanwhile.
    w.DoneButton->push();
    ASSERT_TRUE(waitUntil([&] { return !w.isVisible(); }));
    main.setLeft(420);
    main.setTop(200);
    // A move is only a request to the window manager. Reading the frame before it is carried out
    // would centre the expected position on the old place, 150,120.
    ASSERT_TRUE(waitUntil([&] { return main.pos() == QPoint(420, 200) && x11::isPlaced(main); }));
    EXPECT_TRUE(main.QNServerSettingsItem_Action());
    ASSERT_TRUE(x11::waitUntilPlaced(w)) << x11::describe(w).toStdString();
    const QRect again = x11::frameOf(w);
    const QRect overAgain = x11::frameOf(main);
    expectNear(again, centredFrame(again.size(), overAgain.center(), availableAreaAt(overAgain.center())),
               "from the menu again");
    main.hide();
}

TEST_F(SettingsWindowX11, OpensInTheMiddleOfTheScreenAtAFirstStart)
{
    // The first start asks for the server before any other window shows.
    testenv::FakeModalHook& hook = testenv::fakeModalHook();
    QRect frame;
    QString state;
    // The handler must be set before showModal(), since the window can be measured only while it
    // is up. A window that is never placed leaves frame null, and the assertion after showModal()
    // then prints the state taken here, before the window is hidden.
    hook.on<server::QNServerDialog>([&](server::QNServerDialog& w) {
        if (x11::waitUntilPlaced(w))
            frame = x11::frameOf(w);
        state = x11::describe(w);
        w.hide();
    });
    server::QNServerDialog& w = server::qnServerDialogInstance();
    w.DoneButton->setCaption(QStringLiteral("Quit"));
    fw::showModal(w);
    ASSERT_FALSE(frame.isNull()) << state.toStdString();
    // The area comes from the window's own centre, as there is no main window to go by.
    const QRect area = availableAreaAt(frame.center());
    expectNear(frame, centredFrame(frame.size(), area.center(), area), "at a first start");
}

} // namespace
