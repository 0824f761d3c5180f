#pragma once

// What the X server and the window manager have made of our top-level
// windows, for the tests that run on the private Xvfb. Each question goes
// to the server itself, so a test waits for the state it needs instead of
// sleeping for a time that a loaded machine may not keep.

#include <QList>
#include <QString>
#include <QWidget>

namespace testenv::x11 {

// Qt runs on an X display.
bool available();
// A window manager has named itself on the root window
// (_NET_SUPPORTING_WM_CHECK); it may still be starting.
bool windowManagerNamed();

// The window is mapped and viewable on the server, Qt has taken in the place
// and size the server holds for it, and (where a window manager runs) the
// window manager has put its frame around it. After that the window manager
// does not move it by itself.
bool isPlaced(QWidget& window);
// The window is mapped and viewable on the server, whatever Qt holds for
// it: what a user could see of it (a window never made is not).
bool isViewable(QWidget& window);
// What the server and Qt hold for the window, for a test's failure message.
QString describe(QWidget& window);
// The window's frame as the server has it: its content widened by the
// window manager's frame extents (_NET_FRAME_EXTENTS).
QRect frameOf(QWidget& window);
// Runs the event loop until isPlaced; whether it came within `ms`.
bool waitUntilPlaced(QWidget& window, int ms = 20000);

// Asks for the focus for the window, again every half second while the
// window manager has not given it, until the window is active and placed.
bool activate(QWidget& window, int ms = 20000);

// The server takes made-up key presses (XTest).
bool hasXTest();
// Presses and releases a key on the server, as a user's, with Ctrl held
// when asked: letters A to Z (Qt::Key_A …), Return and the keypad's Enter.
void pressKey(int qtKey, bool control = false);

// Asks the window manager to minimise the window, as a task bar or a pager
// asks it (WM_CHANGE_STATE to IconicState); the window manager unmaps it.
void iconify(QWidget& window);
// Asks the window manager to bring the window back and give it the focus,
// as a task bar does (_NET_ACTIVE_WINDOW from a pager), until it is active.
bool restore(QWidget& window, int ms = 20000);
// The middle of the close button that the window manager drew in the
// window's title bar (Openbox's Clearlooks layout: the last button at the
// right end of the bar, as wide as the bar is high).
QPoint closeButtonOf(QWidget& window);

// The managed top-level windows as the window manager stacks them, bottom
// to top (_NET_CLIENT_LIST_STACKING); empty without a window manager.
QList<WId> stacking();
// `front` is stacked above `back` (both managed).
bool isStackedAbove(QWidget& front, QWidget& back);

} // namespace testenv::x11
