#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

#include "store/store_state.h"

// The store places windows and sets controls of windows that other parts of
// the program own (main window, floater, service editor, unlock and recovery
// windows, master-password editor, preferences, online sync, auto
// distribution, quick start). It reaches them only through the interfaces
// below, one per window. Each window installs its own implementation once it
// exists; until then a default stands in: it keeps positions and pop-up rows
// in memory, reports the window as hidden and ignores everything else.
//
// Setting a control through one of these calls is a programmatic change: the
// implementation raises the control's own change handler, as a user's change
// would, before it returns.
namespace store {

// Rows of a pop-up menu or combo box, rows and indexes counted from 0.
class PopupRows {
public:
    virtual ~PopupRows() = default;
    virtual void deleteAllRows() = 0;
    virtual void addRow(const QString& text) = 0;
    virtual void addSeparator() = 0;
    virtual long listCount() const = 0;
    virtual QString list(long row) const = 0;
    virtual long listIndex() const = 0;
    // Raises the control's change handler when the index changes.
    virtual void setListIndex(long row) = 0;
    // Text of the selected row, empty when none is selected.
    virtual QString text() const = 0;
};

// Pop-up rows held in memory. A separator row reads as "-". onChange runs
// whenever the selected row changes (deleteAllRows on a selection included).
class MemoryPopupRows : public PopupRows {
public:
    void deleteAllRows() override;
    void addRow(const QString& text) override;
    void addSeparator() override;
    long listCount() const override { return long(rows_.size()); }
    QString list(long row) const override;
    long listIndex() const override { return index_; }
    void setListIndex(long row) override;
    QString text() const override;

    const QStringList& rows() const { return rows_; }
    std::function<void()> onChange;

private:
    QStringList rows_;
    long index_ = -1;
};

// Position of a window in screen pixels and whether it is visible.
class PlacedWindow {
public:
    virtual ~PlacedWindow() = default;
    virtual int32_t left() const { return left_; }
    virtual int32_t top() const { return top_; }
    virtual void setLeft(int32_t v) { left_ = v; }
    virtual void setTop(int32_t v) { top_ = v; }
    virtual bool isVisible() const { return visible_; }
    // For the in-memory stand-ins and tests.
    void setVisibleForTest(bool v) { visible_ = v; }

private:
    int32_t left_ = 0;
    int32_t top_ = 0;
    bool visible_ = false;
};

// Main window: its two pop-ups, the arming flag of its category pop-up and
// the service list routines.
class MainWindowControls : public PlacedWindow {
public:
    virtual PopupRows& categoryPopupMenu() { return category_; }
    virtual PopupRows& serviceMenu() { return service_; }
    virtual void setClickOnCategoryPopupMenu(bool v) { clickOnCategory_ = v; }
    virtual bool isClickOnCategoryPopupMenu() const { return clickOnCategory_; }
    virtual void rebuildServiceMenu() {}
    virtual void changeServiceLabels() {}
    virtual void copyPopupsToFloater() {}

    MemoryPopupRows category_;
    MemoryPopupRows service_;

private:
    bool clickOnCategory_ = false;
};

class FloaterControls : public PlacedWindow {
public:
    virtual PopupRows& categoryPopupMenu() { return category_; }
    virtual PopupRows& serviceMenu() { return service_; }
    virtual void setClickOnCategoryPopupMenu(bool v) { clickOnCategory_ = v; }
    virtual bool isClickOnCategoryPopupMenu() const { return clickOnCategory_; }

    MemoryPopupRows category_;
    MemoryPopupRows service_;

private:
    bool clickOnCategory_ = false;
};

// Service editor: its category combo box and category pop-up.
class ServiceEditorControls : public PlacedWindow {
public:
    virtual PopupRows& serviceCategoryComboBox() { return combo_; }
    virtual PopupRows& serviceCategoryPopupMenu() { return popup_; }

