#pragma once

#include <memory>

#include "transfer/links.h"

namespace mainwindow {
class ImportExportWindow;
}

// The windows the importers report to, as the job state reaches them, and
// the import/export window as the main window's File menu reaches it. The
// wiring (app::wireProgram) plugs these into transfer::links() and
// mainwindow::links().
namespace transfer {

std::shared_ptr<ImportWindowsLink> importWindowsForTransfer();

// The import/export window. However its modal showing ends (its buttons,
// the close box, an importer that hid it and failed), the scheduler may
// start jobs again and the idle lock counts from then on.
std::shared_ptr<mainwindow::ImportExportWindow> importExportForMainWindow();

} // namespace transfer
