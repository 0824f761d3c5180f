#include "lock/lock_state.h"

namespace lock {

LockState::LockState()
{
    // The start-up's entry for the account of "Prefs.txt".
    OnlineSyncStampByAccount.set(QStringLiteral("Default"), 0.0);
}

namespace {
LockState& current()
{
    static LockState s;
    return s;
}
} // namespace

LockState& state()
{
    return current();
}

void resetState()
{
    current() = LockState {};
}

} // namespace lock
