#include "server/data_replies.h"

namespace server {

void handleQNSReadReply(const QString&, const QString&)
{
    // The restore of the data file and the merge with the job engine's
    // distribution import come with the job engine.
}

void handleQNSWriteReply(const QString&, const QString&)
{
    // Completes the synchronisation chain; comes with the job engine.
}

} // namespace server
