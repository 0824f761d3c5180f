#pragma once

#include <memory>

#include "lock/ui/links.h"
#include "transfer/links.h"

// The job engine's neighbours on the window side: the scheduler as the lock
// reaches it, and the windows a job reports to as the job engine reaches
// them. The wiring (app::wireProgram) plugs them into their links.
namespace mainwindow {

// The scheduler's clock and queue (transfer/scheduler.h).
class JobsForLock : public lock::JobServices {
public:
    void resyncQuarterMinuteTimer() override;
    int32_t secondsToQuarterReset() const override;
    void setSecondsToQuarterReset(int32_t s) override;
    void stopQueuedWork() override;
    // The password prompt of an encrypted data import is open.
    bool importDataPromptVisible() const override;
};

std::shared_ptr<lock::JobServices> jobsForLock();

// The import/export indicator of the main and floater windows. The status
// lines go where the central server's go (server::links().otherWindows): the
// online-sync window's status line, and the auto-distribution window's
// stand-in, which shows nothing; the end of a sync and its Stop are the
// online-sync window's. No auto-distribution window holds a working copy of
// the job list.
std::shared_ptr<transfer::JobWindowsLink> jobWindowsForTransfer();

} // namespace mainwindow
