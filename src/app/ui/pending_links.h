#pragma once

#include <memory>

#include "server/links.h"

namespace store {
class OnlineSyncControls;
} // namespace store

// What the program does in place of parts that it does not have yet: the
// online-sync controls that the store sets. Each shows nothing and keeps nothing beyond
// what its callers read back. The wiring (app::wireProgram) plugs them in
// until their owners exist.
namespace app {

// No online-sync window shows a status line yet; the auto-distribution
// window's goes to that window, the central server's news to the news window.
std::shared_ptr<server::OtherWindowsLink> otherWindowsForServer();
std::shared_ptr<store::OnlineSyncControls> onlineSyncForStore();

} // namespace app
