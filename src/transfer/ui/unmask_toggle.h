#pragma once

class QWidget;

namespace app {
class CanvasButtonClass;
} // namespace app

namespace fw {
class TextField;
class Timer;
} // namespace fw

// The unmask button of the import windows' password fields.
namespace transfer::detail {

// A press: while the field's text shows, masks it at once and switches the
// timer off; otherwise shows the text and starts the timer (single shot)
// that masks it again, unless the field still holds the master password its
// opener put there, which is never shown.
void toggleUnmask(fw::TextField& field, fw::Timer& timer, bool holdsPrefill);

// An unmask picture button of `size` at (left, top), named `name`, with a
// face from the start, so that a window made after the button style was
// applied can be pressed too; the style replaces it with its own.
app::CanvasButtonClass* makeUnmaskButton(QWidget* parent, const char* name, int left, int top, int size);

} // namespace transfer::detail
