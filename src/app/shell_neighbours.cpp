// The shell's services as the other parts of the program reach them through
// their neighbour interfaces, installed once at start-up.
#include "app/about_dialog.h"
#include "app/app.h"
#include "app/app_state.h"
#include "app/monitor_dialog.h"
#include "app/program_entry.h"
#include "app/utilities.h"
#include "editor/add_service_dialog.h"
#include "framework/platform.h"
#include "framework/system/system_info.h"
#include "framework/ui/modal.h"
#include "lock/lock_neighbours.h"
#include "lock/window_adapters.h"
#include "mainwindow/frame_neighbours.h"
#include "mainwindow/main_window.h"
#include "mainwindow/store_controls.h"
#include "prefs/preferences_dialog.h"
#include "server/neighbours.h"
#include "store/window_controls.h"
#include "themes/button_style.h"
#include "transfer/transfer_state.h"

namespace app {

namespace {

QString osText()
{
    const auto& info = fw::platform().systemInfo;
    return info ? info->osVersionString() : QString();
}

// --- The store ---

class StoreShell : public store::ShellServices {
public:
    QString getInstallationID() override { return app::getInstallationID(); }
    bool isMacOSX() const override { return app::isMacOSX(); }
    QString osVersionText() const override
    {
        const QString& text = state().OSVersionText;
        return text.isEmpty() ? osText() : text;
    }
    bool isVistaDetected() const override { return false; }
    bool hasCustomButtonSet(const QString& name) const override { return themes::hasCustomButtonSet(name); }
    void writeMonitorMessage(bool show, const QString& text) override
    {
        monitorDialogInstance().WriteMessage(show, text);
    }
};

// --- The main window's frame ---

class FrameShell : public mainwindow::ShellServices {
public:
    void resetAutoLockTimer() override { app::resetAutoLockTimer(); }
    void setAutoLockSuspended(bool on) override { state().AutoLockSuspended = on; }
    bool autoLockSuspended() const override { return state().AutoLockSuspended; }
    void setModalDialogOpen(bool on) override { transfer::state().isModalDialogOpen = on; }
    bool modalDialogOpen() const override { return transfer::state().isModalDialogOpen; }
    QString programVersion() const override { return QString::fromLatin1(kProgramVersion); }
    fw::FolderItem userManualFile() const override { return state().UserManualFile; }
    bool userManualPresent() const override { return state().UserManualPresent; }
    fw::FolderItem backupFolder() const override { return state().BackupFolder; }
    void clearAutoBackupFiles(const QString& scope) override { app::clearAutoBackupFiles(scope); }
    QColor helpTextColor() const override { return state().HelpTextColor; }
    QColor helpTextAlertColor() const override { return state().HelpTextAlertColor; }
    QCursor linkCursor() const override { return app::linkCursor(); }
    QString formatCompactDate(const fw::Date& date) const override { return app::formatCompactDate(date); }
    QString formatLongDate(const fw::Date& date) const override { return app::formatLongDate(date); }
    QString formatShortTime(const fw::Date& date) const override { return app::formatShortTime(date); }
};

class FrameAbout : public mainwindow::AboutWindow {
public:
    void showModal() override { fw::showModal(aboutDialogInstance()); }
};

class FrameMonitor : public mainwindow::MonitorWindow {
public:
    void show() override { monitorDialogInstance().show(); }
    void clearLog() override { monitorDialogInstance().MsgField()->setText(QString()); }
};

// --- The lock ---

class LockShell : public lock::ShellServices {
public:
    void releaseSingleInstanceLock() override
    {
        if (App* app = appInstance(); app && app->QNMutex)
            app->QNMutex->leave();
    }
    void closeActivityLog() override
    {
        transfer::TransferState& t = transfer::state();
        if (t.DistributionLogStream)
            t.DistributionLogStream->close();
        t.DistributionLogStream.reset();
    }
    void openDocument(const fw::FolderItem& file) override
    {
        if (App* app = appInstance())
            app->OpenDocument(file);
    }
    void showMonitor() override { monitorDialogInstance().show(); }
    void writeMonitorMessage(bool show, const QString& text) override
    {
        monitorDialogInstance().WriteMessage(show, text);
    }
};

// --- The central-server client ---

class ServerShell : public server::Neighbours {
public:
    void setCustomQuitImmediately() override
    {
        if (App* app = appInstance())
            app->isCustomQuitImmediately = true;
    }
    fw::FolderItem prefFolder() const override { return mainwindow::mainWindowInstance().PrefFolderFolderItem; }
    bool dataFolderExisted() const override { return state().DataFolderExisted; }
    void writeMonitorMessage(const QString& text) override { monitorDialogInstance().WriteMessage(true, text); }
};

} // namespace

void installProgramNeighbours()
{
    store::windows().shell = std::make_shared<StoreShell>();

    mainwindow::FrameNeighbours& frame = mainwindow::neighbours();
    frame.shell = std::make_shared<FrameShell>();
    frame.about = std::make_shared<FrameAbout>();
    frame.monitor = std::make_shared<FrameMonitor>();

    lock::neighbours().shell = std::make_shared<LockShell>();
    server::setNeighbours(std::make_shared<ServerShell>());

    // The windows of the other parts, as the store reaches them.
    mainwindow::installStoreControls();
    lock::installLockWindowControls();
    editor::installStoreControls();
    prefs::installStoreControls();
}

} // namespace app
