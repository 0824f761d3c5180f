#include "support/ui/x_input.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <memory>

#include "support/fakes_core.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <xcb/xcb.h>
// Xlib macros that clash with Qt names.
#undef KeyPress
#undef KeyRelease
#undef None
#undef Bool
#undef Status

namespace testenv::x {

namespace {

// Runs the event loop until `done` holds or `ms` pass, sleeping while
// nothing comes (the x11 tests share the machine with the build).
bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer wake;
    wake.start(5);
    while (!done()) {
        if (elapsed.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

Display* display()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// The marker: a client message to a window of ours that the server queues
// behind everything it sent us before it. Under a window manager, a click
// goes to the manager first (it grabs the buttons to focus and raise the
// window) and reaches us when the manager lets it go on, and the server
// holds the input that follows until then; so the marker also goes round
// through the manager (it answers a frame-extents request with a property
// change, after what came before), and goes round again as long as input
// keeps arriving.
class Marker : public QAbstractNativeEventFilter {
public:
    Marker()
    {
        Display* d = display();
        atom_ = XInternAtom(d, "_QUENDREL_TEST_SETTLE", False);
        request_ = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
        extents_ = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
        window_ = std::make_unique<QWidget>();
        window_->setAttribute(Qt::WA_DontShowOnScreen);
        window_->winId();
        XSelectInput(d, Window(window_->winId()), PropertyChangeMask);
        qApp->installNativeEventFilter(this);
    }
    ~Marker() override { qApp->removeNativeEventFilter(this); }

    void settle()
    {
        for (int round = 0; round < 50; ++round) {
            const long before = events_;
            roundTrip();
            if (events_ == before)
                return;
        }
    }

    // Asks the manager for the frame extents again and again until it
    // answers: it has left its start, in which it may drop requests.
    bool managerAnswers(int ms)
    {
        if (!managerRunning())
            return false;
        const long answered = answers_;
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < ms) {
            requestExtents();
            if (waitFor([&] { return answers_ > answered; }, 100))
                return true;
        }
        return false;
    }

    void roundTrip()
    {
        Display* d = display();
        const Window w = Window(window_->winId());
        const long sent = ++sent_;
        XEvent e {};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = atom_;
        e.xclient.format = 32;
        e.xclient.data.l[0] = sent;
        XSendEvent(d, w, False, NoEventMask, &e);
        const bool manager = managerRunning();
        const long answered = answers_;
        if (manager)
            requestExtents();
        XFlush(d);
        waitFor([&] { return seen_ >= sent && (!manager || answers_ > answered); }, 5000);
        // What came before the marker may still wait in Qt's own queues.
        drainEvents(3);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_CLIENT_MESSAGE: {
            const auto* client = static_cast<const xcb_client_message_event_t*>(message);
            if (client->type != atom_)
                break;
            seen_ = std::max<long>(seen_, client->data.data32[0]);
            return true;
        }
        case XCB_PROPERTY_NOTIFY: {
            // The manager's answer sets other properties of the marker's
            // window too.
            const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
            if (property->window != window_->winId())
                break;
            if (property->atom == extents_)
                ++answers_;
            return false;
        }
        default: break;
        }
        ++events_;
        return false;
    }

private:
    void requestExtents()
    {
        Display* d = display();
        XEvent r {};
        r.xclient.type = ClientMessage;
        r.xclient.window = Window(window_->winId());
        r.xclient.message_type = request_;
        r.xclient.format = 32;
        XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &r);
        XFlush(d);
    }

    // A window manager that answers frame-extents requests runs.
    bool managerRunning()
    {
        if (!checked_.isValid() || checked_.elapsed() > 1000) {
            checked_.start();
            Display* d = display();
            const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            manager_ = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, AnyPropertyType, &type, &format,
                                          &count, &after, &data)
                           == Success
                       && count == 1;
            if (data)
                XFree(data);
        }
        return manager_;
    }

    Atom atom_ = 0;
    Atom request_ = 0;
    Atom extents_ = 0;
    std::unique_ptr<QWidget> window_;
    long sent_ = 0;
    long seen_ = 0;
    long answers_ = 0;
    // Events other than the markers' own.
    long events_ = 0;
    bool manager_ = false;
    QElapsedTimer checked_;
};

Marker& marker()
{
    static Marker* m = new Marker; // lives as long as the test program
    return *m;
}

KeyCode code(const char* key)
{
    return XKeysymToKeycode(display(), XStringToKeysym(key));
}

// Clicks of two calls never make one double-click: a call waits out the
// double-click time of the clicks before it.
QElapsedTimer& lastClick()
{
    static QElapsedTimer timer;
    return timer;
}

void waitOutDoubleClick()
{
    QElapsedTimer& last = lastClick();
    if (!last.isValid())
        return;
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20;
    waitFor([&] { return last.elapsed() > interval; }, interval + 100);
}

void holdKeys(Keys held, bool down)
{
    for (const char* key : held)
        XTestFakeKeyEvent(display(), code(key), down, CurrentTime);
}

} // namespace

DragWatch::DragWatch(QWidget* target)
{
    target->installEventFilter(this);
}

bool DragWatch::eventFilter(QObject*, QEvent* e)
{
    if (e->type() == QEvent::DragMove || e->type() == QEvent::DragEnter)
        ++moves;
    return false;
}

bool managerReady(int ms)
{
    return marker().managerAnswers(ms);
}

