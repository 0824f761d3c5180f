/*
 * Adapters through which the store, main window, lock, central-server client and job code reach
 * the application shell without depending on its classes. Each override looks up its target when
 * it is called, be it a shell function, the shell state, the transfer state or a window instance,
 * so the adapter objects hold no data of their own. State is shared through those targets: the
 * AutoLockSuspended flag that TransferShell writes is the one MainWindowShell reads. The factories
 * at the end return each adapter typed as the interface its consumer declares.
 */
#include "app/ui/shell_links.h"

#include "app/ui/about_dialog.h"
#include "app/ui/app.h"
#include "app/ui/app_state.h"
#include "app/ui/monitor_dialog.h"
#include "app/ui/program_entry.h"
#include "app/ui/utilities.h"
#include "framework/platform.h"
#include "framework/system/system_info.h"
#include "framework/ui/modal.h"
#include "lock/ui/links.h"
#include "mainwindow/ui/main_window.h"
#include "server/links.h"
#include "store/links.h"
#include "themes/ui/button_style.h"
#include "transfer/links.h"
#include "transfer/transfer_state.h"

namespace app {

namespace {

// Gives the empty text while the platform has no system information object, so callers need no
// null test.
QString osText()
{
    const auto& info = fw::platform().systemInfo;
    return info ? info->osVersionString() : QString();
}

// --- The store ---

class StoreShell : public store::ShellServices {
public:
    // The app:: qualifier is needed: the bare name would find this member first and recurse
    // without end. Each call makes a new identifier, so a caller that wants a lasting one has to
    // keep the result.
    QString getInstallationID() override { return app::getInstallationID(); }
    bool isMacOSX() const override { return app::isMacOSX(); }
    QString osVersionText() const override
    {
        // The text recorded in the shell state wins; the platform is asked only while that text is
        // empty.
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

class ProgramAbout : public mainwindow::AboutWindow {
public:
    int32_t left() const override { return aboutDialogInstance().left(); }
    int32_t top() const override { return aboutDialogInstance().top(); }
    void setLeft(int32_t v) override { aboutDialogInstance().setLeft(v); }
    void setTop(int32_t v) override { aboutDialogInstance().setTop(v); }
    bool isVisible() const override { return aboutDialogInstance().isVisible(); }
    // The about window keeps the place it has: nothing is moved here.
    void showModal() override { fw::showModal(aboutDialogInstance()); }
};

class ProgramMonitor : public mainwindow::MonitorWindow {
public:
    void show() override { monitorDialogInstance().show(); }
    void clearLog() override
    {
        // The log field is reached through a pointer that can be null, in which case there is
        // nothing to clear.
        if (fw::TextArea* log = monitorDialogInstance().MsgField())
            log->setText(QString());
    }
};

// --- The lock ---

class LockShell : public lock::ShellServices {
public:
    void releaseSingleInstanceLock() override
    {
        // Both the application object and its mutex may be absent; the call then does nothing. The
        // links are installed before the application object exists, so the first test matters.
        if (App* app = appInstance(); app && app->QNMutex)
            app->QNMutex->leave();
    }
    void closeActivityLog() override
    {
        transfer::TransferState& t = transfer::state();
        // The stream is closed before the pointer is dropped. After the reset the pointer is null,
        // so a second call finds nothing to close and is harmless.
        if (t.DistributionLogStream)
            t.DistributionLogStream->close();
        t.DistributionLogStream.reset();
    }
    void openDocument(const fw::FolderItem& file) override
    {
        // Without an application object the request is dropped without a message.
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

class ServerShell : public server::ShellLink {
public:
    void setCustomQuitImmediately() override
    {
        // Only sets the flag; nothing quits here.
        if (App* app = appInstance())
            app->isCustomQuitImmediately = true;
    }
    fw::FolderItem prefFolder() const override { return mainwindow::mainWindowInstance().PrefFolderFolderItem; }
    bool dataFolderExisted() const override { return state().DataFolderExisted; }
    void setDataFolderExisted() override { state().DataFolderExisted = true; }
    // The server client's interface has no show argument, so its messages go out with show set to
    // true.
    void writeMonitorMessage(const QString& text) override { monitorDialogInstance().WriteMessage(true, text); }
};

// --- The job state ---

class TransferShell : public transfer::ShellLink {
public:
    void writeMonitorMessage(bool show, const QString& text) override
    {
        monitorDialogInstance().WriteMessage(show, text);
    }
    // Changes the flag alone and leaves the lock deadline as it is, whereas resetAutoLockTimer()
    // moves the deadline and clears the flag too.
    void setAutoLockSuspended(bool on) override { state().AutoLockSuspended = on; }
    void resetAutoLockTimer() override { app::resetAutoLockTimer(); }
};

} // namespace

// Without the app:: qualifier the call would resolve to this member and never end.
void MainWindowShell::resetAutoLockTimer()
{
    app::resetAutoLockTimer();
}
// A suspension set here lasts until it is switched off or until the next resetAutoLockTimer(),
// which clears the same flag.
void MainWindowShell::setAutoLockSuspended(bool on)
{
    state().AutoLockSuspended = on;
}
bool MainWindowShell::autoLockSuspended() const
{
    return state().AutoLockSuspended;
}
// The flag lives in the transfer state, not in the shell state, so code that works with transfers
// sees the same value. The wiring also registers it as a hold to be put back when an action fails.
void MainWindowShell::setModalDialogOpen(bool on)
{
    transfer::state().isModalDialogOpen = on;
}
bool MainWindowShell::modalDialogOpen() const
{
    return transfer::state().isModalDialogOpen;
}

QString MainWindowShell::programVersion() const
{
    const QString& version = state().ProgramVersion;
    return version.isEmpty() ? QString::fromLatin1(kProgramVersion) : version;
}

fw::FolderItem MainWindowShell::userManualFile() const
{
    return state().UserManualFile;
}
bool MainWindowShell::userManualPresent() const
{
    return state().UserManualPresent;
}
fw::FolderItem MainWindowShell::backupFolder() const
{
    return state().BackupFolder;
}
void MainWindowShell::clearAutoBackupFiles(const QString& scope)
{
    app::clearAutoBackupFiles(scope);
}

QColor MainWindowShell::helpTextColor() const
{
    // A default-constructed QColor is invalid, which is how a colour not yet set is told from one
    // deliberately set to black.
    const QColor& c = state().HelpTextColor;
    return c.isValid() ? c : QColor(0, 0, 0);
}

QColor MainWindowShell::helpTextAlertColor() const
{
    const QColor& c = state().HelpTextAlertColor;
    return c.isValid() ? c : QColor(170, 0, 0);
}

QCursor MainWindowShell::linkCursor() const
{
    return app::linkCursor();
}
QString MainWindowShell::formatCompactDate(const fw::Date& date) const
{
    return app::formatCompactDate(date);
}
QString MainWindowShell::formatLongDate(const fw::Date& date) const
{
    return app::formatLongDate(date);
}
QString MainWindowShell::formatShortTime(const fw::Date& date) const
{
    return app::formatShortTime(date);
}

// This and the factories below build a new object on each call. Since the adapters keep no data,
// two objects from one factory behave alike.
std::shared_ptr<store::ShellServices> shellForStore()
{
    return std::make_shared<StoreShell>();
}
std::shared_ptr<mainwindow::ShellServices> shellForMainWindow()
{
    return std::make_shared<MainWindowShell>();
}
std::shared_ptr<mainwindow::AboutWindow> aboutForMainWindow()
{
    return std::make_shared<ProgramAbout>();
}
std::shared_ptr<mainwindow::MonitorWindow> monitorForMainWindow()
{
    return std::make_shared<ProgramMonitor>();
}
std::shared_ptr<lock::ShellServices> shellForLock()
{
    return std::make_shared<LockShell>();
}
std::shared_ptr<server::ShellLink> shellForServer()
{
    return std::make_shared<ServerShell>();
}
std::shared_ptr<transfer::ShellLink> shellForTransfer()
{
    return std::make_shared<TransferShell>();
}

} // namespace app
