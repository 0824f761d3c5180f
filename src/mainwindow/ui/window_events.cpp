// Opening and moving the main window, the quick-start timer, and the menu
// handler bindings.
#include <QUrl>

#include "framework/exceptions.h"
#include "framework/platform.h"
#include "framework/ui/input/drop.h"
#include "framework/ui/url_opener.h"
#include "mainwindow/maker_addresses.h"
#include "mainwindow/ui/guard.h"
#include "mainwindow/ui/links.h"
#include "mainwindow/ui/main_window.h"
#include "store/data_text_writer.h"
#include "store/links.h"
#include "store/store_state.h"

namespace mainwindow {

void openAddress(const QString& address)
{
    if (address.isEmpty())
        return;
    if (auto& opener = fw::platform().urlOpener)
        opener->openUrl(QUrl(address, QUrl::TolerantMode));
}

void MainWindow::Event_Open()
{
    // Web addresses and text may be dropped on the drop box.
    auto* drop = new fw::DropTarget(DropCanvas_);
    drop->onDrop = [this](const QString& text, QPoint) {
        fw::dispatch(QStringLiteral("DropCanvas_DropObject"), [&] { DropCanvas_DropObject(*DropCanvas_, text, 0); });
    };
    // The text-clip button takes the user-name button's place, one pixel
    // lower; the selected service decides which of the two shows.
    TextclipButton().move(UsernameClipBButton().x(), UsernameClipBButton().y() + 1);
}

void MainWindow::Event_Moved()
{
    guardedBody("5", [this] { WindowMoveTimer().setMode(fw::Timer::Single); });
}

void MainWindow::WindowMoveTimer_Action(fw::Timer&)
{
    // A hidden main window was moved by the floater; following it back
    // would make the two windows move each other.
    if (!isVisible())
        return;
    store::PlacedWindow& floater = *store::links().floater;
    floater.setLeft(left());
    floater.setTop(top());
    MasterPasswordEditorWindow& editor = *links().masterPasswordEditor;
    editor.setLeft(left() + 40);
    editor.setTop(top() + 40);
    store::saveWindowPositions();
}

void MainWindow::QuickStartHelpTimer_Action(fw::Timer&)
{
    // Beside this window: a message that the tutorial could not be opened
    // brings this window back to the front, and it must not then cover the
    // Quick Start window.
    links().quickStart->showBeside(*this);
    openAddress(maker::basicTutorialPage(userManualFolder()));
}

void MainWindow::Event_EnableMenuItems()
{
    // The items' automatic enabling and the application's pass decide;
    // the main window changes nothing.
}

namespace {

using MenuHandler = bool (MainWindow::*)();

// The main window's bindings, in registration order.
// clang-format off
const std::pair<const char*, MenuHandler> kMenuBindings[] = {
    { "FileQuit", &MainWindow::FileQuit_Action },
    { "AppleAbout", &MainWindow::AppleAbout_Action },
    { "EditPreferences", &MainWindow::EditPreferences_Action },
    { "FileImport", &MainWindow::FileImport_Action },
    { "FileExport", &MainWindow::FileExport_Action },
    { "HelpUserManual", &MainWindow::HelpUserManual_Action },
    { "HelpNews", &MainWindow::HelpNews_Action },
    { "HelpWebsite", &MainWindow::HelpWebsite_Action },
    { "HelpEmail", &MainWindow::HelpEmail_Action },
    { "HelpSubscribe", &MainWindow::HelpSubscribe_Action },
    { "FileOrganizeServices", &MainWindow::FileOrganizeServices_Action },
    { "SyncOnlineSync", &MainWindow::SyncOnlineSync_Action },
    { "SyncOpenDistributionLog", &MainWindow::SyncOpenDistributionLog_Action },
    { "SyncSynchronizeNow", &MainWindow::SyncSynchronizeNow_Action },
    { "SyncAutoDistribution", &MainWindow::SyncAutoDistribution_Action },
    { "BackupBackupServiceData", &MainWindow::BackupBackupServiceData_Action },
    { "BackupClearAutoBackupFiles", &MainWindow::BackupClearAutoBackupFiles_Action },
    { "HelpOnlineTutorialVideos", &MainWindow::HelpOnlineTutorialVideos_Action },
    { "HelpBasicSetupItem", &MainWindow::HelpBasicSetupItem_Action },
    { "BackupRestoreServiceData", &MainWindow::BackupRestoreServiceData_Action },
    { "SyncShowMonitorItem", &MainWindow::SyncShowMonitorItem_Action },
    { "QNServerSettingsItem", &MainWindow::QNServerSettingsItem_Action },
    { "QNServerSyncNowItem", &MainWindow::QNServerSyncNowItem_Action },
    { "QNServerShowMonitor", &MainWindow::QNServerShowMonitor_Action },
};
// clang-format on

} // namespace

void MainWindow::AddMenuHandlers(fw::Window& window)
{
    auto* main = dynamic_cast<MainWindow*>(&window);
    if (!main)
        throw fw::IllegalCastException("AddMenuHandlers: not a main window");
    QPointer<MainWindow> target(main);
    for (const auto& [name, handler] : kMenuBindings) {
        window.addMenuHandler(QString::fromLatin1(name),
                              [target, handler = handler] { return target ? (target.data()->*handler)() : false; });
    }
}

} // namespace mainwindow
