/*
 * Holds the one module state, built at the first call.
 */
#include "server/server_state.h"

namespace server {

ServerState& state()
{
    static ServerState s;
    return s;
}

void resetState()
{
    state() = ServerState();
}

} // namespace server
