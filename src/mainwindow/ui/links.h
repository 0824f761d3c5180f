#pragma once

#include <QColor>
#include <QCursor>
#include <QString>

#include <cstdint>
#include <memory>

#include "framework/files/folder_item.h"
#include "framework/text/array.h"
#include "framework/time/date.h"
#include "store/links.h"

class QWidget;

namespace fw {
class Picture;
}

// What the main window (its frame, its service list and its actions) needs
// of the application shell and of windows that other parts of the program
// own: about, preferences, import/export, monitor, quick start,
// master-password editor, restore, the floater beyond the store's view of it
// (its pictures, buttons, search field and progress wheel) and the category
// organiser. The main window reaches them only through these interfaces;
// the program's start-up wiring (app::wireProgram) installs the program's
// own implementations in links(), and tests install fakes. The floater's
// pop-ups, position and visibility and the service editor are the store's
// view of them (store::links()).
namespace mainwindow {

// The shell's module state and routines.
class ShellServices {
public:
    virtual ~ShellServices() = default;

    // Restarts the idle-lock countdown from now and lifts its suspension.
    virtual void resetAutoLockTimer() = 0;
    // Held off while a modal window opened from here is showing.
    virtual void setAutoLockSuspended(bool on) = 0;
    virtual bool autoLockSuspended() const = 0;
    // While set, the job scheduler starts no job.
    virtual void setModalDialogOpen(bool on) = 0;
    virtual bool modalDialogOpen() const = 0;

    virtual QString programVersion() const = 0;
    // "contents.html" in "User_Manual" beside the program, and whether it
    // existed at start-up.
    virtual fw::FolderItem userManualFile() const = 0;
    virtual bool userManualPresent() const = 0;
    // The "Backups" folder of the data folder (nil until start-up sets it).
    virtual fw::FolderItem backupFolder() const = 0;
    // Deletes backups: "CurrentUser" those of the current account.
    virtual void clearAutoBackupFiles(const QString& scope) = 0;

    // Hover-help colours of an enabled control and of a disabled one.
    virtual QColor helpTextColor() const = 0;
    virtual QColor helpTextAlertColor() const = 0;
    virtual QCursor linkCursor() const = 0;

    // Date texts of backup names and lists: "3Mar2026", "3 March 2026", and
    // the system's short time without blanks, in lower case.
    virtual QString formatCompactDate(const fw::Date& date) const = 0;
    virtual QString formatLongDate(const fw::Date& date) const = 0;
    virtual QString formatShortTime(const fw::Date& date) const = 0;
};

// A window that is shown modally and returns when it is hidden or closed.
class ModalWindow : public store::PlacedWindow {
public:
    virtual void showModal() = 0;
};

class AboutWindow : public ModalWindow {};
class PreferencesWindow : public ModalWindow {};

class ImportExportWindow : public ModalWindow {
public:
    // Direction, title, format list and fields for import (false) or export.
    virtual void setExportMode(bool exportMode) = 0;
    // Lays out the fields for the format chosen.
    virtual void formatMenuChange() = 0;
};

// The diagnostic monitor: shown without being modal.
class MonitorWindow {
public:
    virtual ~MonitorWindow() = default;
    virtual void show() = 0;
    // Empties its log field.
    virtual void clearLog() = 0;
};

class QuickStartWindow : public store::PlacedWindow {
public:
    // Shows the window beside `window`, which then covers none of it, and
    // in front of it.
    virtual void showBeside(const QWidget& window) = 0;
};

// The master-password editor ("Master Password Preferences"), which follows
// the main window.
class MasterPasswordEditorWindow : public store::PlacedWindow {};

// The restore-from-backup window: the backup files (oldest first) and the
// pop-up of their dates (newest first).
class RestoreWindow : public ModalWindow {
public:
    virtual fw::Array<fw::FolderItem>& fileRefArray() = 0;
    virtual store::PopupRows& restoreDayPopupMenu() = 0;
};

enum class FloaterButton { Username, Password, Web, Textclip };

// The floater window beyond the store's view of it.
class FloaterWindowLink {
public:
    virtual ~FloaterWindowLink() = default;

    // The indicator pictures of its sort, sub-category and kind click areas.
    virtual void setSortPicture(std::shared_ptr<fw::Picture> p) = 0;
    virtual void setSubCategoryPicture(std::shared_ptr<fw::Picture> p) = 0;
    virtual void setServiceTypePicture(std::shared_ptr<fw::Picture> p) = 0;

    virtual void setButtonVisible(FloaterButton b, bool visible) = 0;
    // The button's own visibility, also while the floater is hidden.
    virtual bool isButtonVisible(FloaterButton b) const = 0;

    // Its search field: setting the text raises the field's change handler,
    // which acts only while the floater is visible.
    virtual QString searchText() const = 0;
    virtual void setSearchText(const QString& text) = 0;
    virtual int searchSelStart() const = 0;
    virtual int searchSelLength() const = 0;
    virtual void setSearchSelStart(int v) = 0;
    virtual void setSearchSelLength(int v) = 0;
    virtual void focusSearchField() = 0;

    virtual void setDropProgressVisible(bool on) = 0;

    // Shows and hides the window.
    virtual void show() = 0;
    virtual void hide() = 0;
};

// The category organiser, shown modally from the main window.
class OrganiserWindow {
public:
    virtual ~OrganiserWindow() = default;
    // Refills its category list ("All" first) and chooses that category.
    virtual void rebuildCategoryListbox(const QString& category) = 0;
    virtual void focusCategoryListbox() = 0;
    virtual void showModal() = 0;
};

struct Links {
    std::shared_ptr<ShellServices> shell;
    std::shared_ptr<AboutWindow> about;
    std::shared_ptr<PreferencesWindow> preferences;
    std::shared_ptr<ImportExportWindow> importExport;
    std::shared_ptr<MonitorWindow> monitor;
    std::shared_ptr<QuickStartWindow> quickStart;
    std::shared_ptr<MasterPasswordEditorWindow> masterPasswordEditor;
    std::shared_ptr<RestoreWindow> restore;
    std::shared_ptr<FloaterWindowLink> floater;
    std::shared_ptr<OrganiserWindow> organiser;
};

// The installed links; each member is null until the wiring installs it.
Links& links();

// The folder of the user manual ("User_Manual" beside the program), where
// the maker's pages are unless the build names others.
fw::FolderItem userManualFolder();

} // namespace mainwindow
