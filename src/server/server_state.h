#pragma once

#include <QString>

#include "framework/files/folder_item.h"

// The module state of the central-server client: the stored connection
// settings, the details of the last Connect answer, the request channel's
// state and the reply handling's flags. Everything starts empty or false;
// resetState() brings it back there (tests call it between cases).
namespace server {

struct ServerState {
    // Stored settings, named after their tags in "QNServer.txt".
    QString QNServerUserName;
    QString QNServerEmailAddress;
    QString QNServerDepartment;
    QString QNServerOrganisation;
    QString QNServerIPAddress;
    QString QNServerComputerName;
    QString QNServerComputerSignature;
    QString QNServerNextSyncPeriod;
    QString QNServerNextSyncOffset;
    // "QNServer.txt" in the data folder; nil until the start-up sets it.
    fw::FolderItem QNServerSettingsFile;
    // The certificate trusted for one server that no authority vouches for:
    // the address it was trusted at and the SHA-256 digest of the
    // certificate, as hex. Kept in "QNServer.txt" after the nine settings,
    // only while set.
    QString QNServerPinnedAddress;
    QString QNServerCertificatePin;
    // A usable server address was loaded, or a save succeeded.
    bool isQNServerMode = false;

    // What the server said about itself in the validate reply that answered
    // the user's Connect, and the address that Connect went to; a login to
    // that address takes them into the settings once the server confirms
    // it.
    QString QNSConnectAddress;
    QString QNSConnectOrganization;
    QString QNSConnectIPAddress;
    QString QNSConnectComputerName;
    QString QNSConnectComputerSignature;
    QString QNSConnectNextSyncPeriod;

    // Request channel. isRequestInFlight is shared with the job engine,
    // whose scheduler starts no queued job while it is set. The name, URL
    // and address of the last command posted are for the traffic monitor
    // and the tests; each request keeps its own (QNSRequestContext).
    bool isRequestInFlight = false;
    QString currentQNSCommandName;
    QString lastQNSRequestURL;
    QString lastQNSRequestAddress;

    // Reply handling.
    bool isQNServerValidated = false;
    bool isQNServerRestoreMode = false;
    QString QNServerNewsText;
    // The next validate sent takes it along and clears it: its answer's
    // news goes to the news window.
    bool isQNServerNewsRequested = false;

    // Set by the menu's "Sync To Server Now"; the scheduler consumes it.
    bool isQNServerSyncNowRequested = false;
};

ServerState& state();
void resetState();

} // namespace server
