#pragma once

#include <QString>
#include <cstdint>

#include "framework/text/dictionary.h"
#include "store/links.h"

// The lock's module state: whether the program is unlocked or being
// locked, the unlock window's slide and moved flag, the account stamps kept
// for the run, the exchange with the add-or-update prompt, the news interval
// and the once-only guard of the main window's closing. Everything starts
// false, empty or 0; resetState() brings it back there (tests call it
// between cases).
namespace lock {

struct LockState {
    LockState();

    // True while the program is unlocked.
    bool SessionUnlocked = false;
    // The lock sequence runs: from its first step to the end of what it
    // tells after the unlock. A lock asked meanwhile has nothing to do, and
    // the idle lock and the quit watch rest.
    bool LockUnderWay = false;
    // The data in memory was opened by a password or the answers since it
    // was loaded (so its changes are the user's and may be saved).
    bool DataUnlocked = false;
    // The next lock sequence skips the unlock window once: the data was
    // opened already (the portable edition's first start).
    bool BypassMasterPasswordEntry = false;
    // The user has moved the unlock window; the loader then keeps it where
    // it is. The account switch clears it.
    bool MasterPasswordDialogMoved = false;
    // The slide of the shown unlock window to its stored place, which the
    // settings loader fills and the window's move timer plays.
    store::UnlockWindowSlide UnlockWindowSlide;
    // Account name -> its last online-sync stamp, for this run only.
    fw::Dictionary<double> OnlineSyncStampByAccount;
    // The question the add-or-update prompt asks ("Update", else "Add"),
    // and its answer (true once Yes was pressed).
    QString AddUpdateClueMode;
    bool AddUpdateClueConfirmed = false;
    // Seconds since this run last asked for the news; 0 when it has not.
    int32_t NewsFetchAge = 0;
    // The main window's closing has done its work.
    bool MainWindowCloseDone = false;
};

LockState& state();
void resetState();

} // namespace lock
