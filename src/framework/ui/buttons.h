#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

#include "framework/ui/control.h"

class QButtonGroup;

namespace fw {

// Push button: Caption read and written (Qt shows "&&" as "&"), autoDefault
// off (Return goes to the window's default button, never to the focused
// button), Action on a press.
class PushButton : public Control<QPushButton> {
public:
    explicit PushButton(QWidget* parent, const QString& caption = {});

    QString caption() const { return QPushButton::text(); }
    void setCaption(const QString& caption) { QPushButton::setText(caption); }
    // A press from code.
    void push() { action.raise(); }

    Event<void()> action;
};

// Bevel button: a tool button that never takes the focus.
class BevelButton : public Control<QToolButton> {
public:
    explicit BevelButton(QWidget* parent, const QString& caption = {});

    QString caption() const { return QToolButton::text(); }
    void setCaption(const QString& caption) { QToolButton::setText(caption); }

    Event<void()> action;
};

// Check box: Action for every real change of Value, from code or user.
class CheckBox : public Control<QCheckBox> {
public:
    explicit CheckBox(QWidget* parent, const QString& caption = {});

    bool value() const { return isChecked(); }
    void setValue(bool on);
    QString caption() const { return QCheckBox::text(); }
    void setCaption(const QString& caption) { QCheckBox::setText(caption); }

    Event<void()> action;
};

// Radio button: exclusive among the radio buttons of the same parent (a
// group box or the window), none selected at creation; Action only for the
// button turned on, from code or user.
class RadioButton : public Control<QRadioButton> {
public:
    explicit RadioButton(QWidget* parent, const QString& caption = {});

    bool value() const { return isChecked(); }
    void setValue(bool on);
    QString caption() const { return QRadioButton::text(); }
    void setCaption(const QString& caption) { QRadioButton::setText(caption); }

    // Turns every button of this button's group off, raising nothing (an
    // exclusive Qt group cannot return to "none selected" by itself).
    void clearGroup();
    static void clearAll(QWidget* groupParent);

    Event<void()> action;

private:
    QButtonGroup* group_;
};

// Horizontal slider: ValueChanged for every real change, live while the
// user drags, once for a change from code.
class Slider : public Control<QSlider> {
public:
    explicit Slider(QWidget* parent);

    int value() const { return QSlider::value(); }
    void setValue(int value);

    Event<void()> valueChanged;

private:
    bool setting_ = false;
};

// Disclosure triangle: Value (open or not) and Action for every real change.
class DisclosureTriangle : public Control<QToolButton> {
public:
    explicit DisclosureTriangle(QWidget* parent);

    bool value() const { return isChecked(); }
    void setValue(bool open);

    Event<void()> action;

private:
    void showArrow();
};

} // namespace fw
