#pragma once

// The last word before the program quits: every road of a quit (File >
// Quit, closing the main window or the floater, the quit timer, the
// system's quit and the session's end) asks the main window's
// CancelClose, which asks this.
namespace app {

// Saves the data file before a quit. When the save fails, the program keeps
// running with the services and their changed mark and the user is asked
// whether to go back or to quit without saving (store::saveBeforeLeaving).
// True keeps the program running: the user went back (the quit is no longer
// requested, and a window to go back to is shown when none is), or the
// question is already open (it decides). Once the data is saved or given up
// for this quit, further calls let the quit go on and the main window's
// Close saves nothing more; at the session's end, which may yet be
// cancelled, nothing is taken as settled.
bool keepRunningForUnsavedData();

} // namespace app
