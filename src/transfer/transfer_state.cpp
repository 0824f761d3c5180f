#include "transfer/transfer_state.h"

#include "framework/exceptions.h"

namespace transfer {

TransferState& state()
{
    static TransferState s;
    return s;
}

void resetState()
{
    state() = TransferState();
}

void runDistributionJob(int32_t jobIndex, bool useSaved)
{
    // The job runner comes with the import/export jobs; until then a job
    // that would run is refused loudly rather than skipped.
    throw fw::RuntimeException("runDistributionJob: the job runner is not available");
}

} // namespace transfer
