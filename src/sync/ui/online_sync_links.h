#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace store {
class OnlineSyncControls;
} // namespace store

// How the rest of the program reaches the online-sync window: the store
// writes the stored settings into its controls, and the job engine and the
// central-server client write its status line, end its sync and read its
// Stop. Each call makes the window (hidden) when none exists yet.
namespace onlinesync {

// The window's fields as the store's settings code fills them.
std::shared_ptr<store::OnlineSyncControls> windowForStore();

// The window's status line.
void showOnlineSyncStatus(const QString& text);
// The running sync has ended: the window goes back to its idle state.
void endOnlineSyncForJobs();
// Stop was pressed during the running sync.
bool onlineSyncStopRequested();
// The downloaded online file did not open: while the online-sync window is
// hidden, the kept message window (made anew if it was closed) explains, not
// modal, beside the main window or the floater.
void showSyncDecryptionError();

// The Auto-Distribution command's second half, which the auto-distribution
// window provides (installed by the wiring): prepare that window, stop the
// scheduler, show it modally. Without one the command only takes the
// online-sync jobs out of the list.
void setAutoDistributionOpener(std::function<void()> opener);
const std::function<void()>& autoDistributionOpener();

} // namespace onlinesync
