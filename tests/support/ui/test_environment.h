#pragma once

namespace testenv {

// Installs the fake platform seams for the whole window test program: those
// without windows (support/fakes_core.h) and the window system's. With x11
// set the real X11 seams (clipboard, key strokes, keyboard) stay in place.
void installTestPlatform(bool x11);

// Each area installs its own fakes (support/ui/fakes_ui.cpp,
// support/ui/fakes_system.cpp).
void installUiFakes(bool x11);
void installSystemFakes(bool x11);

} // namespace testenv
