/*
 * Keeps one PortableState, built on first use and reset in place.
 */
#include "sync/portable_state.h"

namespace portable {

PortableState& state()
{
    static PortableState s;
    return s;
}

void resetState()
{
    state() = PortableState();
}

} // namespace portable
