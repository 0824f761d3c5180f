#pragma once

// The central server's two jobs of the distribution job list (download on
// the server's period, upload when queued).
namespace server {

// Replaces the job list by the central-server download and upload jobs,
// built from QNServerNextSyncPeriod. Not built yet: until it is, the job
// list is left as it is.
void addQNServerSyncJobs();

} // namespace server
