#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "framework/ui/control.h"

// Small builders that the windows' control set-up shares: placing a
// control, the controls that take no focus (picture buttons, canvases,
// pop-up arrows), event filters that raise MouseDown and KeyDown where the
// framework's control does not, and the binding of a control's event to
// the window's handler named control, underscore, event.
namespace fw {

class Canvas;
class PopupArrow;

// Puts a control of a window's layout at its place (content coordinates)
// and shows it.
template <class C>
C* place(C* control, int left, int top, int width, int height)
{
    control->setGeometry(left, top, width, height);
    control->show();
    return control;
}

// A square picture button of the window that takes no focus.
template <class Button>
Button* makePictureButton(QWidget* parent, int left, int top, int size)
{
    auto* b = new Button(parent);
    b->setFocusPolicy(Qt::NoFocus);
    return place(b, left, top, size, size);
}

// A canvas that takes no focus.
Canvas* makeCanvas(QWidget* parent, int left, int top, int width, int height);
// A 10 by 10 pop-up arrow pointing down (facing 3).
PopupArrow* makePopupArrow(QWidget* parent, int left, int top);

// Raises `handler` for each press of the widget (a double click is a second
// press) with the press's position, through fw::dispatch under
// `handlerName`; true keeps the press from the widget.
void raisePresses(QWidget* widget, const QString& handlerName, std::function<bool(int, int)> handler);
// Raises `handler` with the key text (fw::keyText) of each key pressed in
// the widget before the widget sees it, through fw::dispatch under
// `handlerName`; true refuses the key.
void raiseKeyDowns(QWidget* widget, const QString& handlerName, std::function<bool(const QString&)> handler);

// Binds a control's MouseEnter and MouseExit to the window's help-line
// handlers, under the handler names name + "_MouseEnter" and name +
// "_MouseExit".
template <class W, class C>
void bindHover(W* window, C* control, const QString& name, void (W::*enter)(C&), void (W::*exit)(C&))
{
    connectHandler(name + QStringLiteral("_MouseEnter"), control->mouseEnter,
                   [window, control, enter] { (window->*enter)(*control); });
    connectHandler(name + QStringLiteral("_MouseExit"), control->mouseExit,
                   [window, control, exit] { (window->*exit)(*control); });
}

} // namespace fw

// Defines the help-line handler pair of a window's control:
// Window::Control_MouseEnter shows `sentence` (an expression that may name
// the control as `c`) through the window's enter(sentence, enabled), which
// uses the alert colour for a disabled control, and
// Window::Control_MouseExit empties the line through exit().
#define FW_HOVER_HELP(Window, Control, Type, enter, exit, sentence)                                                    \
    void Window::Control##_MouseEnter(Type& c)                                                                         \
    {                                                                                                                  \
        enter(sentence, c.isEnabled());                                                                                \
    }                                                                                                                  \
    void Window::Control##_MouseExit(Type&)                                                                            \
    {                                                                                                                  \
        exit();                                                                                                        \
    }

// Binds the event `member` of the window's control `control##_` to the
// window's handler `control##_##Event`, which gets the control and the
// event's arguments; the handler name is "control_Event".
#define FW_BIND(control, Event, member)                                                                                \
    fw::connectHandler(QString::fromLatin1(#control "_" #Event), control##_->member,                                   \
                       [this](auto... args) { return control##_##Event(*control##_, args...); })
