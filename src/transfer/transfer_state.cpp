#include "transfer/transfer_state.h"

#include "store/store_state.h"
#include "transfer/job_queue.h"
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
    resetJobQueue();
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

} // namespace transfer
