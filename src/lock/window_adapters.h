#pragma once

// Plugs the lock's windows (the unlock window, the recovery window and the
// master-password editor) into the store's window seam, so the loader, the
// core-block unlock and the account defaults reach the real windows. Each
// call through the seam goes through the window's accessor, which builds the
// window, hidden, when none is open. The start-up calls this once.
namespace lock {

void installLockWindowControls();

} // namespace lock
