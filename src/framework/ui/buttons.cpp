#include "framework/ui/buttons.h"

#include <QButtonGroup>
#include <QVariant>

namespace fw {

namespace {

const char* const kGroupProperty = "fwRadioGroup";

QButtonGroup* radioGroupOf(QWidget* parent)
{
    if (!parent)
        return nullptr;
    if (auto* g = parent->property(kGroupProperty).value<QButtonGroup*>())
        return g;
    auto* g = new QButtonGroup(parent);
    g->setExclusive(true);
    parent->setProperty(kGroupProperty, QVariant::fromValue(g));
    return g;
}

// Sets a checkable button without its signals.
template <class B>
void setQuietly(B* b, bool on)
{
    const bool blocked = b->blockSignals(true);
    b->setChecked(on);
    b->blockSignals(blocked);
}

} // namespace

PushButton::PushButton(QWidget* parent, const QString& caption)
    : Control<QPushButton>(parent)
{
    setAutoDefault(false);
    setDefault(false);
    setText(caption);
    connect(this, &QPushButton::clicked, this, [this] { action.raise(); });
}

BevelButton::BevelButton(QWidget* parent, const QString& caption)
    : Control<QToolButton>(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setText(caption);
    connect(this, &QToolButton::clicked, this, [this] { action.raise(); });
}

CheckBox::CheckBox(QWidget* parent, const QString& caption)
    : Control<QCheckBox>(parent)
{
    setText(caption);
    connect(this, &QCheckBox::toggled, this, [this] { action.raise(); });
}

void CheckBox::setValue(bool on)
{
    if (on == isChecked())
        return;
    setQuietly(this, on);
    action.raise();
}

RadioButton::RadioButton(QWidget* parent, const QString& caption)
    : Control<QRadioButton>(parent)
    , group_(nullptr)
{
    setText(caption);
    setAutoExclusive(false);
    group_ = radioGroupOf(parentWidget());
    if (group_)
        group_->addButton(this);
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            action.raise();
    });
}

void RadioButton::setValue(bool on)
{
    if (on == isChecked())
        return;
    if (on) {
        // The group turns the others off; only this one raises Action.
        if (group_)
            for (QAbstractButton* b : group_->buttons())
                b->blockSignals(true);
        setChecked(true);
        if (group_)
            for (QAbstractButton* b : group_->buttons())
                b->blockSignals(false);
        action.raise();
        return;
    }
    const bool exclusive = group_ && group_->exclusive();
    if (exclusive)
        group_->setExclusive(false);
    setQuietly(this, false);
    if (exclusive)
        group_->setExclusive(true);
}

void RadioButton::clearGroup()
{
    if (!group_) {
        setQuietly(this, false);
        return;
    }
    group_->setExclusive(false);
    for (QAbstractButton* b : group_->buttons())
        setQuietly(b, false);
    group_->setExclusive(true);
}

void RadioButton::clearAll(QWidget* groupParent)
{
    QWidget* parent = contentParent(groupParent);
    if (auto* g = parent ? parent->property(kGroupProperty).value<QButtonGroup*>() : nullptr) {
        g->setExclusive(false);
        for (QAbstractButton* b : g->buttons())
            setQuietly(b, false);
        g->setExclusive(true);
    }
}

Slider::Slider(QWidget* parent)
    : Control<QSlider>(parent)
{
    setOrientation(Qt::Horizontal);
    setTracking(true);
    connect(this, &QSlider::valueChanged, this, [this] {
        if (!setting_)
            valueChanged.raise();
    });
}

void Slider::setValue(int value)
{
    const int before = QSlider::value();
    setting_ = true;
    QSlider::setValue(value);
    setting_ = false;
    if (QSlider::value() != before)
        valueChanged.raise();
}

DisclosureTriangle::DisclosureTriangle(QWidget* parent)
    : Control<QToolButton>(parent)
{
    setCheckable(true);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    showArrow();
    connect(this, &QToolButton::toggled, this, [this] {
        showArrow();
        action.raise();
    });
}

void DisclosureTriangle::showArrow()
{
    setArrowType(isChecked() ? Qt::DownArrow : Qt::RightArrow);
}

void DisclosureTriangle::setValue(bool open)
{
    if (open == isChecked())
        return;
    setQuietly(this, open);
    showArrow();
    action.raise();
}

} // namespace fw
