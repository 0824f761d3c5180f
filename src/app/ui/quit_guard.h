#pragma once

// The last word before the program quits: every road of a quit (File >
// Quit, closing the main window or the floater, the quit timer, the
// system's quit and the session's end) asks the main window's
// CancelClose, which asks this.
#include <QString>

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
//
// Before the save, every window shown that holds edits not stored yet (the
// service editor, the master-password editor, the preferences, the
// organiser's cell being edited) stores them or asks about them
// (fw::Window::settleEditsForQuit); a window that keeps them (the user went
// back, they could not be stored) keeps the program running. At the
// session's end, where it may be cancelled, the user's answers hold for the
// quit that ends it (fw::Application::sessionEndAgreed): it saves what it
// can and asks nothing again.
bool keepRunningForUnsavedData();

// What a window holding edits does with them at a quit, as its user says.
enum class EditsAtQuit {
    Save,              // as its own Save: store them, then the quit goes on
    GoBack,            // the program keeps running with them
    QuitWithoutSaving, // the quit drops them
};
// Asks the user about a window's edits at a quit; `what` says whose edits
// they are, in one sentence. Without leave to ask (`mayAsk` false) the
// answer is GoBack: edits are never dropped without the user's word.
EditsAtQuit askAboutEditsAtQuit(const QString& what, bool mayAsk);

// SIGTERM, SIGHUP and SIGINT: the quit of File > Quit. While the question
// about unsaved data is open, or a quit is under way, it does nothing more:
// no second question, and no end that the question has not decided.
void quitOnSignal();

} // namespace app
