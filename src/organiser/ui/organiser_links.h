#pragma once

#include <memory>

namespace mainwindow {
class OrganiserWindow;
}

// The organiser as the main window reaches it (mainwindow::links().organiser):
// every call goes to the window organizeServicesDialogInstance() returns.
// However a modal showing ends, the idle lock and the job scheduler are
// given back. The wiring (app::wireProgram) plugs it in.
namespace organiser {

std::shared_ptr<mainwindow::OrganiserWindow> windowForMainWindow();

} // namespace organiser
