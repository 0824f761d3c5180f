// Main window methods whose bodies come with the features that own them.
// Each stands in until its owner builds it in the folder named beside it
// and takes it out of this file.
#include "mainwindow/ui/main_window.h"

namespace mainwindow {

// One line a handler, with the folder that will own it.
// clang-format off

// --- Service list and actions (src/mainwindow/, service list) ---
void MainWindow::setMainWindowHeight() {}                                       // src/mainwindow/ (service list)

// --- Portable-edition synchronisation (src/sync/, portable edition) ---
void MainWindow::syncMasterAndPortableServices() {}                             // src/sync/ (portable)
void MainWindow::setPortablePrefValue(const QString&, const QString&) {}        // src/sync/ (portable)
void MainWindow::appendPortablePrefValue(const QString&, const QString&) {}     // src/sync/ (portable)
void MainWindow::appendMasterPrefValue(const QString&, const QString&) {}       // src/sync/ (portable)
void MainWindow::setMasterPrefValue(const QString&, const QString&) {}          // src/sync/ (portable)
void MainWindow::copyPortableToMasterPrefs() {}                                 // src/sync/ (portable)
void MainWindow::replacePortableWithMasterServiceInfo() {}                      // src/sync/ (portable)
void MainWindow::showNewAndUpdatedServices(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {} // src/sync/ (portable)

// --- Import/export jobs (src/transfer/) ---

// clang-format on

} // namespace mainwindow
