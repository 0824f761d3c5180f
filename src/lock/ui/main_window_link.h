#pragma once

#include "framework/files/folder_item.h"

// The few places where the lock windows reach into the main window; the
// main-window side of the lock (main_window_lock.cpp) defines them.
namespace lock::detail {

// Switches the main window's quick-start timer to single mode.
void startQuickStartHelpTimer();
// Stops the main window's background work of an account: the quarter-minute
// timer and the import socket with its time-out timer.
void stopMainWindowBackgroundWork();
// The data folder (the main window's PrefFolderFolderItem).
fw::FolderItem dataFolder();
// The flag that keeps the job scheduler from handing out jobs while a modal
// window of the program is open.
void setModalDialogOpen(bool open);
bool modalDialogOpen();
// Holds the idle lock off; the next reset of the idle countdown lifts it.
void suspendAutoLock();

// Shows or hides the main window's lock button.
void setMainLockButtonVisible(bool visible);

} // namespace lock::detail
