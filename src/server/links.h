#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "framework/files/folder_item.h"

// What the central-server client needs of other parts of the program: the
// application shell, the job engine and its queue, the status lines and news
// window of other parts, the connection settings window and the traffic
// monitor. It reaches them only through the interfaces below; the program's
// start-up wiring (app::wireProgram) installs the program's own
// implementations in links(), and tests install fakes.
namespace server {

struct ServerState;

// The application shell.
class ShellLink {
public:
    virtual ~ShellLink() = default;
    // App.isCustomQuitImmediately = true (the settings window's "Quit").
    virtual void setCustomQuitImmediately() = 0;
    // MainWindow.PrefFolderFolderItem, the data folder (nil before start-up
    // sets it).
    virtual fw::FolderItem prefFolder() const = 0;
    // DataFolderExisted: the data folder existed at start-up.
    virtual bool dataFolderExisted() const = 0;
    // Sets DataFolderExisted, so that the start-up reads a data file that was
    // restored from the server.
    virtual void setDataFolderExisted() = 0;
    // MonitorDialog.WriteMessage(true, text).
    virtual void writeMonitorMessage(const QString& text) = 0;
};

// The job a request was sent for, as the handling of its answer passes it
// on: its name, its type ("Import" or "Export") and its password.
struct RequestJob {
    QString name;
    QString type;
    QString password;
};

// The job engine, as the client reaches it. The client never reads the job
// queue: a job's command comes with the queue entry its run owes
// (doQNSJobCommand), and the end of that request gives the entry back here.
class JobsLink {
public:
    virtual ~JobsLink() = default;
    // The request that carried a job's queue entry has ended: the job
    // engine removes the entry when it is still the head of the queue, and
    // leaves the queue alone otherwise.
    virtual void releaseQueueEntry(const QString& entry) = 0;
    virtual void logAutoImportError(const QString& jobName, const QString& message) = 0;
    // A job's request ended without an answer that could be taken for it:
    // the job's status line, the activity log and the monitor say why, in
    // the job's words.
    virtual void reportFailedJob(const QString& type, const QString& jobName, const QString& why) = 0;
    // The prefix of a job's log lines ("QNServerSync - " for the central
    // server's jobs).
    virtual QString distributionJobLogPrefix(const QString& jobName) const = 0;
    // The current time (long form, lower case, no blanks), a blank and the
    // abbreviated date.
    virtual QString timeDateStamp() const = 0;
    // MainWindow.autoImportFolderItem(no file, text, jobName): the
    // distribution import of a downloaded text under the job and the
    // password of the request that brought it (never the job engine's
    // context of its last run); answers its status word.
    virtual QString autoImportFolderItem(const QString& text, const QString& jobName, const RequestJob& job) = 0;
    // MainWindow.autoImportErrorCode: 0 for a word that means the import
    // went through or had nothing to do, 100 for a failure.
    virtual int32_t autoImportErrorCode(const QString& word) const = 0;
    // Appends a job queue entry ("Export XXXQNServerSyncUploadXXX").
    virtual void appendJobQueueEntry(const QString& entry) = 0;
    // Handles an event of the channel's socket (a page or an error) now,
    // or, while an import is taking services into the table, once it has
    // ended, in the order the events came: nothing but the import changes
    // the table meanwhile.
    virtual void handleWhenNoImportRuns(std::function<void()> handle) = 0;
};

// Status lines of other windows (their StatusText labels) and the news
// window.
class OtherWindowsLink {
public:
    virtual ~OtherWindowsLink() = default;
    virtual void setAutoDistributionStatus(const QString& text) = 0;
    virtual void setOnlineSyncStatus(const QString& text) = 0;
    // NewsDialog.convertEntNews(text) and
    // NewsDialog.processNewsFile(newsFile, false, true).
    virtual QString convertEntNews(const QString& text) = 0;
    virtual void processNewsFile(const QString& newsFile) = 0;
};

// The connection settings window ("QN Server Connection"), the live holder
// of the address and registration fields that the login command sends.
class SettingsWindowLink {
public:
    virtual ~SettingsWindowLink() = default;
    // What its fields hold now.
    virtual QString addressField() const = 0;
    virtual QString userNameField() const = 0;
    virtual QString departmentField() const = 0;
    virtual QString emailAddressField() const = 0;
    // Fills the address and registration fields and the server labels from
    // the stored settings.
    virtual void showStoredSettings(const ServerState& s) = 0;
    // The server's details as the validate reply brought them (the
    // QNSConnect fields): organisation, address, name and signature.
    virtual void showServerDetails(const ServerState& s) = 0;
    virtual void setRegisterEnabled(bool enabled) = 0;
    // "Status: " and the text.
    virtual void setStatusLabel(const QString& status) = 0;
    virtual void setDoneCaption(const QString& caption) = 0;
    // Starts the one-shot timer that asks for the initial data.
    virtual void startInitialDataTimer() = 0;
    // Hides the Connect and Register progress wheels.
    virtual void hideProgressWheels() = 0;
};

// The traffic monitor: a line is kept only while the monitor is visible.
class TrafficMonitorLink {
public:
    virtual ~TrafficMonitorLink() = default;
    virtual void writeTrafficLine(const QString& text) = 0;
};

struct Links {
    std::shared_ptr<ShellLink> shell;
    std::shared_ptr<JobsLink> jobs;
    std::shared_ptr<OtherWindowsLink> otherWindows;
    std::shared_ptr<SettingsWindowLink> settingsWindow;
    std::shared_ptr<TrafficMonitorLink> trafficMonitor;
};

// The installed links; each member is null until the wiring installs it.
Links& links();

} // namespace server
