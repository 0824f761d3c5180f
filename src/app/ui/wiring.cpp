/*
 * Connects the subsystems by filling the link registries of the store, server client, transfer
 * jobs, lock and main window. Each wire function takes its registry by reference and assigns
 * objects made by factories of the subsystems that provide them; the registry then holds them.
 * wireProgram() runs all five, registers two state flags to be restored after failed actions, and
 * hands the sync part its opener for the auto-distribution window.
 */
#include "app/ui/wiring.h"

#include "app/ui/app_state.h"
#include "app/ui/pending_links.h"
#include "app/ui/shell_links.h"
#include "distribution/ui/auto_distribution_dialog.h"
#include "distribution/ui/distribution_links.h"
#include "editor/ui/editor_links.h"
#include "floater/ui/floater_links.h"
#include "framework/loop/dispatch.h"
#include "info/ui/info_links.h"
#include "lock/ui/links.h"
#include "lock/ui/lock_links.h"
#include "mainwindow/ui/job_links.h"
#include "mainwindow/ui/links.h"
#include "mainwindow/ui/mainwindow_links.h"
#include "organiser/ui/organiser_links.h"
#include "prefs/ui/prefs_links.h"
#include "server/links.h"
#include "server/ui/server_links.h"
#include "store/links.h"
#include "store/ui/store_links.h"
#include "sync/ui/online_sync_links.h"
#include "transfer/links.h"
#include "transfer/server_links.h"
#include "transfer/transfer_state.h"
#include "transfer/ui/transfer_links.h"

namespace app {

namespace {

void wireStore()
{
    // Has to be a reference: assignments to a copy would be lost when the function returns.
    store::Links& l = store::links();
    l.mainWindow = mainwindow::windowForStore();
    l.floater = floater::windowForStore();
    l.serviceEditor = editor::windowForStore();
    l.unlockWindow = lock::unlockWindowForStore();
    l.recoveryWindow = lock::recoveryWindowForStore();
    l.recoveryEditor = lock::recoveryEditorForStore();
    l.preferences = prefs::windowForStore();
    l.onlineSync = onlinesync::windowForStore();
    l.autoDistribution = distribution::autoDistributionForStore();
    l.quickStart = info::quickStartForStore();
    l.splash = store::splashForStore();
    l.shell = shellForStore();
}

void wireServer()
{
    server::Links& l = server::links();
    l.shell = shellForServer();
    l.jobs = transfer::jobsForServer();
    l.otherWindows = otherWindowsForServer();
    l.settingsWindow = server::settingsWindowForServer();
    l.trafficMonitor = server::trafficMonitorForServer();
}

void wireTransfer()
{
    transfer::Links& l = transfer::links();
    l.shell = shellForTransfer();
    l.windows = mainwindow::jobWindowsForTransfer();
    l.server = transfer::serverForJobs();
    l.importWindows = transfer::importWindowsForTransfer();
}

// A window reached from several subsystems has a factory for each: the floater comes from
// windowForLock() here, but from windowForStore() and windowForMainWindow() elsewhere. Each
// consumer thus gets the interface it declared, and the factories are not interchangeable.
void wireLock()
{
    lock::Links& l = lock::links();
    l.shell = shellForLock();
    l.jobs = mainwindow::jobsForLock();
    l.server = server::serverForLock();
    l.news = info::newsForLock();
    l.floater = floater::windowForLock();
    l.preferences = prefs::windowForLock();
}

void wireMainWindow()
{
    mainwindow::Links& l = mainwindow::links();
    l.shell = shellForMainWindow();
    l.about = aboutForMainWindow();
    l.preferences = prefs::windowForMainWindow();
    l.importExport = transfer::importExportForMainWindow();
    l.monitor = monitorForMainWindow();
    l.quickStart = info::quickStartForMainWindow();
    l.masterPasswordEditor = lock::editorForMainWindow();
    l.restore = store::restoreForMainWindow();
    l.floater = floater::windowForMainWindow();
    l.organiser = organiser::windowForMainWindow();
}

// The holds an action sets while its window is open: one that fails
// half-way leaves them as they were before it (framework/loop/dispatch.h).
void keepHoldsAcrossFailedActions()
{
    // The unary plus turns the lambda into a plain function pointer. The explicit bool& return
    // type matters too: without it the lambda would return a copy, and the flag itself could not
    // be set back. Both flags are looked up when the function is called, not bound here.
    fw::keepFlagAcrossFailedActions(+[]() -> bool& { return transfer::state().isModalDialogOpen; });
    fw::keepFlagAcrossFailedActions(+[]() -> bool& { return state().AutoLockSuspended; });
}

} // namespace

// The opener at the end is passed as a function and not called, so wiring opens no window.
void wireProgram()
{
    wireStore();
    wireServer();
    wireTransfer();
    wireLock();
    wireMainWindow();
    keepHoldsAcrossFailedActions();
    // The Sync menu's Auto-Distribution command opens the auto-distribution
    // window.
    onlinesync::setAutoDistributionOpener(distribution::openAutoDistributionDialog);
}

} // namespace app
