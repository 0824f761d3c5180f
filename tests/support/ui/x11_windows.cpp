#include "support/ui/x11_windows.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include "support/fakes_core.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
// Xlib macros that clash with Qt names.
#undef Bool
#undef None
#undef Status

namespace testenv::x11 {

namespace {

Display* display()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// The 32-bit items of a root window property of the given type.
QList<unsigned long> rootProperty(const char* name, Atom type)
{
    QList<unsigned long> items;
    Display* d = display();
    if (!d)
        return items;
    const Atom property = XInternAtom(d, name, False);
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, DefaultRootWindow(d), property, 0, 4096, False, type, &actual, &format, &count, &after,
                           &data)
            == Success
        && data && format == 32) {
        // Xlib hands 32-bit items as longs.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i)
            items.append(values[i]);
    }
    if (data)
        XFree(data);
    return items;
}

} // namespace

bool available()
{
    return display() != nullptr;
}

bool windowManagerNamed()
{
    return !rootProperty("_NET_SUPPORTING_WM_CHECK", XA_WINDOW).isEmpty();
}

bool isPlaced(QWidget& window, bool framed)
{
    Display* d = display();
    if (!d || !window.isVisible() || !window.windowHandle() || !window.windowHandle()->isExposed())
        return false;
    const ::Window id = ::Window(window.winId());
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, id, &attributes) || attributes.map_state != IsViewable)
        return false;
    int x = 0;
    int y = 0;
    ::Window child = 0;
    if (!XTranslateCoordinates(d, id, DefaultRootWindow(d), 0, 0, &x, &y, &child))
        return false;
    if (QPoint(x, y) != window.geometry().topLeft())
        return false;
    return !framed || window.frameGeometry() != window.geometry();
}

bool waitUntilPlaced(QWidget& window, int ms, bool framed)
{
    return waitUntil([&] { return isPlaced(window, framed); }, ms);
}

bool activate(QWidget& window, int ms)
{
    QElapsedTimer asked;
    return waitUntil(
        [&] {
            if (window.isActiveWindow() && isPlaced(window))
                return true;
            if (!asked.isValid() || asked.elapsed() > 500) {
                window.raise();
                window.activateWindow();
                asked.start();
            }
            return false;
        },
        ms);
}

QList<WId> stacking()
{
    QList<WId> ids;
    for (unsigned long id : rootProperty("_NET_CLIENT_LIST_STACKING", XA_WINDOW))
        ids.append(WId(id));
    return ids;
}

bool isStackedAbove(QWidget& front, QWidget& back)
{
    const QList<WId> ids = stacking();
    const qsizetype b = ids.indexOf(back.winId());
    return b >= 0 && ids.indexOf(front.winId()) > b;
}

} // namespace testenv::x11
