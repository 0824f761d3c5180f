#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <initializer_list>

class QWidget;

// Real input on the X server of the x11 tests, made with XTest as a user's
// mouse and keyboard make it: the server decides where it goes (the window
// under the pointer, the focused window, a grab), and the program reads it
// from the server like any other input.
//
// Every call returns once this program has handled what it caused: a marker
// sent after the input comes back through the same connection, and the
// events queued before it have been dispatched by then.
namespace testenv::x {

// Whether real X input can be made (Qt on xcb with XTest).
bool available();

// Mouse buttons as X numbers them.
enum Button { Left = 1, Middle = 2, Right = 3 };

// Keys are X key names ("Return", "KP_Enter", "Tab", "Home", "z");
// modifiers are held down around the stroke ("Shift_L", "Control_L").
using Keys = std::initializer_list<const char*>;

void moveTo(QPoint global);
// A point of a widget in screen coordinates.
QPoint at(const QWidget& widget, QPoint local);
QPoint centreOf(const QWidget& widget);

void press(Button button);
void release(Button button);
// Moves there and clicks the buttons one after the other, as fast as a
// user's double-click (Left, Left) or double-click and middle-click.
void click(QPoint global, std::initializer_list<Button> buttons, Keys held = {});
inline void click(QPoint global, Button button = Left, Keys held = {})
{
    click(global, { button }, held);
}
// Presses at `from`, moves in steps to `to`, waits there until `over`
// holds (the target has seen the drag) and lets go. With `busyMs`, this
// program reads nothing for that long after the release, as one busy with
// a save does: the pointer's return to its window and the source's drop
// then wait in its queue together.
void drag(QPoint from, QPoint to, const std::function<bool()>& over, int busyMs = 0);
// The same for a drag that this program starts itself: Qt runs it in a
// loop of its own from the first move until the release, so the moves and
// the release come from a timer inside that loop. Returns once the release
// is handled.
void dragFromThisProgram(QPoint from, QPoint to, const std::function<bool()>& over);
// Counts the drag events a widget gets, so that a drop waits until the
// drag has reached it.
class DragWatch : public QObject {
public:
    explicit DragWatch(QWidget* target);
    int moves = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override;
};

void tap(const char* key, Keys held = {});
// Presses a key, or lets it go, alone: a modifier held down across other
// input, as a user holds Control through a click.
void keyDown(const char* key);
void keyUp(const char* key);
// Presses the key and lets it go after `ms` of real time, in which the
// server repeats it as it repeats a held key.
void hold(const char* key, int ms);
// Types the text's characters as key strokes (letters, digits and the
// characters on unshifted keys).
void type(const QString& text);

// Types the text as type() does, at a user's pace: `ms` of real time pass
// between one key and the next, the event loop running, so timers due in
// between fire.
void typeAtPace(const QString& text, int ms);
// Lets `ms` of real time pass with the event loop running, as a user's
// pause between two strokes.
void pause(int ms);

// Waits until this program has handled every event the server sent so far.
void settle();

// Waits until the window manager, if one runs, answers requests: one just
// started may drop what it is sent at first, a window's mapping included.
// False when none runs or it does not answer within `ms`.
bool managerReady(int ms = 10000);

} // namespace testenv::x
