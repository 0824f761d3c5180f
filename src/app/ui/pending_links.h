#pragma once

#include <memory>

#include "server/links.h"

// The central server's way to the other windows' status lines and to the
// news window. The file once held the stand-ins of windows the program did
// not have yet; every one of them has its owner now.
namespace app {

// The auto-distribution and online-sync windows' status lines, and the
// central server's news in the news window.
std::shared_ptr<server::OtherWindowsLink> otherWindowsForServer();

} // namespace app
