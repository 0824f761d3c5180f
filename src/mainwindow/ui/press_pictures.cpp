// Press and release of the picture buttons: the down picture while held,
// the up picture again on release, and Action for a release on the picture.
#include "mainwindow/ui/main_window.h"

namespace mainwindow {

// The argument is pasted in front of _MouseDown, so it must be the exact prefix of a handler
// declared in MainWindow, or the line fails to compile. The result of setButtonDownPict is
// returned unchanged as the handler's own.
#define QW_PRESS(control)                                                                                              \
    bool MainWindow::control##_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y)                                   \
    {                                                                                                                  \
        return b.setButtonDownPict(x, y);                                                                              \
    }

// A control listed with this macro needs both _MouseUp and _Open declared. For LockButton it
// yields LockButton_MouseUp, which passes the release point to the button, and a LockButton_Open
// with an empty body.
#define QW_RELEASE_AND_OPEN(control)                                                                                   \
    void MainWindow::control##_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y)                                     \
    {                                                                                                                  \
        b.setButtonUpPict(x, y);                                                                                       \
    }                                                                                                                  \
    void MainWindow::control##_Open(CanvasButtonClass&) {}

// UsernameClipBButton, PasswordClipBButton and TextclipButton stand in the release list alone, so
// these macros give them no _MouseDown. Uses take no semicolon, since each expansion ends with a
// complete function body.
QW_PRESS(ExpandButton)
QW_PRESS(LockButton)
QW_PRESS(WebButton)
QW_PRESS(UnmaskButton)
QW_PRESS(AddButton)
QW_PRESS(EditButton)
QW_PRESS(RemoveButton)
QW_PRESS(OrganizeServiceButton)
QW_PRESS(MasterPasswordButton)

QW_RELEASE_AND_OPEN(ExpandButton)
QW_RELEASE_AND_OPEN(LockButton)
QW_RELEASE_AND_OPEN(UsernameClipBButton)
QW_RELEASE_AND_OPEN(PasswordClipBButton)
QW_RELEASE_AND_OPEN(TextclipButton)
QW_RELEASE_AND_OPEN(WebButton)
QW_RELEASE_AND_OPEN(UnmaskButton)
QW_RELEASE_AND_OPEN(AddButton)
QW_RELEASE_AND_OPEN(EditButton)
QW_RELEASE_AND_OPEN(RemoveButton)
QW_RELEASE_AND_OPEN(OrganizeServiceButton)
QW_RELEASE_AND_OPEN(MasterPasswordButton)

#undef QW_PRESS
#undef QW_RELEASE_AND_OPEN

} // namespace mainwindow
