// Main window methods whose bodies come with the features that own them.
// Each stands in until its owner builds it in the folder named beside it
// and takes it out of this file.
#include "mainwindow/main_window.h"

namespace mainwindow {

// --- Service list and actions (src/mainwindow/, service list) ---
void MainWindow::ServiceMenu_Change(fw::PopupMenu&) {}                          // src/mainwindow/ (service list)
bool MainWindow::ServiceMenu_MouseDown(fw::PopupMenu&, int32_t, int32_t) { return false; } // src/mainwindow/ (service list)
bool MainWindow::ServiceMenu_KeyDown(fw::PopupMenu&, const QString&) { return false; } // src/mainwindow/ (service list)
void MainWindow::CategoryPopupMenu_Change(fw::PopupMenu&) {}                    // src/mainwindow/ (service list)
bool MainWindow::CategoryPopupMenu_MouseDown(fw::PopupMenu&, int32_t, int32_t) { return false; } // src/mainwindow/ (service list)
void MainWindow::DisplayPasswordTimer_Action(fw::Timer&) {}                     // src/mainwindow/ (service list)
void MainWindow::ExpandButton_Action(CanvasButtonClass&) {}                     // src/mainwindow/ (service list)
bool MainWindow::UsernameClipBButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y) { return b.setButtonDownPict(x, y); } // src/mainwindow/ (service list)
void MainWindow::UsernameClipBButton_MouseEnter(CanvasButtonClass&) {}          // src/mainwindow/ (service list)
void MainWindow::UsernameClipBButton_Action(CanvasButtonClass&) {}              // src/mainwindow/ (service list)
void MainWindow::AddButton_Action(CanvasButtonClass&) {}                        // src/mainwindow/ (service list)
void MainWindow::RemoveButton_Action(CanvasButtonClass&) {}                     // src/mainwindow/ (service list)
void MainWindow::EditButton_Action(CanvasButtonClass&) {}                       // src/mainwindow/ (service list)
void MainWindow::WebButton_Action(CanvasButtonClass&) {}                        // src/mainwindow/ (service list)
void MainWindow::PasswordClipBButton_MouseEnter(CanvasButtonClass&) {}          // src/mainwindow/ (service list)
bool MainWindow::PasswordClipBButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y) { return b.setButtonDownPict(x, y); } // src/mainwindow/ (service list)
void MainWindow::PasswordClipBButton_Action(CanvasButtonClass&) {}              // src/mainwindow/ (service list)
void MainWindow::UnmaskButton_Action(CanvasButtonClass&) {}                     // src/mainwindow/ (service list)
void MainWindow::PasteTimer_Action(fw::Timer&) {}                               // src/mainwindow/ (service list)
void MainWindow::SearchEditField_TextChange(fw::TextField&) {}                  // src/mainwindow/ (service list)
bool MainWindow::SearchEditField_MouseDown(fw::TextField&, int32_t, int32_t) { return false; } // src/mainwindow/ (service list)
void MainWindow::PacedPasteTimer_Action(fw::Timer&) {}                          // src/mainwindow/ (service list)
void MainWindow::TextclipButton_MouseEnter(CanvasButtonClass&) {}               // src/mainwindow/ (service list)
bool MainWindow::TextclipButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y) { return b.setButtonDownPict(x, y); } // src/mainwindow/ (service list)
void MainWindow::TextclipButton_Action(CanvasButtonClass&) {}                   // src/mainwindow/ (service list)
void MainWindow::SubCatSelectTimer_Action(fw::Timer&) {}                        // src/mainwindow/ (service list)
void MainWindow::OrganizeServiceButton_Action(CanvasButtonClass&) {}            // src/mainwindow/ (service list)
void MainWindow::DropCanvas_DropObject(fw::Canvas&, const QString&, int32_t) {} // src/mainwindow/ (service list)
bool MainWindow::DropCanvas_MouseDown(fw::Canvas&, int32_t, int32_t) { return false; } // src/mainwindow/ (service list)
bool MainWindow::Event_MouseDown(int32_t, int32_t) { return false; }            // src/mainwindow/ (service list)
bool MainWindow::_FileOrganizeServices_Action() { return false; }               // src/mainwindow/ (service list)
void MainWindow::changeServiceLabels() {}                                       // src/mainwindow/ (service list)
void MainWindow::copyPopupsToFloater() {}                                       // src/mainwindow/ (service list)
void MainWindow::rebuildServiceMenu() {}                                        // src/mainwindow/ (service list)
void MainWindow::usernameClipBButtonAction() {}                                 // src/mainwindow/ (service list)
void MainWindow::passwordClipBButtonAction() {}                                 // src/mainwindow/ (service list)
void MainWindow::webButtonAction() {}                                           // src/mainwindow/ (service list)
QString MainWindow::setPasswordText(const QString&, bool) { return {}; }        // src/mainwindow/ (service list)
void MainWindow::clearClipboard() {}                                            // src/mainwindow/ (service list)
void MainWindow::setMainWindowHeight() {}                                       // src/mainwindow/ (service list)
void MainWindow::setupUsernameTimedPasteAction() {}                             // src/mainwindow/ (service list)
void MainWindow::setupPasswordTimedPasteAction() {}                             // src/mainwindow/ (service list)
QString MainWindow::getFirstUsernameField(const QString&) { return {}; }        // src/mainwindow/ (service list)
void MainWindow::URLClipBButton() {}                                            // src/mainwindow/ (service list)
void MainWindow::doAddButtonAction(const QString&, bool) {}                     // src/mainwindow/ (service list)
void MainWindow::doExpandButtonAction() {}                                      // src/mainwindow/ (service list)
void MainWindow::setupPacedArray() {}                                           // src/mainwindow/ (service list)
void MainWindow::textclipClipBButtonAction() {}                                 // src/mainwindow/ (service list)
void MainWindow::setupTextclipTimedPasteAction() {}                             // src/mainwindow/ (service list)
void MainWindow::doSubCategoryPopup(bool, int32_t, int32_t) {}                  // src/mainwindow/ (service list)
void MainWindow::sortServicesForPopup(int32_t, int32_t) {}                      // src/mainwindow/ (service list)
void MainWindow::doServiceTypePopup(bool, int32_t, int32_t) {}                  // src/mainwindow/ (service list)
void MainWindow::displayPWTimerAction() {}                                      // src/mainwindow/ (service list)

