#pragma once

#include <memory>

namespace store {
class SplashControls;
}
namespace mainwindow {
class RestoreWindow;
}

// The store's windows as the other parts of the program reach them. The
// wiring (app::wireProgram) plugs these into their links.
namespace store {

// The splash window as the loader reaches it (store::links().splash).
std::shared_ptr<SplashControls> splashForStore();
// The restore-from-backup window, reused while it is open (hidden or not).
std::shared_ptr<mainwindow::RestoreWindow> restoreForMainWindow();

} // namespace store
