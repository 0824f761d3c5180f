#pragma once

// Small drivers for widget tests on the offscreen platform.

#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <ostream>

// Qt's own key path for tests (what QTest::keyClick uses): it goes through
// the window system interface, so shortcuts and ShortcutOverride run as for
// a real key press. Exported by QtGui.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text = QString(), bool autorep = false, ushort count = 1);

// Qt's own mouse path for tests (what QTest::mouseClick uses), exported by
// QtGui as well.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace uitest {

// Runs events until `done` holds or `ms` of real time have passed.
inline bool waitUntil(const std::function<bool()>& done, int ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

inline bool activate(QWidget* w)
{
    w->show();
    w->raise();
    w->activateWindow();
    return waitUntil([w] { return QApplication::activeWindow() == w; });
}

// A key press and release through the window system, as a user's.
inline void typeKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
{
    QWindow* window = w->window()->windowHandle();
    qt_handleKeyEvent(window, QEvent::KeyPress, key, mods, text);
    qt_handleKeyEvent(window, QEvent::KeyRelease, key, mods, text);
}

// A key press delivered straight to a widget (no shortcuts).
inline bool sendKey(QWidget* w, int key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
    return press.isAccepted();
}

// The pointer entering and leaving a control (its MouseEnter and MouseExit).
inline void hover(QWidget* w)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(w->mapToGlobal(QPoint(2, 2))));
    QApplication::sendEvent(w, &enter);
}

inline void unhover(QWidget* w)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
}

// A left click at `at` in the widget through the window system, as a
// user's: the press moves the focus first, as a real one does (ending the
// edit of a list cell, for one). Clicks are far enough apart in time never
// to make a double click.
inline void click(QWidget* w, QPoint at)
{
    static int timestamp = 0;
    QWidget* top = w->window();
    const QPointF local = w->mapTo(top, at);
    const QPointF global = w->mapToGlobal(at);
    timestamp += 10000;
    qt_handleMouseEvent(top->windowHandle(), local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                        Qt::NoModifier, timestamp);
    qt_handleMouseEvent(top->windowHandle(), local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                        Qt::NoModifier, timestamp + 1);
}

inline void sendMouse(QWidget* w, QEvent::Type type, QPoint at)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace uitest
