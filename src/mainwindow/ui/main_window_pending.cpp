// Main window methods whose bodies come with the features that own them.
// Each stands in until its owner builds it in the folder named beside it
// and takes it out of this file.
#include "mainwindow/ui/main_window.h"

namespace mainwindow {

// One line a handler, with the folder that will own it.
// clang-format off

// --- Service list and actions (src/mainwindow/, service list) ---
void MainWindow::setMainWindowHeight() {}                                       // src/mainwindow/ (service list)

// --- Import/export jobs (src/transfer/) ---

// clang-format on

} // namespace mainwindow
