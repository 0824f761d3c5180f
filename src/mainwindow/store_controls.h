#pragma once

// The main window as the store sees it (store::windows().mainWindow): its
// position, visibility, pop-ups, click flag and list routines. Every call
// goes to the main window that mainWindowInstance() returns, so it builds
// one (hidden) when none is open, as the main window's accessor does.
namespace mainwindow {

// Installs the main window's controls into the store's window seam, unless
// they are installed already.
void installStoreControls();

} // namespace mainwindow
