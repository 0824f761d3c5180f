#include "server/sync_jobs.h"

namespace server {

void addQNServerSyncJobs()
{
    // The job list and its owner (the auto-distribution settings) are not in
    // place yet; the reply handling already calls this at the right points.
}

} // namespace server
