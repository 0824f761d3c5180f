#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "framework/files/folder_item.h"

// What the lock uses of parts of the program that it does not own: the
// application shell (single-instance lock, activity log, monitor, document
// requests), the job scheduler, the
// central-server client, the news window, the floater window, the
// preferences window and the import prompt. The lock reaches them only
// through these interfaces, so tests can put recorders in their place. The
// defaults for the central-server client, the news window and the
// preferences window call those parts directly; the shell and the floater
// install their own; the scheduler's default stands in until its owner
// installs one: it keeps the countdown in memory and does nothing else.
namespace lock {

// What the lock needs of the application shell beyond its module state
// (app/app_state.h) and utilities (app/utilities.h).
class ShellServices {
public:
    virtual ~ShellServices() = default;
    // Leaves the single-instance lock when it exists.
    virtual void releaseSingleInstanceLock() {}
    // Closes the activity log when it is open.
    virtual void closeActivityLog() {}
    // Asks the application to open the file as its data (the Open Document
    // event, run at once).
    virtual void openDocument(const fw::FolderItem& file) {}
    // The diagnostic monitor: shown without being modal; a line appears
    // only while it is open and `show` is true.
    virtual void showMonitor() {}
    virtual void writeMonitorMessage(bool show, const QString& text) {}
};

// The job scheduler and its queue.
class JobServices {
public:
    virtual ~JobServices() = default;
    // Switches the quarter-minute timer off and sets the countdown to the
    // next quarter minute and the counters from the clock.
    virtual void resyncQuarterMinuteTimer() {}
    // Seconds until the quarter-minute timer is switched on.
    virtual int32_t secondsToQuarterReset() const { return secondsToQuarterReset_; }
    virtual void setSecondsToQuarterReset(int32_t s) { secondsToQuarterReset_ = s; }
    // Empties the job queue, sets both counters to 0 and clears the
    // request-in-flight flag (the background work of an account).
    virtual void stopQueuedWork() {}
    // The password prompt for importing a data export, if it is shown.
    virtual bool importDataPromptVisible() const { return false; }

private:
    int32_t secondsToQuarterReset_ = 0;
};

// The central-server client. The default reaches the client itself
// (server/).
class ServerServices {
public:
    virtual ~ServerServices() = default;
    // The server's sync period in hours, and its address, as text.
    virtual QString syncPeriod() const;
    virtual QString address() const;
    // Replaces the job list by the download and upload jobs of the server.
    virtual void addQNServerSyncJobs();
    // Sends a command (0: validate); false when the address is not valid.
    virtual bool doQNSCommand(int32_t code, const QString& address, bool fast);
    // News a server reply brought, in news-file form; empty when none.
    virtual QString pendingServerNews() const;
    // Show news that the next reply brings.
    virtual void setShowServerNewsOnReply(bool on);
};

// The news window. The default reaches the window itself (info/).
class NewsServices {
public:
    virtual ~NewsServices() = default;
    virtual void processNewsFile(const QString& text, bool unused, bool store);
    virtual void getLatestNews();
};

// The floater window.
class FloaterServices {
public:
    virtual ~FloaterServices() = default;
    virtual void show() {}
    virtual void hide() {}
    virtual bool isVisible() const { return false; }
    virtual void setLockButtonVisible(bool visible) {}
};

// The preferences window. The default reaches the window itself (prefs/).
class PreferencesServices {
public:
    virtual ~PreferencesServices() = default;
    virtual void setUserAccountGroupEnabled(bool enabled);
};

struct LockNeighbours {
    std::shared_ptr<ShellServices> shell;
    std::shared_ptr<JobServices> jobs;
    std::shared_ptr<ServerServices> server;
    std::shared_ptr<NewsServices> news;
    std::shared_ptr<FloaterServices> floater;
    std::shared_ptr<PreferencesServices> preferences;
};

// The installed neighbours; an owner plugs in by replacing its member.
LockNeighbours& neighbours();
// Puts the in-memory stand-ins back for all of them.
void resetNeighbours();

} // namespace lock
