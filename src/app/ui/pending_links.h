#pragma once

#include <memory>

#include "server/links.h"

namespace store {
class OnlineSyncControls;
class AutoDistributionControls;
class QuickStartControls;
} // namespace store
namespace mainwindow {
class ImportExportWindow;
} // namespace mainwindow

// What the program does in place of parts that it does not have yet: the
// import/export window and the online-sync,
// auto-distribution and quick-start controls that the store sets. Each shows nothing and keeps nothing beyond
// what its callers read back. The wiring (app::wireProgram) plugs them in
// until their owners exist.
namespace app {

// No auto-distribution or online-sync window shows a status line yet; news
// texts pass unchanged and no news window shows them.
std::shared_ptr<server::OtherWindowsLink> otherWindowsForServer();
std::shared_ptr<store::OnlineSyncControls> onlineSyncForStore();
std::shared_ptr<store::AutoDistributionControls> autoDistributionForStore();
std::shared_ptr<store::QuickStartControls> quickStartForStore();
std::shared_ptr<mainwindow::ImportExportWindow> importExportForMainWindow();

} // namespace app
