/*
 * Builds two separate bit masks from a FrameHints, what the window manager may do with the window
 * and what it draws around it, and writes them as one property on the native window. The
 * connection is borrowed from Qt, so without Qt on xcb there is no display and the call changes
 * nothing.
 */
#include "framework/ui/frame_hints.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

// Xlib's macros (None, Bool, Status…) stay in this file.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace fw {

namespace {

// The Motif hints' flags, functions and decorations, as window managers
// read them.
enum : unsigned long {
    HintsFunctions = 1UL << 0,
    HintsDecorations = 1UL << 1,
    FuncResize = 1UL << 1,
    FuncMove = 1UL << 2,
    FuncMinimise = 1UL << 3,
    FuncMaximise = 1UL << 4,
    FuncClose = 1UL << 5,
    DecorBorder = 1UL << 1,
    DecorResizeHandles = 1UL << 2,
    DecorTitle = 1UL << 3,
    DecorMenu = 1UL << 4,
    DecorMinimise = 1UL << 5,
    DecorMaximise = 1UL << 6,
};

Display* x11Display()
{
#if QT_CONFIG(xcb)
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        return x11->display();
#endif
    return nullptr;
}

} // namespace

void applyFrameHints(QWidget* window, const FrameHints& hints)
{
    Display* display = x11Display();
    // winId() further down would create the native window if it did not exist yet, so a widget
    // without one is turned away here.
    if (!display || !window || !window->testAttribute(Qt::WA_WState_Created))
        return;
    // Bit 0 of either mask means "all" to Motif, so it stays unset. A framed, titled window with
    // minimise and close gets functions 4 + 8 + 32 = 44 and decorations 2 + 8 + 32 = 42.
    unsigned long functions = FuncMove;
    unsigned long decorations = 0;
    if (hints.frame) {
        decorations = DecorBorder;
        if (hints.titleBar) {
            decorations |= DecorTitle;
            if (hints.systemMenu)
                decorations |= DecorMenu;
            if (hints.minimise)
                decorations |= DecorMinimise;
            if (hints.maximise)
                decorations |= DecorMaximise;
        }
        if (hints.resizable)
            decorations |= DecorResizeHandles;
    }
    if (hints.resizable)
        functions |= FuncResize;
    if (hints.minimise)
        functions |= FuncMinimise;
    if (hints.maximise)
        functions |= FuncMaximise;
    if (hints.close)
        functions |= FuncClose;
    // Five 32-bit items (format 32 travels as longs): flags, functions,
    // decorations, input mode, status.
    long data[5] = { long(HintsFunctions | HintsDecorations), long(functions), long(decorations), 0, 0 };
    const Atom atom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, ::Window(window->winId()), atom, atom, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(data), 5);
    // Sends the request now instead of leaving it in Xlib's output buffer.
    XFlush(display);
}

} // namespace fw
