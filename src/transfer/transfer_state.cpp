/*
 * Keeps one TransferState for the process, created on first use and resettable.
 */
#include "transfer/transfer_state.h"

#include "transfer/job_queue.h"

namespace transfer {

TransferState& state()
{
    static TransferState s;
    return s;
}

void resetState()
{
    state() = TransferState();
    resetJobQueue();
}

} // namespace transfer
