#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "framework/files/folder_item.h"

// What the lock needs of parts of the program that it does not own: the
// application shell (single-instance lock, activity log, monitor, document
// requests), the job scheduler, the central-server client, the news window,
// the floater window, the preferences window and the import prompt. The lock
// reaches them only through these interfaces; the program's start-up wiring
// (app::wireProgram) installs the program's own implementations in links(),
// and tests install fakes.
namespace lock {

// What the lock needs of the application shell beyond its module state
// (app/app_state.h) and utilities (app/utilities.h).
class ShellServices {
public:
    virtual ~ShellServices() = default;
    // Leaves the single-instance lock when it exists.
    virtual void releaseSingleInstanceLock() = 0;
    // Closes the activity log when it is open.
    virtual void closeActivityLog() = 0;
    // Asks the application to open the file as its data (the Open Document
    // event, run at once).
    virtual void openDocument(const fw::FolderItem& file) = 0;
    // The diagnostic monitor: shown without being modal; a line appears
    // only while it is open and `show` is true.
    virtual void showMonitor() = 0;
    virtual void writeMonitorMessage(bool show, const QString& text) = 0;
};

// The job scheduler and its queue.
class JobServices {
public:
    virtual ~JobServices() = default;
    // Switches the quarter-minute timer off and sets the countdown to the
    // next quarter minute and the counters from the clock.
    virtual void resyncQuarterMinuteTimer() = 0;
    // Seconds until the quarter-minute timer is switched on.
    virtual int32_t secondsToQuarterReset() const = 0;
    virtual void setSecondsToQuarterReset(int32_t s) = 0;
    // Ends the open requests of the job socket and the central-server
    // channel (giving back nothing), empties the job queue and sets both
    // counters to 0 (the background work of an account).
    virtual void stopQueuedWork() = 0;
    // The password prompt for importing a data export, if it is shown.
    virtual bool importDataPromptVisible() const = 0;
};

// The central-server client.
class ServerServices {
public:
    virtual ~ServerServices() = default;
    // The server's sync period in hours, and its address, as text.
    virtual QString syncPeriod() const = 0;
    virtual QString address() const = 0;
    // Replaces the job list by the download and upload jobs of the server.
    virtual void addQNServerSyncJobs() = 0;
    // Sends a command (0: validate); false when the address is not valid.
    virtual bool doQNSCommand(int32_t code, const QString& address, bool fast) = 0;
    // News a server reply brought, in news-file form; empty when none.
    virtual QString pendingServerNews() const = 0;
    // Show news that the next reply brings.
    virtual void setShowServerNewsOnReply(bool on) = 0;
};

// The news window.
class NewsServices {
public:
    virtual ~NewsServices() = default;
    virtual void processNewsFile(const QString& text, bool unused, bool store) = 0;
    virtual void getLatestNews() = 0;
};

// The floater window.
class FloaterServices {
public:
    virtual ~FloaterServices() = default;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    virtual void setLockButtonVisible(bool visible) = 0;
};

// The preferences window.
class PreferencesServices {
public:
    virtual ~PreferencesServices() = default;
    virtual void setUserAccountGroupEnabled(bool enabled) = 0;
};

struct Links {
    std::shared_ptr<ShellServices> shell;
    std::shared_ptr<JobServices> jobs;
    std::shared_ptr<ServerServices> server;
    std::shared_ptr<NewsServices> news;
    std::shared_ptr<FloaterServices> floater;
    std::shared_ptr<PreferencesServices> preferences;
};

// The installed links; each member is null until the wiring installs it.
Links& links();

} // namespace lock
