#pragma once

#include <memory>

namespace store {
class FloaterControls;
}
namespace mainwindow {
class FloaterWindowLink;
}
namespace lock {
class FloaterServices;
}

// The floater as the store, the main window's service list and the lock
// reach it. Every call goes to the floater that floaterWindowInstance()
// returns, so it builds one (hidden) when none is open, as the accessor
// does. The wiring (app::wireProgram) plugs these into their links.
namespace floater {

std::shared_ptr<store::FloaterControls> windowForStore();
std::shared_ptr<mainwindow::FloaterWindowLink> windowForMainWindow();
std::shared_ptr<lock::FloaterServices> windowForLock();

} // namespace floater
