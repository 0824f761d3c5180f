/*
 * Passes calls between the job engine, the lock and the windows, so that each side knows only an
 * interface. The lock reaches the scheduler and the job queue through one adapter, and the job
 * engine reports to the windows through the other. Neither adapter keeps state: each call goes
 * straight to the live queue, window or link, so objects from the two factory functions are
 * interchangeable.
 */
#include "mainwindow/ui/job_links.h"

#include "app/ui/bundle_pictures.h"
#include "distribution/ui/distribution_links.h"
#include "floater/ui/floater_window.h"
#include "mainwindow/ui/main_window.h"
#include "server/links.h"
#include "sync/ui/online_sync_links.h"
#include "themes/ui/button_style.h"
#include "transfer/job_queue.h"
#include "transfer/scheduler.h"
#include "transfer/ui/import_qn_data_dialog.h"

namespace mainwindow {

namespace {

// Puts the same picture on the main window and the floater, then arms the main window's 5000 ms
// timer for a single run. That one timer serves both windows.
void showIndicator(const std::shared_ptr<fw::Picture>& picture)
{
    MainWindow& main = mainWindowInstance();
    main.ImportExportCanvas().setBackdrop(picture);
    floater::floaterWindowInstance().ImportExportCanvas().setBackdrop(picture);
    main.ImportExportIconTimer().setMode(fw::Timer::Single);
}

class JobWindowsForTransfer : public transfer::JobWindowsLink {
public:
    void setAutoDistributionStatus(const QString& text) override
    {
        server::links().otherWindows->setAutoDistributionStatus(text);
    }
    void setOnlineSyncStatus(const QString& text) override { server::links().otherWindows->setOnlineSyncStatus(text); }
    void endOnlineSync() override { onlinesync::endOnlineSyncForJobs(); }
    bool onlineSyncStopRequested() const override { return onlinesync::onlineSyncStopRequested(); }
    void showSyncDecryptionError() override { onlinesync::showSyncDecryptionError(); }
    void showExportIndicator() override { showIndicator(themes::currentStylePicture(themes::StylePicture::Export)); }
    void showImportIndicator() override { showIndicator(themes::currentStylePicture(themes::StylePicture::Import)); }
    void showWarningIndicator() override { showIndicator(app::importwarningiconPicture()); }
    std::optional<distribution::DistributionJob> workingJob(int32_t index) const override
    {
        return distribution::workingJobOfWindow(index);
    }
};

} // namespace

void JobsForLock::resyncQuarterMinuteTimer()
{
    transfer::resyncQuarterMinuteTimer();
}

bool JobsForLock::importDataPromptVisible() const
{
    // A null result means there is no such window, and a prompt that exists but is hidden counts
    // as not visible either.
    const transfer::ImportQNDataDialog* prompt = fw::findWindow<transfer::ImportQNDataDialog>();
    return prompt && prompt->isVisible();
}

int32_t JobsForLock::secondsToQuarterReset() const
{
    return transfer::jobQueue().SecondsToQuarterReset;
}

void JobsForLock::setSecondsToQuarterReset(int32_t s)
{
    // Stored as given, with no range check; secondsToQuarterReset reads the same field back.
    transfer::jobQueue().SecondsToQuarterReset = s;
}

void JobsForLock::stopQueuedWork()
{
    transfer::stopQueuedWork();
}

std::shared_ptr<lock::JobServices> jobsForLock()
{
    return std::make_shared<JobsForLock>();
}

std::shared_ptr<transfer::JobWindowsLink> jobWindowsForTransfer()
{
    return std::make_shared<JobWindowsForTransfer>();
}

} // namespace mainwindow
