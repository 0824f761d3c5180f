#pragma once

#include <QColor>
#include <QCursor>
#include <QString>

#include <memory>

#include "framework/files/folder_item.h"
#include "framework/text/array.h"
#include "framework/time/date.h"
#include "store/window_controls.h"

// What the main window's frame uses of the application shell and of windows
// that other parts of the program own (about, preferences, import/export,
// monitor, quick start, master-password editor, restore). The frame reaches
// them only through these interfaces, so tests can put recorders in their
// place. The installed defaults go to the program's own windows and shell
// routines; where an owner's window is not part of the program yet, the
// default keeps positions in memory and shows nothing, and the owner plugs
// in its own implementation. The floater and the service editor are reached
// through the store's window seam (store::windows()).
namespace mainwindow {

// The shell's module state and routines.
class ShellServices {
public:
    virtual ~ShellServices() = default;

    // Restarts the idle-lock countdown from now and lifts its suspension.
    virtual void resetAutoLockTimer();
    // Held off while a modal window opened from here is showing.
    virtual void setAutoLockSuspended(bool on);
    virtual bool autoLockSuspended() const;
    // While set, the job scheduler starts no job.
    virtual void setModalDialogOpen(bool on);
    virtual bool modalDialogOpen() const;

    virtual QString programVersion() const;
    // "contents.html" in "User_Manual" beside the program, and whether it
    // existed at start-up.
    virtual fw::FolderItem userManualFile() const;
    virtual bool userManualPresent() const;
    // The "Backups" folder of the data folder (nil until start-up sets it).
    virtual fw::FolderItem backupFolder() const;
    // Deletes backups: "CurrentUser" those of the current account.
    virtual void clearAutoBackupFiles(const QString& scope);

    // Hover-help colours of an enabled control and of a disabled one.
    virtual QColor helpTextColor() const;
    virtual QColor helpTextAlertColor() const;
    virtual QCursor linkCursor() const;

    // Date texts of backup names and lists: "3Mar2026", "3 March 2026", and
    // the system's short time without blanks, in lower case.
    virtual QString formatCompactDate(const fw::Date& date) const;
    virtual QString formatLongDate(const fw::Date& date) const;
    virtual QString formatShortTime(const fw::Date& date) const;
};

// A window that is shown modally and returns when it is hidden or closed.
class ModalWindow : public store::PlacedWindow {
public:
    virtual void showModal() {}
};

class AboutWindow : public ModalWindow {};
class PreferencesWindow : public ModalWindow {};

class ImportExportWindow : public ModalWindow {
public:
    // Direction, title, format list and fields for import (false) or export.
    virtual void setExportMode(bool exportMode) {}
    // Lays out the fields for the format chosen.
    virtual void formatMenuChange() {}
};

// The diagnostic monitor: shown without being modal.
class MonitorWindow {
public:
    virtual ~MonitorWindow() = default;
    virtual void show() {}
    // Empties its log field.
    virtual void clearLog() {}
};

class QuickStartWindow : public store::PlacedWindow {
public:
    virtual void show() {}
};

// The master-password editor ("Master Password Preferences"), which follows
// the main window.
class MasterPasswordEditorWindow : public store::PlacedWindow {};

// The restore-from-backup window: the backup files (oldest first) and the
// pop-up of their dates (newest first).
class RestoreWindow : public ModalWindow {
public:
    virtual fw::Array<fw::FolderItem>& fileRefArray() { return files_; }
    virtual store::PopupRows& restoreDayPopupMenu() { return days_; }

private:
    fw::Array<fw::FolderItem> files_;
    store::MemoryPopupRows days_;
};

struct FrameNeighbours {
    std::shared_ptr<ShellServices> shell;
    std::shared_ptr<AboutWindow> about;
    std::shared_ptr<PreferencesWindow> preferences;
    std::shared_ptr<ImportExportWindow> importExport;
    std::shared_ptr<MonitorWindow> monitor;
    std::shared_ptr<QuickStartWindow> quickStart;
    std::shared_ptr<MasterPasswordEditorWindow> masterPasswordEditor;
    std::shared_ptr<RestoreWindow> restore;
};

// The installed neighbours; an owner plugs in by replacing its member.
FrameNeighbours& neighbours();
// Puts the in-memory stand-ins back for all of them.
void resetNeighbours();

} // namespace mainwindow
