#include "support/ui/fake_window_links.h"

#include "app/ui/pending_links.h"
#include "app/ui/wiring.h"
#include "editor/ui/editor_links.h"
#include "floater/ui/floater_links.h"
#include "lock/ui/lock_links.h"
#include "mainwindow/ui/mainwindow_links.h"
#include "prefs/ui/prefs_links.h"

namespace testenv {

void FakeFloaterWindowLink::show()
{
    if (FakeFloaterControls* floater = fakeStoreFloater())
        floater->setVisibleForTest(true);
}

void FakeFloaterWindowLink::hide()
{
    if (FakeFloaterControls* floater = fakeStoreFloater())
        floater->setVisibleForTest(false);
}

void resetLinks()
{
    app::wireProgram();

    const std::shared_ptr<store::SplashControls> splash = store::links().splash;
    const std::shared_ptr<server::JobsLink> serverJobs = server::links().jobs;
    const std::shared_ptr<server::OtherWindowsLink> otherWindows = server::links().otherWindows;
    const std::shared_ptr<server::SettingsWindowLink> settingsWindow = server::links().settingsWindow;
    const std::shared_ptr<server::TrafficMonitorLink> trafficMonitor = server::links().trafficMonitor;
    const std::shared_ptr<transfer::ShellLink> transferShell = transfer::links().shell;
    const std::shared_ptr<transfer::ServerLink> transferServer = transfer::links().server;
    const std::shared_ptr<transfer::ImportWindowsLink> importWindows = transfer::links().importWindows;
    installFakeLinks();
    store::links().splash = splash;
    server::Links& v = server::links();
    v.jobs = serverJobs;
    v.otherWindows = otherWindows;
    v.settingsWindow = settingsWindow;
    v.trafficMonitor = trafficMonitor;
    transfer::links().shell = transferShell;
    transfer::links().server = transferServer;
    transfer::links().importWindows = importWindows;

    lock::Links& l = lock::links();
    l.shell = std::make_shared<FakeLockShell>();
    l.floater = std::make_shared<FakeLockFloater>();

    mainwindow::Links& m = mainwindow::links();
    m.floater = std::make_shared<FakeFloaterWindowLink>();
    m.organiser = std::make_shared<FakeOrganiserWindow>();
}

void useProgramWindowsInStore()
{
    store::Links& s = store::links();
    s.mainWindow = mainwindow::windowForStore();
    s.unlockWindow = lock::unlockWindowForStore();
    s.recoveryWindow = lock::recoveryWindowForStore();
    s.recoveryEditor = lock::recoveryEditorForStore();
    s.serviceEditor = editor::windowForStore();
    s.preferences = prefs::windowForStore();
}

void useProgramFloater()
{
    store::links().floater = floater::windowForStore();
    mainwindow::links().floater = floater::windowForMainWindow();
    lock::links().floater = floater::windowForLock();
}

} // namespace testenv
