// The Sync menu: the online-sync window, a sync with the stored account,
// the auto-distribution window, the activity log file and the activity
// monitor.
#include "app/ui/app_state.h"
#include "app/ui/monitor_dialog.h"
#include "framework/platform.h"
#include "framework/text/numbers.h"
#include "framework/ui/url_opener.h"
#include "mainwindow/ui/links.h"
#include "mainwindow/ui/main_window.h"
#include "store/error_reporter.h"
#include "store/links.h"
#include "store/store_state.h"
#include "sync/online_protocol.h"
#include "sync/ui/online_sync_dialog.h"
#include "sync/ui/online_sync_links.h"
#include "transfer/online_sync_jobs.h"
#include "transfer/transfer_state.h"

namespace mainwindow {

bool MainWindow::SyncOnlineSync_Action()
{
    onlinesync::OnlineSyncDialog& window = onlinesync::onlineSyncDialogInstance();
    window.setLeft(left() + 20);
    window.setTop(top() + 20);
    // The window pauses the idle lock but not the scheduler: its own Sync
    // Now runs while it is shown.
    links().shell->setAutoLockSuspended(true);
    fw::showModal(window);
    return false;
}

bool MainWindow::SyncSynchronizeNow_Action()
{
    const store::StoreState& s = store::state();
    if (!onlinesync::isOnlineSyncSetUp(s.OnlineSyncUsername, s.OnlineSyncPassword, s.OnlineEncryptSyncPassword)) {
        store::reportError(onlinesync::onlineSyncSetupMessage());
        return false;
    }
    onlinesync::onlineSyncDialogInstance().StopButtonPressed = false;
    store::links().shell->writeMonitorMessage(true, onlinesync::syncQueuedMonitorLine(s.UserNameAccount));
    transfer::addOnlineSyncJobs();
    return false;
}

bool MainWindow::SyncAutoDistribution_Action()
{
    // The window shows the user's own jobs only.
    transfer::removeOnlineSyncJobs();
    if (const std::function<void()>& open = onlinesync::autoDistributionOpener())
        open();
    return false;
}

bool MainWindow::SyncOpenDistributionLog_Action()
{
    const fw::FolderItem& log = transfer::state().DistributionLogFile;
    if (log.isNil() || !log.exists())
        return false;
    if (const auto& opener = fw::platform().urlOpener)
        opener->openFile(log.absolutePath());
    return false;
}

bool MainWindow::SyncShowMonitorItem_Action()
{
    app::MonitorDialog& monitor = app::monitorDialogInstance();
    monitor.show();
    monitor.WriteMessage(true, QStringLiteral("Detected OS: ") + app::state().OSVersionText);
    monitor.WriteMessage(true, QStringLiteral("Username: ") + store::state().UserNameAccount);
    monitor.WriteMessage(true,
                         QStringLiteral("Number of services: ") + fw::format(double(store::serviceCount()), u"#"));
    return true;
}

} // namespace mainwindow