bool available()
{
    Display* d = display();
    int event = 0, error = 0, major = 0, minor = 0;
    return d && XTestQueryExtension(d, &event, &error, &major, &minor);
}

QPoint at(const QWidget& widget, QPoint local)
{
    return widget.mapToGlobal(local);
}

QPoint centreOf(const QWidget& widget)
{
    return widget.mapToGlobal(widget.rect().center());
}

void moveTo(QPoint global)
{
    XTestFakeMotionEvent(display(), -1, global.x(), global.y(), CurrentTime);
    settle();
}

void press(Button button)
{
    waitOutDoubleClick();
    XTestFakeButtonEvent(display(), unsigned(button), True, CurrentTime);
    settle();
}

void keyDown(const char* key)
{
    holdKeys({ key }, true);
    settle();
}

void keyUp(const char* key)
{
    holdKeys({ key }, false);
    settle();
}

void release(Button button)
{
    XTestFakeButtonEvent(display(), unsigned(button), False, CurrentTime);
    lastClick().start();
    settle();
}

void click(QPoint global, std::initializer_list<Button> buttons, Keys held)
{
    waitOutDoubleClick();
    Display* d = display();
    XTestFakeMotionEvent(d, -1, global.x(), global.y(), CurrentTime);
    holdKeys(held, true);
    for (const Button button : buttons) {
        XTestFakeButtonEvent(d, unsigned(button), True, CurrentTime);
        XTestFakeButtonEvent(d, unsigned(button), False, CurrentTime);
    }
    holdKeys(held, false);
    lastClick().start();
    settle();
}

namespace {

// The press a drag starts with.
void pressToDrag(QPoint from)
{
    Display* d = display();
    waitOutDoubleClick();
    XTestFakeMotionEvent(d, -1, from.x(), from.y(), CurrentTime);
    settle();
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    settle();
}

} // namespace

void drag(QPoint from, QPoint to, const std::function<bool()>& over, int busyMs)
{
    Display* d = display();
    pressToDrag(from);
    // In steps, so that a drag starts and its target follows the pointer.
    constexpr int kSteps = 8;
    for (int step = 1; step <= kSteps; ++step) {
        const QPoint p = from + (to - from) * step / kSteps;
        XTestFakeMotionEvent(d, -1, p.x(), p.y(), CurrentTime);
        settle();
    }
    // The source tells the target where the drag is by messages of its
    // own; the drop waits until they have arrived. A source that read all
    // the steps at once starts its drag at the last one and says nothing
    // until the pointer moves again, so the pointer moves on a pixel and
    // back until the target has seen the drag.
    QElapsedTimer waited;
    waited.start();
    for (int nudge = 1; !waitFor(over, 100) && waited.elapsed() < 5000; nudge = -nudge) {
        const QPoint p = to + QPoint(nudge > 0 ? 1 : 0, 0);
        XTestFakeMotionEvent(d, -1, p.x(), p.y(), CurrentTime);
        settle();
    }
    // The target's answer (it accepts the drop) goes out from our queues
    // before the release, or the source drops nothing.
    settle();
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    lastClick().start();
    if (busyMs > 0) {
        XFlush(d);
        QThread::msleep(unsigned(busyMs));
    }
    settle();
}

void dragFromThisProgram(QPoint from, QPoint to, const std::function<bool()>& over)
{
    Display* d = display();
    pressToDrag(from);
    constexpr int kSteps = 8;
    int step = 0;
    bool released = false;
    QElapsedTimer waited;
    QTimer ticker;
    ticker.setInterval(20);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (step < kSteps) {
            ++step;
            const QPoint p = from + (to - from) * step / kSteps;
            XTestFakeMotionEvent(d, -1, p.x(), p.y(), CurrentTime);
        } else if (!over() && (!waited.isValid() || waited.elapsed() < 5000)) {
            // As in drag(): a pixel on and back until the target sees it.
            if (!waited.isValid())
                waited.start();
            const QPoint p = to + QPoint((waited.elapsed() / 20) % 2, 0);
            XTestFakeMotionEvent(d, -1, p.x(), p.y(), CurrentTime);
        } else {
            XTestFakeButtonEvent(d, 1, False, CurrentTime);
            released = true;
            ticker.stop();
        }
        XFlush(d);
    });
    ticker.start();
    waitFor([&] { return released; }, 15000);
    lastClick().start();
    settle();
}

void tap(const char* key, Keys held)
{
    Display* d = display();
    holdKeys(held, true);
    XTestFakeKeyEvent(d, code(key), True, CurrentTime);
    XTestFakeKeyEvent(d, code(key), False, CurrentTime);
    holdKeys(held, false);
    settle();
}

void hold(const char* key, int ms)
{
    keyDown(key);
    pause(ms);
    keyUp(key);
}

void type(const QString& text)
{
    for (const QChar c : text) {
        const QByteArray name = QString(c).toLatin1();
        tap(name.constData());
    }
}

void typeAtPace(const QString& text, int ms)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0)
            pause(ms);
        type(text.mid(i, 1));
    }
}

void pause(int ms)
{
    QElapsedTimer elapsed;
    elapsed.start();
    waitFor([&] { return elapsed.elapsed() >= ms; }, ms + 1000);
    settle();
}

void settle()
{
    XSync(display(), False);
    marker().settle();
}

} // namespace testenv::x
