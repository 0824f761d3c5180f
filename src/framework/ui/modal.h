#pragma once

namespace fw {

class Window;

// Test seam: told once each modal loop is running, so a test can fill
// fields, press a button or hide the window. Production installs none.
class ModalHook {
public:
    virtual ~ModalHook() = default;
    virtual void modalLoopStarted(Window& window) = 0;
};

// Shows the window application-modal and runs a nested event loop until the
// window is hidden, closed or destroyed (also for a window that is already
// visible). A minimise is no end: the window manager hides the window, and
// the user brings it back to answer it. Timers, sockets, posted events and other code keep running
// meanwhile; modal loops nest, and an outer window hidden under an inner one
// returns after the inner. Not a QDialog: no Escape, no autoDefault.
// Returns whether the window still exists (not closed).
bool showModal(Window& window);

// How many showModal loops are running.
int modalDepth();

} // namespace fw
