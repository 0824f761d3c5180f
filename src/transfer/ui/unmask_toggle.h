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

// A press of the unmask button of a field the program does not fill:
// lock::toggleUnmask, which shows nothing while `holdsPrefill`. A field an
// opener fills with the master password goes through
// lock::PrefilledPasswordField instead.
void toggleUnmask(fw::TextField& field, fw::Timer& timer, bool holdsPrefill);

// An unmask picture button of `size` at (left, top), named `name`, with a
// face from the start, so that a window made after the button style was
// applied can be pressed too; the style replaces it with its own.
app::CanvasButtonClass* makeUnmaskButton(QWidget* parent, const char* name, int left, int top, int size);

} // namespace transfer::detail
