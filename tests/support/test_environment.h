#pragma once

namespace testenv {

// Installs the fake platform seams for the whole test program. With x11 set
// the real X11 seams (clipboard, key strokes, keyboard) stay in place.
void installTestPlatform(bool x11);

// Each area installs its own fakes (support/fakes_core.cpp, support/fakes_ui.cpp, support/fakes_system.cpp).
void installCoreFakes(bool x11);
void installUiFakes(bool x11);
void installSystemFakes(bool x11);

} // namespace testenv