    MemoryPopupRows combo_;
    MemoryPopupRows popup_;
};

// The slide of the unlock window to its stored place: four steps of a
// quarter of the distance, then the target.
struct UnlockWindowSlide {
    int32_t startLeft = 0;
    int32_t targetLeft = 0;
    int32_t stepLeft = 0;
    int32_t startTop = 0;
    int32_t targetTop = 0;
    int32_t stepTop = 0;
    int32_t stepCount = 0;
};

// Unlock window: status label, load progress bar (range 0 to maximum),
// recovery button, the moved-by-user flag and the slide timer. Every setter
// redraws its control at once.
class UnlockWindowControls : public PlacedWindow {
public:
    virtual void setStatusText(const QString&) {}
    virtual int progressMaximum() const { return 100; }
    virtual void setProgressValue(int) {}
    virtual void setProgressVisible(bool) {}
    virtual void setRecoveryButtonVisible(bool) {}
    virtual bool movedByUser() const { return false; }
    // Stores the slide state and switches the slide timer to repeating mode.
    virtual void startSlide(const UnlockWindowSlide&) {}
};

// Recovery window: visibility and status label (redrawn at once).
class RecoveryWindowControls : public PlacedWindow {
public:
    virtual void setStatusText(const QString&) {}
};

// Master-password editor: the question and answer list and entry fields.
class RecoveryEditorControls {
public:
    virtual ~RecoveryEditorControls() = default;
    // Deletes all rows, then one row per question: column 0 the question,
    // column 1 the answer of the same index.
    virtual void setQuestionAnswerList(const TextArray& questions, const TextArray& answers) {}
    virtual void clearQuestionAnswerList() {}
    virtual void clearQuestionAndAnswerFields() {}
};

class PreferencesControls {
public:
    virtual ~PreferencesControls() = default;
    // "Hexadecimal", "Numeric" or anything else for the alphanumeric button.
    virtual void selectGeneratorRadioButton(const QString& type) {}
    virtual void setPasswordSizeField(const QString&) {}
    // "TimedPaste", "DragAndDrop" or anything else for copy-to-clipboard.
    virtual void selectTransferRadioButton(const QString& type) {}
    virtual void setTimedPasteField(const QString&) {}
    virtual void setAutoEnterKeyPressCheckBox(bool) {}
    // Selects the first row of the button-style menu equal to the text
    // (selectPopupItemByText); no matching row leaves the menu as it is.
    virtual void selectButtonStyle(const QString&) {}
    virtual void selectSkinRow(long) {}
    virtual void setTransparencySlider(int32_t) {}
};

class OnlineSyncControls {
public:
    virtual ~OnlineSyncControls() = default;
    virtual void setUsernameField(const QString&) {}
    virtual void setPasswordField(const QString&) {}
    virtual void setEncryptPasswordField(const QString&) {}
    virtual void setSyncEveryDayCheckBox(bool) {}
    // Selects row 0 of the sync-time pop-up, then the first row equal to the
    // time (none when empty).
    virtual void selectSyncTime(const QString&) {}
};

class AutoDistributionControls {
public:
    virtual ~AutoDistributionControls() = default;
    virtual void setEnableAutoDistributionCheckBox(bool) {}
};

class QuickStartControls {
public:
    virtual ~QuickStartControls() = default;
    virtual void setGetNewsOnLaunchCheckBox(bool) {}
};

// The splash window's status label and progress bar (redrawn at once). The
// default is the store's own splash window.
class SplashControls : public PlacedWindow {
public:
    virtual void setStatusText(const QString&) {}
    virtual int progressMaximum() const { return 100; }
    virtual void setProgressValue(int) {}
};

// Services of the application shell and the themes that the store uses.
class ShellServices {
public:
    virtual ~ShellServices() = default;
    // A new installation identifier: the current date's seconds, "-", and a
    // random whole number below 1,000,000.
    virtual QString getInstallationID();
    virtual bool isMacOSX() const { return false; }
    virtual QString osVersionText() const { return QStringLiteral("Linux"); }
    virtual bool isVistaDetected() const { return false; }
    // Whether a custom button set of that name is loaded.
    virtual bool hasCustomButtonSet(const QString&) const { return false; }
    // A line for the diagnostic monitor; shown only when `show` is true and
    // the monitor is open.
    virtual void writeMonitorMessage(bool show, const QString&) {}
};

struct WindowControls {
    std::shared_ptr<MainWindowControls> mainWindow;
    std::shared_ptr<FloaterControls> floater;
    std::shared_ptr<ServiceEditorControls> serviceEditor;
    std::shared_ptr<UnlockWindowControls> unlockWindow;
    std::shared_ptr<RecoveryWindowControls> recoveryWindow;
    std::shared_ptr<RecoveryEditorControls> recoveryEditor;
    std::shared_ptr<PreferencesControls> preferences;
    std::shared_ptr<OnlineSyncControls> onlineSync;
    std::shared_ptr<AutoDistributionControls> autoDistribution;
    std::shared_ptr<QuickStartControls> quickStart;
    std::shared_ptr<SplashControls> splash;
    std::shared_ptr<ShellServices> shell;
};

// The installed controls; a window plugs in by replacing its member.
WindowControls& windows();
// Puts the defaults back for every window: the in-memory stand-ins, and the
// splash window.
void resetWindowControls();

} // namespace store
