/*
 * Forwards the lock's central-server, news and preferences calls to the modules that own that
 * state, and holds the one set of services the lock goes through. These defaults keep no copy, so
 * a getter reads the server state afresh at each call.
 */
#include "lock/lock_neighbours.h"

#include "info/message_windows.h"
#include "prefs/preferences_dialog.h"
#include "server/request_channel.h"
#include "server/server_state.h"
#include "server/sync_jobs.h"

namespace lock {

QString ServerServices::syncPeriod() const
{
    return server::state().QNServerNextSyncPeriod;
}

QString ServerServices::address() const
{
    return server::state().QNServerIPAddress;
}

void ServerServices::addQNServerSyncJobs()
{
    server::addQNServerSyncJobs();
}

bool ServerServices::doQNSCommand(int32_t code, const QString& address, bool fast)
{
    return server::doQNSCommand(code, address, fast);
}

QString ServerServices::pendingServerNews() const
{
    return server::state().QNServerNewsText;
}

void ServerServices::setShowServerNewsOnReply(bool on)
{
    server::state().isQNServerNewsRequested = on;
}

// With `store` false, new text still goes into the window, but is neither saved nor shown.
void NewsServices::processNewsFile(const QString& text, bool unused, bool store)
{
    info::newsDialogInstance().processNewsFile(text, unused, store);
}

void NewsServices::getLatestNews()
{
    info::newsDialogInstance().getLatestNews();
}

void PreferencesServices::setUserAccountGroupEnabled(bool enabled)
{
    prefs::preferencesDialogInstance().UserAccountGroupBox().setEnabled(enabled);
}

namespace {

// Fills every member, so callers need no null check before an owner installs its own.
LockNeighbours makeDefaults()
{
    LockNeighbours n;
    n.shell = std::make_shared<ShellServices>();
    n.jobs = std::make_shared<JobServices>();
    n.server = std::make_shared<ServerServices>();
    n.news = std::make_shared<NewsServices>();
    n.floater = std::make_shared<FloaterServices>();
    n.preferences = std::make_shared<PreferencesServices>();
    return n;
}

} // namespace

LockNeighbours& neighbours()
{
    static LockNeighbours n = makeDefaults();
    return n;
}

// Assigns into the same object: references from neighbours() stay valid, but services installed by
// owners are dropped and must be installed again.
void resetNeighbours()
{
    neighbours() = makeDefaults();
}

} // namespace lock
