#pragma once

#include <memory>

#include "lock/ui/links.h"
#include "server/links.h"

namespace store {
class OnlineSyncControls;
class AutoDistributionControls;
class QuickStartControls;
} // namespace store
namespace mainwindow {
class ImportExportWindow;
class OrganiserWindow;
} // namespace mainwindow

// What the program does in place of parts that it does not have yet: the
// job scheduler and its queue, the import/export window, the category
// organiser, and the online-sync, auto-distribution and quick-start
// controls that the store sets. Each shows nothing and keeps nothing beyond
// what its callers read back. The wiring (app::wireProgram) plugs them in
// until their owners exist.
namespace app {

// The central-server client's view of the job engine: no job runs, so no
// job is queued or current; the log prefix and time stamp are the job
// engine's; the import time-out is the request channel's own timer.
class PendingServerJobs : public server::JobsLink {
public:
    bool isQueuedJob() const override;
    QString currentJobName() const override;
    std::optional<QString> jobQueueHead() const override;
    void removeJobQueueHead() override;
    void logAutoImportError(const QString& jobName, const QString& message) override;
    QString distributionJobLogPrefix(const QString& jobName) const override;
    QString timeDateStamp() const override;
    void startImportTimeout() override;
    void stopImportTimeout() override;
};

// The lock's view of the scheduler: the countdown to the quarter-minute
// timer, kept for the housekeeping tick; nothing else is scheduled.
class PendingLockJobs : public lock::JobServices {
public:
    void resyncQuarterMinuteTimer() override {}
    int32_t secondsToQuarterReset() const override;
    void setSecondsToQuarterReset(int32_t s) override;
    void stopQueuedWork() override {}
    bool importDataPromptVisible() const override { return false; }

private:
    int32_t secondsToQuarterReset_ = 0;
};

std::shared_ptr<server::JobsLink> jobsForServer();
// No auto-distribution or online-sync window shows a status line yet; news
// texts pass unchanged and no news window shows them.
std::shared_ptr<server::OtherWindowsLink> otherWindowsForServer();
std::shared_ptr<lock::JobServices> jobsForLock();
std::shared_ptr<store::OnlineSyncControls> onlineSyncForStore();
std::shared_ptr<store::AutoDistributionControls> autoDistributionForStore();
std::shared_ptr<store::QuickStartControls> quickStartForStore();
std::shared_ptr<mainwindow::ImportExportWindow> importExportForMainWindow();
std::shared_ptr<mainwindow::OrganiserWindow> organiserForMainWindow();

} // namespace app
