// The File, Edit and Help menu commands of the main window.
#include "framework/platform.h"
#include "framework/ui/input/keyboard.h"
#include "framework/ui/url_opener.h"
#include "mainwindow/maker_addresses.h"
#include "mainwindow/ui/links.h"
#include "mainwindow/ui/main_window.h"

namespace mainwindow {

namespace {

bool controlAndShiftDown()
{
    const auto& keyboard = fw::platform().keyboard;
    return keyboard && keyboard->control() && keyboard->shift();
}

void openFile(const fw::FolderItem& item)
{
    if (auto& opener = fw::platform().urlOpener)
        opener->openFile(item.absolutePath());
}

// The modal-window protocol: idle lock held off and the scheduler paused
// while the window shows.
void showModalFromMainWindow(ModalWindow& window)
{
    ShellServices& shell = *links().shell;
    shell.setAutoLockSuspended(true);
    shell.setModalDialogOpen(true);
    window.showModal();
}

} // namespace

bool MainWindow::AppleAbout_Action()
{
    // The about window keeps the place it has.
    showModalFromMainWindow(*links().about);
    return false;
}

bool MainWindow::EditPreferences_Action()
{
    if (controlAndShiftDown()) {
        // A shortcut to the data folder; no window, no flags.
        openFile(PrefFolderFolderItem);
        return false;
    }
    PreferencesWindow& preferences = *links().preferences;
    preferences.setLeft(left() + 20);
    preferences.setTop(top() + 20);
    showModalFromMainWindow(preferences);
    return false;
}

namespace {

void openImportExport(MainWindow& main, bool exportMode)
{
    ImportExportWindow& window = *links().importExport;
    window.setExportMode(exportMode);
    // After the direction, so the fields match its first format.
    window.formatMenuChange();
    window.setLeft(main.left() + 20);
    window.setTop(main.top() + 20);
    showModalFromMainWindow(window);
}

} // namespace

bool MainWindow::FileImport_Action()
{
    openImportExport(*this, false);
    return false;
}

bool MainWindow::FileExport_Action()
{
    openImportExport(*this, true);
    return false;
}

bool MainWindow::HelpUserManual_Action()
{
    ShellServices& shell = *links().shell;
    shell.resetAutoLockTimer();
    if (controlAndShiftDown()) {
        MonitorWindow& monitor = *links().monitor;
        monitor.show();
        monitor.clearLog();
    } else if (shell.userManualPresent()) {
        openFile(shell.userManualFile());
    }
    return false;
}

bool MainWindow::HelpWebsite_Action()
{
    openAddress(maker::homePage(userManualFolder()));
    return false;
}

bool MainWindow::HelpEmail_Action()
{
    openAddress(
        maker::mailLink(QStringLiteral("Quendrel v") + links().shell->programVersion() + QStringLiteral(" question"),
                        userManualFolder()));
    return false;
}

bool MainWindow::HelpSubscribe_Action()
{
    openAddress(maker::mailLink(QStringLiteral("Subscribe To Brindlecote Newsletter"), userManualFolder()));
    return false;
}

bool MainWindow::HelpOnlineTutorialVideos_Action()
{
    openAddress(maker::supportPage(userManualFolder()));
    return false;
}

bool MainWindow::HelpBasicSetupItem_Action()
{
    openAddress(maker::basicTutorialPage(userManualFolder()));
    return false;
}

} // namespace mainwindow
