#include "mainwindow/frame_neighbours.h"

#include "app/about_dialog.h"
#include "app/app_state.h"
#include "app/monitor_dialog.h"
#include "app/program_entry.h"
#include "app/utilities.h"
#include "framework/ui/modal.h"
#include "info/message_windows.h"
#include "lock/master_recovery_entry_dialog.h"
#include "mainwindow/popup_rows.h"
#include "prefs/preferences_dialog.h"
#include "store/restore_service_data_dialog.h"
#include "transfer/transfer_state.h"

namespace mainwindow {

void ShellServices::resetAutoLockTimer() { app::resetAutoLockTimer(); }
void ShellServices::setAutoLockSuspended(bool on) { app::state().AutoLockSuspended = on; }
bool ShellServices::autoLockSuspended() const { return app::state().AutoLockSuspended; }
void ShellServices::setModalDialogOpen(bool on) { transfer::state().isModalDialogOpen = on; }
bool ShellServices::modalDialogOpen() const { return transfer::state().isModalDialogOpen; }

QString ShellServices::programVersion() const
{
    const QString& version = app::state().ProgramVersion;
    return version.isEmpty() ? QString::fromLatin1(app::kProgramVersion) : version;
}

fw::FolderItem ShellServices::userManualFile() const { return app::state().UserManualFile; }
bool ShellServices::userManualPresent() const { return app::state().UserManualPresent; }
fw::FolderItem ShellServices::backupFolder() const { return app::state().BackupFolder; }
void ShellServices::clearAutoBackupFiles(const QString& scope) { app::clearAutoBackupFiles(scope); }

// Before the launch sets them, the colours are black and dark red as well.
QColor ShellServices::helpTextColor() const
{
    const QColor& c = app::state().HelpTextColor;
    return c.isValid() ? c : QColor(0, 0, 0);
}

QColor ShellServices::helpTextAlertColor() const
{
    const QColor& c = app::state().HelpTextAlertColor;
    return c.isValid() ? c : QColor(170, 0, 0);
}

QCursor ShellServices::linkCursor() const { return app::linkCursor(); }

QString ShellServices::formatCompactDate(const fw::Date& date) const { return app::formatCompactDate(date); }
QString ShellServices::formatLongDate(const fw::Date& date) const { return app::formatLongDate(date); }
QString ShellServices::formatShortTime(const fw::Date& date) const { return app::formatShortTime(date); }

namespace {

class ProgramAbout : public AboutWindow {
public:
    // The about window keeps the place it has: nothing is moved here.
    void showModal() override { fw::showModal(app::aboutDialogInstance()); }
};

// A neighbour placed through the owner's window, which its accessor
// creates (hidden) when it is not open.
template <class Base, class W, W& (*instance)()>
class PlacedProgramWindow : public Base {
public:
    int32_t left() const override { return instance().left(); }
    int32_t top() const override { return instance().top(); }
    void setLeft(int32_t v) override { instance().setLeft(v); }
    void setTop(int32_t v) override { instance().setTop(v); }
    bool isVisible() const override { return instance().isVisible(); }
};

class ProgramPreferences
    : public PlacedProgramWindow<PreferencesWindow, prefs::PreferencesDialog, &prefs::preferencesDialogInstance> {
public:
    void showModal() override { fw::showModal(prefs::preferencesDialogInstance()); }
};

class ProgramMonitor : public MonitorWindow {
public:
    void show() override { app::monitorDialogInstance().show(); }
    void clearLog() override
    {
        if (fw::TextArea* log = app::monitorDialogInstance().MsgField())
            log->setText(QString());
    }
};

class ProgramQuickStart
    : public PlacedProgramWindow<QuickStartWindow, info::QuickStartDialog, &info::quickStartDialogInstance> {
public:
    void show() override { info::quickStartDialogInstance().show(); }
};

using ProgramMasterPasswordEditor =
    PlacedProgramWindow<MasterPasswordEditorWindow, lock::MasterRecoveryEntryDialog,
                        &lock::masterRecoveryEntryDialogInstance>;

// The store's restore window, reused while it is open (hidden or not).
class ProgramRestore
    : public PlacedProgramWindow<RestoreWindow, store::RestoreServiceDataDialog, &store::restoreServiceDataDialogInstance> {
public:
    fw::Array<fw::FolderItem>& fileRefArray() override { return store::restoreServiceDataDialogInstance().FileRefArray; }
    store::PopupRows& restoreDayPopupMenu() override { return days_; }
    void showModal() override { fw::showModal(store::restoreServiceDataDialogInstance()); }

private:
    PopupMenuRows days_{ [] () -> fw::PopupMenu& { return store::restoreServiceDataDialogInstance().RestoreDayPopupMenu(); } };
};

FrameNeighbours makeDefaults()
{
    FrameNeighbours n;
    n.shell = std::make_shared<ShellServices>();
    n.about = std::make_shared<ProgramAbout>();
    n.preferences = std::make_shared<ProgramPreferences>();
    n.importExport = std::make_shared<ImportExportWindow>();
    n.monitor = std::make_shared<ProgramMonitor>();
    n.quickStart = std::make_shared<ProgramQuickStart>();
    n.masterPasswordEditor = std::make_shared<ProgramMasterPasswordEditor>();
    n.restore = std::make_shared<ProgramRestore>();
    return n;
}

} // namespace

FrameNeighbours& neighbours()
{
    static FrameNeighbours n = makeDefaults();
    return n;
}

void resetNeighbours()
{
    neighbours() = makeDefaults();
}

} // namespace mainwindow
