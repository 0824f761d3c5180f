#include "support/ui/x11_windows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include "support/fakes_core.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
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

// The 32-bit items of a window's property of the given type.
QList<unsigned long> property(::Window window, const char* name, Atom type)
{
    QList<unsigned long> items;
    Display* d = display();
    if (!d)
        return items;
    const Atom atom = XInternAtom(d, name, False);
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, window, atom, 0, 4096, False, type, &actual, &format, &count, &after, &data) == Success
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

QList<unsigned long> rootProperty(const char* name, Atom type)
{
    Display* d = display();
    return d ? property(DefaultRootWindow(d), name, type) : QList<unsigned long>();
}

// The window's content on the screen, as the server has it.
QRect serverGeometry(Display* d, ::Window id)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, id, &attributes))
        return {};
    int x = 0;
    int y = 0;
    ::Window child = 0;
    if (!XTranslateCoordinates(d, id, DefaultRootWindow(d), 0, 0, &x, &y, &child))
        return {};
    return QRect(x, y, attributes.width, attributes.height);
}

// The parent the window manager has put the window in, or the root.
bool reparented(Display* d, ::Window id)
{
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, id, &root, &parent, &children, &count))
        return false;
    if (children)
        XFree(children);
    return parent != root;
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

bool isPlaced(QWidget& window)
{
    Display* d = display();
    if (!d || !window.isVisible() || !window.windowHandle() || !window.windowHandle()->isExposed())
        return false;
    const ::Window id = ::Window(window.winId());
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, id, &attributes) || attributes.map_state != IsViewable)
        return false;
    if (serverGeometry(d, id) != window.geometry())
        return false;
    // Qt's own idea of the frame may be read before the window manager
    // framed the window, and then kept: the server's word counts.
    return !windowManagerNamed() || (reparented(d, id) && property(id, "_NET_FRAME_EXTENTS", XA_CARDINAL).size() == 4);
}

bool isViewable(QWidget& window)
{
    Display* d = display();
    if (!d || !window.testAttribute(Qt::WA_WState_Created))
        return false;
    XWindowAttributes attributes;
    return XGetWindowAttributes(d, ::Window(window.winId()), &attributes) && attributes.map_state == IsViewable;
}

QString describe(QWidget& window)
{
    Display* d = display();
    if (!d)
        return QStringLiteral("no X display");
    const ::Window id = ::Window(window.winId());
    XWindowAttributes attributes;
    const bool viewable = XGetWindowAttributes(d, id, &attributes) && attributes.map_state == IsViewable;
    const QRect server = serverGeometry(d, id);
    const QRect qt = window.geometry();
    // Where the X server and Qt each see the focus, which differ when Qt
    // missed a focus change.
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    const QWidget* qtActive = QApplication::activeWindow();
    const QString where = QStringLiteral(", %1 the server's focus, Qt's active window %2")
                              .arg(focus == id ? QStringLiteral("with") : QStringLiteral("without"),
                                   qtActive ? u'"' + qtActive->windowTitle() + u'"' : QStringLiteral("none"));
    return QStringLiteral(
               "\"%1\": %2, %3, on the server at %4,%5 %6x%7, for Qt at %8,%9 %10x%11, %12, %13 frame extents")
               .arg(window.windowTitle(),
                    window.windowHandle() && window.windowHandle()->isExposed() ? "exposed" : "not exposed",
                    viewable ? "viewable" : "not viewable")
               .arg(server.x())
               .arg(server.y())
               .arg(server.width())
               .arg(server.height())
               .arg(qt.x())
               .arg(qt.y())
               .arg(qt.width())
               .arg(qt.height())
               .arg(reparented(d, id) ? "framed" : "not framed")
               .arg(property(id, "_NET_FRAME_EXTENTS", XA_CARDINAL).size() == 4 ? "with" : "without")
           + where;
}

QRect frameOf(QWidget& window)
{
    Display* d = display();
    if (!d)
        return window.frameGeometry();
    const ::Window id = ::Window(window.winId());
    const QRect content = serverGeometry(d, id);
    const QList<unsigned long> extents = property(id, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (extents.size() != 4)
        return content;
    // Left, right, top, bottom.
    return content.adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
}

bool waitUntilPlaced(QWidget& window, int ms)
{
    return waitUntil([&] { return isPlaced(window); }, ms);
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

bool hasXTest()
{
    Display* d = display();
    int event = 0, error = 0, major = 0, minor = 0;
    return d && XTestQueryExtension(d, &event, &error, &major, &minor);
}

void pressKey(int qtKey, bool control)
{
    Display* d = display();
    if (!d)
        return;
    KeySym sym = 0;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        sym = XK_a + (qtKey - Qt::Key_A);
    else if (qtKey == Qt::Key_Return)
        sym = XK_Return;
    else if (qtKey == Qt::Key_Enter)
        sym = XK_KP_Enter;
    const KeyCode key = XKeysymToKeycode(d, sym);
    const KeyCode ctrl = XKeysymToKeycode(d, XK_Control_L);
    if (!key || !ctrl)
        return;
    if (control)
        XTestFakeKeyEvent(d, ctrl, True, CurrentTime);
    XTestFakeKeyEvent(d, key, True, CurrentTime);
    XTestFakeKeyEvent(d, key, False, CurrentTime);
    if (control)
        XTestFakeKeyEvent(d, ctrl, False, CurrentTime);
    XFlush(d);
}

namespace {

// A client message to the root window, as the window manager takes them
// from task bars and pagers.
void sendToRoot(::Window id, const char* type, long data0, long data1 = 0)
{
    Display* d = display();
    if (!d)
        return;
    XEvent ev {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = id;
    ev.xclient.message_type = XInternAtom(d, type, False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = data0;
    ev.xclient.data.l[1] = data1;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(d);
}

} // namespace

void iconify(QWidget& window)
{
    constexpr long kIconicState = 3;
    sendToRoot(::Window(window.winId()), "WM_CHANGE_STATE", kIconicState);
}

bool restore(QWidget& window, int ms)
{
    constexpr long kFromPager = 2;
    QElapsedTimer asked;
    return waitUntil(
        [&] {
            if (window.isActiveWindow() && !window.isMinimized() && isPlaced(window))
                return true;
            if (!asked.isValid() || asked.elapsed() > 500) {
                sendToRoot(::Window(window.winId()), "_NET_ACTIVE_WINDOW", kFromPager, CurrentTime);
                asked.start();
            }
            return false;
        },
        ms);
}

QPoint closeButtonOf(QWidget& window)
{
    Display* d = display();
    if (!d)
        return {};
    const ::Window id = ::Window(window.winId());
    const QList<unsigned long> extents = property(id, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (extents.size() != 4)
        return {};
    const QRect content = serverGeometry(d, id);
    const int border = int(extents[0]);
    const int bar = int(extents[2]) - border;
    const int right = content.right() + int(extents[1]);
    const int top = content.top() - int(extents[2]);
    return QPoint(right - border - bar / 2, top + border + bar / 2);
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
