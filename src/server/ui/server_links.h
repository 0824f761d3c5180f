#pragma once

#include <memory>

#include "lock/ui/links.h"

namespace server {

class SettingsWindowLink;
class TrafficMonitorLink;

// The central-server client's windows as the client reaches them, and the
// client as the lock reaches it. The wiring (app::wireProgram) plugs these
// into their links.

// The connection settings window: every call goes to the window that
// qnServerDialogInstance() returns.
std::shared_ptr<SettingsWindowLink> settingsWindowForServer();
// The traffic monitor (qnServerMonitorDialogInstance()).
std::shared_ptr<TrafficMonitorLink> trafficMonitorForServer();
// The client's state, sync jobs and commands as the lock reaches them.
class ServerForLock : public lock::ServerServices {
public:
    QString syncPeriod() const override;
    QString address() const override;
    void addQNServerSyncJobs() override;
    bool doQNSCommand(int32_t code, const QString& address, bool fast) override;
    QString pendingServerNews() const override;
    void setShowServerNewsOnReply(bool on) override;
};

std::shared_ptr<lock::ServerServices> serverForLock();

} // namespace server
