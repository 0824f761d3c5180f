#pragma once

// The central server's two jobs of the distribution job list (download on
// the server's period, upload when queued).
namespace server {

// Replaces the job list by the central-server download job (type "Import",
// "Every " and the sync period in minutes, at least 1 for a period above 0,
// none for another) and upload job ("Export",
// "Manually"), both with the current master password, the location
// "QNServer" and every category but "DAVoruziredive" and "All", each
// followed by a TAB.
void addQNServerSyncJobs();

} // namespace server