// --- Online synchronisation: tick, job socket, Sync menu (src/sync/) ---
void MainWindow::QuarterMinuteTimer_Action(fw::Timer&) {}                       // src/sync/
void MainWindow::ImportHTTPSocket_HeadersReceived(fw::HttpSocket&, const fw::HttpHeaders&, int32_t) {} // src/sync/
void MainWindow::ImportHTTPSocket_Error(fw::HttpSocket&, int32_t) {}            // src/sync/
void MainWindow::ImportHTTPSocket_Connected(fw::HttpSocket&) {}                 // src/sync/
void MainWindow::ImportHTTPSocket_PageReceived(fw::HttpSocket&, const QString&, int32_t, const fw::HttpHeaders&,
                                               const QByteArray&) {}            // src/sync/
void MainWindow::ImportTimeoutTimer_Action(fw::Timer&) {}                       // src/sync/
void MainWindow::ImportExportIconTimer_Action(fw::Timer&) {}                    // src/sync/
bool MainWindow::_SyncOnlineSync_Action() { return false; }                     // src/sync/
bool MainWindow::_SyncOpenDistributionLog_Action() { return false; }            // src/sync/
bool MainWindow::_SyncSynchronizeNow_Action() { return false; }                 // src/sync/
bool MainWindow::_SyncAutoDistribution_Action() { return false; }               // src/sync/
bool MainWindow::_SyncShowMonitorItem_Action() { return true; }                 // src/sync/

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
QString MainWindow::autoImportFolderItem(const fw::FolderItem&, const QString&, const QString&) { return {}; } // src/transfer/
void MainWindow::quarterMinuteTimerAction() {}                                  // src/transfer/
int32_t MainWindow::autoImportErrorCode(const QString&) { return 0; }           // src/transfer/

// --- Central-server client (src/server/) ---
void MainWindow::QNServerTimeoutTimer_Action(fw::Timer&) {}                     // src/server/
void MainWindow::QNServerSocket_Connected(fw::HttpSocket&) {}                   // src/server/
void MainWindow::QNServerSocket_HeadersReceived(fw::HttpSocket&, const fw::HttpHeaders&, int32_t) {} // src/server/
void MainWindow::QNServerSocket_PageReceived(fw::HttpSocket&, const QString&, int32_t, const fw::HttpHeaders&,
                                             const QByteArray&) {}              // src/server/
void MainWindow::QNServerSocket_Error(fw::HttpSocket&, int32_t) {}              // src/server/
void MainWindow::QNServerResendTimer_Action(fw::Timer&) {}                      // src/server/
bool MainWindow::_HelpNews_Action() { return false; }                           // src/server/
bool MainWindow::_QNServerSettingsItem_Action() { return true; }                // src/server/
bool MainWindow::_QNServerSyncNowItem_Action() { return true; }                 // src/server/
bool MainWindow::_QNServerShowMonitor_Action() { return true; }                 // src/server/

} // namespace mainwindow
