#pragma once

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

} // namespace transfer::detail
