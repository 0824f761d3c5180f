#pragma once

#include <memory>

namespace store {
class UnlockWindowControls;
class RecoveryWindowControls;
class RecoveryEditorControls;
} // namespace store
namespace mainwindow {
class MasterPasswordEditorWindow;
}

// The lock's windows (the unlock window, the recovery window and the
// master-password editor) as the store and the main window reach them, so
// the loader, the core-block unlock and the account defaults reach the real
// windows. Each call goes through the window's accessor, which builds the
// window, hidden, when none is open. The wiring (app::wireProgram) plugs
// these into their links.
namespace lock {

std::shared_ptr<store::UnlockWindowControls> unlockWindowForStore();
std::shared_ptr<store::RecoveryWindowControls> recoveryWindowForStore();
std::shared_ptr<store::RecoveryEditorControls> recoveryEditorForStore();
// The master-password editor, which follows the main window.
std::shared_ptr<mainwindow::MasterPasswordEditorWindow> editorForMainWindow();

} // namespace lock
