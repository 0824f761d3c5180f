#pragma once

#include <memory>

namespace store {
class PreferencesControls;
}
namespace mainwindow {
class PreferencesWindow;
}
namespace lock {
class PreferencesServices;
}

// The preferences window as the other parts of the program reach it. Every
// call goes to the window that preferencesDialogInstance() returns. The
// wiring (app::wireProgram) plugs these into their links.
namespace prefs {

// The store: the loader and the account defaults put the settings into its
// controls.
std::shared_ptr<store::PreferencesControls> windowForStore();
// The main window: placed and shown modally from the Edit menu.
std::shared_ptr<mainwindow::PreferencesWindow> windowForMainWindow();
// The lock: the user-account group is enabled only in the default account.
std::shared_ptr<lock::PreferencesServices> windowForLock();

} // namespace prefs
