#include "transfer/transfer_state.h"

#include "framework/exceptions.h"
#include "store/store_state.h"
#include "transfer/links.h"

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

void writeLogEntry(const QString& text)
{
    fw::BinaryStream* stream = state().DistributionLogStream.get();
    if (stream && stream->isOpen()) {
        stream->write((text + store::state().MessageLineEnd).toUtf8());
        stream->flush();
    }
    links().shell->writeMonitorMessage(false, text);
}

void runDistributionJob(int32_t jobIndex, bool useSaved)
{
    // The job runner comes with the import/export jobs; until then a job
    // that would run is refused loudly rather than skipped.
    throw fw::RuntimeException("runDistributionJob: the job runner is not available");
}

} // namespace transfer
