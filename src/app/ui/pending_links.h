#pragma once

#include <memory>

#include "server/links.h"

namespace store {
class AutoDistributionControls;
} // namespace store

// What the program does in place of parts that it does not have yet: the
// auto-distribution controls that the store sets. Each shows nothing and keeps nothing beyond
// what its callers read back. The wiring (app::wireProgram) plugs them in
// until their owners exist.
namespace app {

// No auto-distribution window shows a status line yet; the online-sync
// window shows its own, and the central server's news goes to the news
// window.
std::shared_ptr<server::OtherWindowsLink> otherWindowsForServer();
std::shared_ptr<store::AutoDistributionControls> autoDistributionForStore();

} // namespace app
