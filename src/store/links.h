#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

#include "store/store_state.h"

// What the store needs of other parts of the program: it places windows and
// sets controls of windows that other parts own (main window, floater,
// service editor, unlock and recovery windows, master-password editor,
// preferences, online sync, auto distribution, quick start, splash) and asks
// the application shell for a few services. It reaches them only through the
// interfaces below, one per window; the program's start-up wiring
// (app::wireProgram) installs the program's own implementations in links(),
// and tests install fakes.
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
    // The rows at the end, in one insertion where the control has one.
    virtual void addRows(const QStringList& rows)
    {
        for (const QString& row : rows)
            addRow(row);
    }
    virtual void addSeparator() = 0;
    virtual long listCount() const = 0;
    virtual QString list(long row) const = 0;
    virtual long listIndex() const = 0;
    // Raises the control's change handler when the index changes.
    virtual void setListIndex(long row) = 0;
    // Text of the selected row, empty when none is selected.
    virtual QString text() const = 0;
};

// Position of a window in screen pixels and whether it is visible.
class PlacedWindow {
public:
    virtual ~PlacedWindow() = default;
    virtual int32_t left() const = 0;
    virtual int32_t top() const = 0;
    virtual void setLeft(int32_t v) = 0;
    virtual void setTop(int32_t v) = 0;
    virtual bool isVisible() const = 0;
};

// Main window: its two pop-ups, the arming flag of its category pop-up and
// the service list routines.
class MainWindowControls : public PlacedWindow {
public:
    virtual PopupRows& categoryPopupMenu() = 0;
    virtual PopupRows& serviceMenu() = 0;
    virtual void setClickOnCategoryPopupMenu(bool v) = 0;
    virtual bool isClickOnCategoryPopupMenu() const = 0;
    virtual void rebuildServiceMenu() = 0;
    virtual void changeServiceLabels() = 0;
    virtual void copyPopupsToFloater() = 0;
};

// Floater window: its two pop-ups and the arming flag of its category pop-up.
class FloaterControls : public PlacedWindow {
public:
    virtual PopupRows& categoryPopupMenu() = 0;
    virtual PopupRows& serviceMenu() = 0;
    virtual void setClickOnCategoryPopupMenu(bool v) = 0;
    virtual bool isClickOnCategoryPopupMenu() const = 0;
};

// Service editor: its category combo box and category pop-up.
class ServiceEditorControls : public PlacedWindow {
public:
    virtual PopupRows& serviceCategoryComboBox() = 0;
    virtual PopupRows& serviceCategoryPopupMenu() = 0;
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
    virtual void setStatusText(const QString& text) = 0;
    virtual int progressMaximum() const = 0;
    virtual void setProgressValue(int value) = 0;
    virtual void setProgressVisible(bool visible) = 0;
    virtual void setRecoveryButtonVisible(bool visible) = 0;
    virtual bool movedByUser() const = 0;
    // Stores the slide state and switches the slide timer to repeating mode.
    virtual void startSlide(const UnlockWindowSlide& slide) = 0;
};

// Recovery window: visibility and status label (redrawn at once).
class RecoveryWindowControls : public PlacedWindow {
public:
    virtual void setStatusText(const QString& text) = 0;
};

// Master-password editor: the question and answer list and entry fields.
class RecoveryEditorControls {
public:
    virtual ~RecoveryEditorControls() = default;
    // Deletes all rows, then one row per question: column 0 the question,
    // column 1 the answer of the same index.
    virtual void setQuestionAnswerList(const TextArray& questions, const TextArray& answers) = 0;
    virtual void clearQuestionAnswerList() = 0;
    virtual void clearQuestionAndAnswerFields() = 0;
};

class PreferencesControls {
public:
    virtual ~PreferencesControls() = default;
    // "Hexadecimal", "Numeric" or anything else for the alphanumeric button.
    virtual void selectGeneratorRadioButton(const QString& type) = 0;
    virtual void setPasswordSizeField(const QString& text) = 0;
    // "TimedPaste", "DragAndDrop" or anything else for copy-to-clipboard.
    virtual void selectTransferRadioButton(const QString& type) = 0;
    virtual void setTimedPasteField(const QString& text) = 0;
    virtual void setAutoEnterKeyPressCheckBox(bool on) = 0;
    // Selects the first row of the button-style menu equal to the text
    // (selectPopupItemByText); no matching row leaves the menu as it is.
    virtual void selectButtonStyle(const QString& style) = 0;
    virtual void selectSkinRow(long row) = 0;
    virtual void setTransparencySlider(int32_t value) = 0;
};

class OnlineSyncControls {
public:
    virtual ~OnlineSyncControls() = default;
    virtual void setUsernameField(const QString& text) = 0;
    virtual void setPasswordField(const QString& text) = 0;
    virtual void setEncryptPasswordField(const QString& text) = 0;
    virtual void setSyncEveryDayCheckBox(bool on) = 0;
    // Selects row 0 of the sync-time pop-up, then the first row equal to the
    // time (none when empty).
    virtual void selectSyncTime(const QString& time) = 0;
};

class AutoDistributionControls {
public:
    virtual ~AutoDistributionControls() = default;
    virtual void setEnableAutoDistributionCheckBox(bool on) = 0;
};

class QuickStartControls {
public:
    virtual ~QuickStartControls() = default;
    virtual void setGetNewsOnLaunchCheckBox(bool on) = 0;
};

// The splash window's status label and progress bar (redrawn at once).
class SplashControls : public PlacedWindow {
public:
    virtual void setStatusText(const QString& text) = 0;
    virtual int progressMaximum() const = 0;
    virtual void setProgressValue(int value) = 0;
};

// Services of the application shell and the themes that the store uses.
class ShellServices {
public:
    virtual ~ShellServices() = default;
    // A new installation identifier: the current date's seconds, "-", and a
    // random whole number below 1,000,000.
    virtual QString getInstallationID() = 0;
    virtual bool isMacOSX() const = 0;
    virtual QString osVersionText() const = 0;
    virtual bool isVistaDetected() const = 0;
    // Whether a custom button set of that name is loaded.
    virtual bool hasCustomButtonSet(const QString& name) const = 0;
    // A line for the diagnostic monitor; shown only when `show` is true and
    // the monitor is open.
    virtual void writeMonitorMessage(bool show, const QString& text) = 0;
};

struct Links {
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

// The installed links; each member is null until the wiring installs it.
Links& links();

} // namespace store
