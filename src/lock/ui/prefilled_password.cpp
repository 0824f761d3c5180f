#include "lock/ui/prefilled_password.h"

#include "framework/loop/timer.h"
#include "framework/ui/text_field.h"

namespace lock {

void toggleUnmask(fw::TextField& field, fw::Timer& timer, bool mayReveal)
{
    if (timer.mode() == fw::Timer::Single) {
        field.setPassword(true);
        timer.setMode(fw::Timer::Off);
        return;
    }
    if (!mayReveal)
        return;
    field.setPassword(false);
    timer.setMode(fw::Timer::Single);
}

PrefilledPasswordField::PrefilledPasswordField(fw::TextField& field, fw::Timer& timer)
    : field_(field)
    , timer_(timer)
{
    field_.setUndoable(false);
    typed_.setProgramText(field_.text());
}

void PrefilledPasswordField::prefill(const QString& text)
{
    mask();
    field_.setText(text);
    typed_.setProgramText(text);
}

void PrefilledPasswordField::noteEdit()
{
    const fw::TextField::EditStart* start = field_.userEdit();
    std::optional<EditedRange> range;
    if (start && start->text == typed_.text())
        range = EditedRange { start->selStart, start->selEnd };
    else if (start)
        range = EditedRange { -1, -1 }; // from a text this rule never saw: explains nothing
    typed_.edit(field_.text(), range);
    if (!field_.isPassword() && !mayReveal())
        mask();
}

bool PrefilledPasswordField::mayReveal() const
{
    return typed_.text() == field_.text() && typed_.allTyped();
}

void PrefilledPasswordField::toggle()
{
    toggleUnmask(field_, timer_, mayReveal());
}

void PrefilledPasswordField::mask()
{
    field_.setPassword(true);
    timer_.setMode(fw::Timer::Off);
}

} // namespace lock
