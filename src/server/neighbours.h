#pragma once

#include <QString>

#include <memory>
#include <optional>

#include "framework/files/folder_item.h"

// What the central-server client uses of other parts of the program: the
// application object, the data folder, the diagnostic monitor, the job
// engine and its queue, the auto-distribution, online-sync and news windows.
// Each owner installs its own implementation (setNeighbours) once it exists;
// until then the defaults below stand in: they keep nothing, show nothing
// and report no queued job.
namespace server {

class Neighbours {
public:
    virtual ~Neighbours() = default;

    // Application shell.
    // App.isCustomQuitImmediately = true (the settings window's "Quit").
    virtual void setCustomQuitImmediately() {}
    // MainWindow.PrefFolderFolderItem, the data folder (nil before start-up
    // sets it).
    virtual fw::FolderItem prefFolder() const { return {}; }
    // DataFolderExisted: the data folder existed at start-up.
    virtual bool dataFolderExisted() const { return true; }
    // MonitorDialog.WriteMessage(true, text). Default: the store's shell
    // services, which reach the diagnostic monitor once it exists.
    virtual void writeMonitorMessage(const QString& text);

    // Job engine.
    // isQueuedJob: the job the runner started last came from the queue.
    virtual bool isQueuedJob() const { return false; }
    // CurrentJobName: the name of the job the runner started last.
    virtual QString currentJobName() const { return {}; }
    // The head entry of DistributionJobQueue; none when it is empty.
    virtual std::optional<QString> jobQueueHead() const { return std::nullopt; }
    virtual void removeJobQueueHead() {}
    virtual void logAutoImportError(const QString& jobName, const QString& message) {}
    // The prefix of a job's log lines ("QNServerSync - " for the central
    // server's jobs).
    virtual QString distributionJobLogPrefix(const QString& jobName) const;
    // The current time (long form, lower case, no blanks), a blank and the
    // abbreviated date.
    virtual QString timeDateStamp() const;
    // The job engine's ImportTimeoutTimer, which every central-server
    // command also starts for a single run (120000 ms). Default: the
    // channel's own stand-in timer (see request_channel.h).
    virtual void startImportTimeout();
    virtual void stopImportTimeout();

    // Status lines of other windows (their StatusText labels).
    virtual void setAutoDistributionStatus(const QString&) {}
    virtual void setOnlineSyncStatus(const QString&) {}

    // News window: NewsDialog.convertEntNews(text) and
    // NewsDialog.processNewsFile(newsFile, false, true).
    virtual QString convertEntNews(const QString& text) { return text; }
    virtual void processNewsFile(const QString&) {}
};

Neighbours& neighbours();
// Installs an implementation; null puts the defaults back.
void setNeighbours(std::shared_ptr<Neighbours> n);

} // namespace server
