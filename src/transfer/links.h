#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

#include "distribution/job_list.h"

// What the job state, the job engine and the importers need of other parts
// of the program: the application shell (monitor, idle lock), the windows
// that show a job's progress and an import's outcome, and the central-server
// client. The program's start-up wiring
// (app::wireProgram) installs the program's own implementations in links(),
// and tests install fakes.
namespace transfer {

class ShellLink {
public:
    virtual ~ShellLink() = default;
    // MonitorDialog.WriteMessage(show, text): a line appears only while the
    // monitor is open and `show` is true.
    virtual void writeMonitorMessage(bool show, const QString& text) = 0;
    // Holds the idle lock off while a modal window is shown.
    virtual void setAutoLockSuspended(bool on) = 0;
    // resetAutoLockTimer: releases the hold and restarts the idle countdown.
    virtual void resetAutoLockTimer() = 0;
};

// The windows that show what an import did.
class ImportWindowsLink {
public:
    virtual ~ImportWindowsLink() = default;
    // A new change report (SyncInfoDialog) with MessageWindowTitle and
    // MessageWindowText, one row per line, collapsed; returns when the user
    // has closed it.
    virtual void showChangeReport(const QStringList& lines) = 0;
    // Hides the import/export window after an encrypted data import.
    virtual void hideImportExportWindow() = 0;
};

// The windows a job reports to: the status lines of the auto-distribution
// and online-sync windows, the import/export indicator of the main and
// floater windows, and the auto-distribution window's working copy of the
// job list.
class JobWindowsLink {
public:
    virtual ~JobWindowsLink() = default;
    virtual void setAutoDistributionStatus(const QString& text) = 0;
    virtual void setOnlineSyncStatus(const QString& text) = 0;
    // Gives the online-sync window its controls back (end of a sync).
    virtual void endOnlineSync() = 0;
    // The user pressed Stop during the running sync: its download's reply
    // queues no upload.
    virtual bool onlineSyncStopRequested() const = 0;
    // The online file did not open: the message window says how to check
    // the PIN, unless the online-sync window is open and says it itself.
    virtual void showSyncDecryptionError() = 0;
    // The export picture of the current button style on both windows, for
    // one period of the indicator timer (a missing custom set falls back to
    // "WinXP").
    virtual void showExportIndicator() = 0;
    // The import picture of the current button style, likewise (a
    // distribution import that merged).
    virtual void showImportIndicator() = 0;
    // The warning picture, likewise.
    virtual void showWarningIndicator() = 0;
    // The job at that row of the auto-distribution window's working copy;
    // none when the row does not exist.
    virtual std::optional<distribution::DistributionJob> workingJob(int32_t index) const = 0;
};

// A job's command to the central server as the runner sends it: its code
// (read or write), the job it is for (name, type, password: the handling
// of its answer takes them from the request, never from the job engine's
// context of a later run) and the queue entry its run owes (none for a run
// that is not the queue's).
struct JobCommand {
    int32_t code = 0;
    QString jobName;
    QString jobType;
    QString password;
    std::optional<QString> queueEntry;
};

// The central-server client as the job engine reaches it.
class ServerLink {
public:
    virtual ~ServerLink() = default;
    // doQNSCommand with the stored server address, for a command that is
    // no job's (the scheduler's validate): it carries no queue entry. False
    // when nothing was sent.
    virtual bool sendCommand(int32_t code, bool fast) = 0;
    // A job's command (the download's read, the upload's write) to the
    // stored address: the request carries the job and the queue entry its
    // run owes, and gives the entry back when it ends. False when nothing
    // was sent.
    virtual bool sendJobCommand(const JobCommand& command) = 0;
    // A central-server request is out (the scheduler's flag).
    virtual bool isRequestInFlight() const = 0;
    // The channel takes no command now: a request is out on it.
    virtual bool isBusy() const = 0;
    // Ends the open central-server request, giving back nothing and
    // handling no answer of it (an account's background work stopped).
    virtual void endRequest() = 0;
    // One line of the central-server traffic monitor, kept while it is open.
    virtual void writeTrafficLine(const QString& text) = 0;
};

struct Links {
    std::shared_ptr<ShellLink> shell;
    std::shared_ptr<JobWindowsLink> windows;
    std::shared_ptr<ServerLink> server;
    std::shared_ptr<ImportWindowsLink> importWindows;
};

// The installed links; each member is null until the wiring installs it.
Links& links();

} // namespace transfer
