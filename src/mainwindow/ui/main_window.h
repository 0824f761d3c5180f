#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>

#include "app/ui/canvas_button.h"
#include "framework/files/folder_item.h"
#include "framework/loop/timer.h"
#include "framework/net/http_socket.h"
#include "framework/text/array.h"
#include "framework/text/dictionary.h"
#include "framework/ui/canvas.h"
#include "framework/ui/label.h"
#include "framework/ui/menu/menu_model.h"
#include "framework/ui/other_controls.h"
#include "framework/ui/popup_menu.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"
#include "lock/ui/prefilled_password.h"

namespace app {
class NSProcessInfoToken; // the background-activity token of the shell
}

namespace mainwindow {

class MainWindow;

using app::CanvasButtonClass;

// The per-control class of a timer or socket of the main window: the
// framework's control plus the owning window and the control's index in a
// control array. It adds no behaviour; its events reach the window only
// through the bindings the window's control set-up makes.
template <class Base>
class MainWindowControl : public Base {
public:
    using Base::Base;
    void SetWindow(MainWindow* window) { window_ = window; }
    MainWindow* Window() const { return window_.data(); }
    int32_t Index() const { return index_; }
    void SetIndex(int32_t index) { index_ = index; }

private:
    QPointer<MainWindow> window_;
    int32_t index_ = -1;
};

using MainWindowTimer = MainWindowControl<fw::Timer>;
using MainWindowSocket = MainWindowControl<fw::HttpSocket>;

// The main window: the unlocked service list with its action buttons, the
// program's periodic timers and its two sockets, the handlers of the menu
// bar and the lock sequence. There is one at a time, reached through
// mainWindowInstance(). It is built hidden; the unlock shows it.
//
// Every control has an accessor of its own name that returns the control
// the set-up made (two calls give the same object). Handlers are named
// control, underscore, event and receive the control first. The bodies of
// many methods belong to the features that use them; each lives in the
// source file of its feature.
class MainWindow : public fw::Window {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // --- Data members, initial values as a new window has them ---

    fw::FolderItem PrefFolderFolderItem;            // the data folder
    bool ForeMost = false;                          // the main window is the active window
    QString LastClipboardCopy;                      // the text the program last put on the clipboard
    QString BookmarkSubcategory;                    // sub-category filter; empty = none
    fw::Array<QString> BookmarkPopupHistoryArray;   // recent sub-category choices
    int32_t InvisibleWindowsCount = 8;              // quit watch countdown
    bool isClickOnCategoryPopupMenu = false;        // lets the next category change act
    bool isClickOnServiceMenu = false;              // lets the next service change act
    int32_t ValidateAttemptCountdown = 1;           // minutes to the next validate command
    std::shared_ptr<app::NSProcessInfoToken> token; // background activity; released with the window

    // --- Construction hooks ---

    void Layout();
    void CreateControls();
    void CreateControls0();
    void CreateControls1();

    // --- Control accessors ---

    fw::TextArea& NotesField() const { return *NotesField_; }
    fw::PopupMenu& ServiceMenu() const { return *ServiceMenu_; }
    fw::Label& UsernameTitleText() const { return *UsernameTitleText_; }
    fw::Label& PasswordTitleText() const { return *PasswordTitleText_; }
    fw::Label& HelpText() const { return *HelpText_; }
    fw::Label& UsernameText() const { return *UsernameText_; }
    fw::Label& PasswordText() const { return *PasswordText_; }
    fw::PopupMenu& CategoryPopupMenu() const { return *CategoryPopupMenu_; }
    fw::Canvas& Canvas1() const { return *Canvas1_; }
    fw::Timer& QuickStartHelpTimer() const { return *QuickStartHelpTimer_; }
    fw::Timer& DisplayPasswordTimer() const { return *DisplayPasswordTimer_; }
    CanvasButtonClass& ExpandButton() const { return *ExpandButton_; }
    CanvasButtonClass& LockButton() const { return *LockButton_; }
    CanvasButtonClass& UsernameClipBButton() const { return *UsernameClipBButton_; }
    CanvasButtonClass& AddButton() const { return *AddButton_; }
    CanvasButtonClass& RemoveButton() const { return *RemoveButton_; }
    CanvasButtonClass& EditButton() const { return *EditButton_; }
    CanvasButtonClass& MasterPasswordButton() const { return *MasterPasswordButton_; }
    CanvasButtonClass& WebButton() const { return *WebButton_; }
    CanvasButtonClass& PasswordClipBButton() const { return *PasswordClipBButton_; }
    CanvasButtonClass& UnmaskButton() const { return *UnmaskButton_; }
    fw::Timer& WindowMoveTimer() const { return *WindowMoveTimer_; }
    fw::Timer& PasteTimer() const { return *PasteTimer_; }
    // The quarter-minute timer, the job socket and its time-out are the job
    // engine's own (transfer/scheduler.h, transfer/job_socket.h).
    fw::Timer& QuarterMinuteTimer() const;
    fw::HttpSocket& ImportHTTPSocket() const;
    fw::Timer& ImportTimeoutTimer() const;
    fw::Canvas& ImportExportCanvas() const { return *ImportExportCanvas_; }
    fw::Timer& ImportExportIconTimer() const { return *ImportExportIconTimer_; }
    fw::TextField& SearchEditField() const { return *SearchEditField_; }
    fw::Timer& PacedPasteTimer() const { return *PacedPasteTimer_; }
    fw::PopupArrow& SubCategoryPopupArrow() const { return *SubCategoryPopupArrow_; }
    CanvasButtonClass& TextclipButton() const { return *TextclipButton_; }
    fw::Timer& SubCatSelectTimer() const { return *SubCatSelectTimer_; }
    fw::PopupArrow& SortByPopupArrow() const { return *SortByPopupArrow_; }
    CanvasButtonClass& OrganizeServiceButton() const { return *OrganizeServiceButton_; }
    fw::Canvas& SubCategoryPopupCanvas() const { return *SubCategoryPopupCanvas_; }
    fw::Canvas& SortByPopupCanvas() const { return *SortByPopupCanvas_; }
    fw::Timer& SecondTimer() const { return *SecondTimer_; }
    fw::ProgressWheel& DropURLProgressWheel() const { return *DropURLProgressWheel_; }
    fw::PopupArrow& ServiceTypePopupArrow() const { return *ServiceTypePopupArrow_; }
    fw::Canvas& ServiceTypePopupCanvas() const { return *ServiceTypePopupCanvas_; }
    fw::Label& VersionText() const { return *VersionText_; }
    fw::Canvas& DropCanvas() const { return *DropCanvas_; }
    // The central-server socket and its two timers are the request
    // channel's own (server/request_channel.h): one socket for the program.
    fw::HttpSocket& QNServerSocket() const;
    fw::Timer& QNServerTimeoutTimer() const;
    fw::Timer& QNServerResendTimer() const;

    // --- Control event handlers, control by control ---

    void NotesField_MouseEnter(fw::TextArea& c);
    void NotesField_MouseExit(fw::TextArea& c);

    void ServiceMenu_MouseExit(fw::PopupMenu& c);
    void ServiceMenu_MouseEnter(fw::PopupMenu& c);
    void ServiceMenu_Change(fw::PopupMenu& c);
    bool ServiceMenu_MouseDown(fw::PopupMenu& c, int32_t x, int32_t y);
    bool ServiceMenu_KeyDown(fw::PopupMenu& c, const QString& key);

    void CategoryPopupMenu_MouseExit(fw::PopupMenu& c);
    void CategoryPopupMenu_MouseEnter(fw::PopupMenu& c);
    void CategoryPopupMenu_Change(fw::PopupMenu& c);
    bool CategoryPopupMenu_MouseDown(fw::PopupMenu& c, int32_t x, int32_t y);

    bool Canvas1_MouseDown(fw::Canvas& c, int32_t x, int32_t y);
    void Canvas1_MouseExit(fw::Canvas& c);
    void Canvas1_MouseEnter(fw::Canvas& c);

    void QuickStartHelpTimer_Action(fw::Timer& t);
    void DisplayPasswordTimer_Action(fw::Timer& t);

    void ExpandButton_MouseEnter(CanvasButtonClass& b);
    void ExpandButton_MouseExit(CanvasButtonClass& b);
    void ExpandButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y);
    bool ExpandButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y);
    void ExpandButton_Action(CanvasButtonClass& b);
    void ExpandButton_Open(CanvasButtonClass& b);

    void LockButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y);
    bool LockButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y);
    void LockButton_MouseExit(CanvasButtonClass& b);
    void LockButton_MouseEnter(CanvasButtonClass& b);
    void LockButton_Action(CanvasButtonClass& b);
    void LockButton_Open(CanvasButtonClass& b);

    void UsernameClipBButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y);
    bool UsernameClipBButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y);
    void UsernameClipBButton_MouseExit(CanvasButtonClass& b);
    void UsernameClipBButton_MouseEnter(CanvasButtonClass& b);
    void UsernameClipBButton_Action(CanvasButtonClass& b);
    void UsernameClipBButton_Open(CanvasButtonClass& b);

    void AddButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y);
    bool AddButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y);
    void AddButton_MouseExit(CanvasButtonClass& b);
    void AddButton_MouseEnter(CanvasButtonClass& b);
    void AddButton_Action(CanvasButtonClass& b);
    void AddButton_Open(CanvasButtonClass& b);

    void RemoveButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y);
    bool RemoveButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y);
    void RemoveButton_MouseExit(CanvasButtonClass& b);
    void RemoveButton_MouseEnter(CanvasButtonClass& b);
    void RemoveButton_Action(CanvasButtonClass& b);
    void RemoveButton_Open(CanvasButtonClass& b);

    void EditButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y);
    bool EditButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y);
    void EditButton_MouseExit(CanvasButtonClass& b);
    void EditButton_MouseEnter(CanvasButtonClass& b);
    void EditButton_Action(CanvasButtonClass& b);
    void EditButton_Open(CanvasButtonClass& b);

    void MasterPasswordButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y);
    bool MasterPasswordButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y);
    void MasterPasswordButton_MouseExit(CanvasButtonClass& b);
    void MasterPasswordButton_MouseEnter(CanvasButtonClass& b);
    void MasterPasswordButton_Action(CanvasButtonClass& b);
    void MasterPasswordButton_Open(CanvasButtonClass& b);

    void WebButton_MouseExit(CanvasButtonClass& b);
    void WebButton_MouseEnter(CanvasButtonClass& b);
    void WebButton_Action(CanvasButtonClass& b);
    void WebButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y);
    bool WebButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y);
    void WebButton_Open(CanvasButtonClass& b);

    void PasswordClipBButton_MouseExit(CanvasButtonClass& b);
    void PasswordClipBButton_MouseEnter(CanvasButtonClass& b);
    void PasswordClipBButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y);
    bool PasswordClipBButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y);
    void PasswordClipBButton_Action(CanvasButtonClass& b);
    void PasswordClipBButton_Open(CanvasButtonClass& b);

    void UnmaskButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y);
    bool UnmaskButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y);
    void UnmaskButton_MouseExit(CanvasButtonClass& b);
    void UnmaskButton_MouseEnter(CanvasButtonClass& b);
    void UnmaskButton_Action(CanvasButtonClass& b);
    void UnmaskButton_Open(CanvasButtonClass& b);

    void WindowMoveTimer_Action(fw::Timer& t);
    void PasteTimer_Action(fw::Timer& t);
    void ImportExportIconTimer_Action(fw::Timer& t);

    void SearchEditField_TextChange(fw::TextField& f);
    void SearchEditField_MouseEnter(fw::TextField& f);
    void SearchEditField_MouseExit(fw::TextField& f);
    bool SearchEditField_MouseDown(fw::TextField& f, int32_t x, int32_t y);

    void PacedPasteTimer_Action(fw::Timer& t);

    void SubCategoryPopupArrow_MouseEnter(fw::PopupArrow& a);
    void SubCategoryPopupArrow_MouseExit(fw::PopupArrow& a);

    void TextclipButton_MouseExit(CanvasButtonClass& b);
    void TextclipButton_MouseEnter(CanvasButtonClass& b);
    void TextclipButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y);
    bool TextclipButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y);
    void TextclipButton_Action(CanvasButtonClass& b);
    void TextclipButton_Open(CanvasButtonClass& b);

    void SubCatSelectTimer_Action(fw::Timer& t);

    void SortByPopupArrow_MouseEnter(fw::PopupArrow& a);
    void SortByPopupArrow_MouseExit(fw::PopupArrow& a);

    void OrganizeServiceButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y);
    bool OrganizeServiceButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y);
    void OrganizeServiceButton_MouseExit(CanvasButtonClass& b);
    void OrganizeServiceButton_Action(CanvasButtonClass& b);
    void OrganizeServiceButton_MouseEnter(CanvasButtonClass& b);
    void OrganizeServiceButton_Open(CanvasButtonClass& b);

    void SubCategoryPopupCanvas_MouseEnter(fw::Canvas& c);
    void SubCategoryPopupCanvas_MouseExit(fw::Canvas& c);
    void SortByPopupCanvas_MouseExit(fw::Canvas& c);
    void SortByPopupCanvas_MouseEnter(fw::Canvas& c);

    void SecondTimer_Action(fw::Timer& t);

    void ServiceTypePopupArrow_MouseEnter(fw::PopupArrow& a);
    void ServiceTypePopupArrow_MouseExit(fw::PopupArrow& a);
    void ServiceTypePopupCanvas_MouseEnter(fw::Canvas& c);
    void ServiceTypePopupCanvas_MouseExit(fw::Canvas& c);

    // The drop's text (a web address or text) and the drop action.
    void DropCanvas_DropObject(fw::Canvas& c, const QString& text, int32_t action);
    bool DropCanvas_MouseDown(fw::Canvas& c, int32_t x, int32_t y);
    void DropCanvas_MouseEnter(fw::Canvas& c);
    void DropCanvas_MouseExit(fw::Canvas& c);

    // --- Menu-item accessors: the item of that name in the menu bar, or
    // null when the bar has none (OtherMenu, dfdf, UntitledMenu6) ---

    fw::MenuItem* OtherMenu() const;
    fw::MenuItem* HelpMenu() const;
    fw::MenuItem* AppleAbout() const;
    fw::MenuItem* UntitledMenu0() const;
    fw::MenuItem* HelpSubscribe() const;
    fw::MenuItem* HelpEmail() const;
    fw::MenuItem* HelpWebsite() const;
    fw::MenuItem* HelpOnlineTutorialVideos() const;
    fw::MenuItem* HelpBasicSetupItem() const;
    fw::MenuItem* HelpUserManual() const;
    fw::MenuItem* HelpNews() const;
    fw::MenuItem* QNServerMenu() const;
    fw::MenuItem* QNServerShowMonitor() const;
    fw::MenuItem* QNServerSyncNowItem() const;
    fw::MenuItem* QNServerSettingsItem() const;
    fw::MenuItem* BackupMenu() const;
    fw::MenuItem* BackupClearAutoBackupFiles() const;
    fw::MenuItem* BackupRestoreServiceData() const;
    fw::MenuItem* BackupBackupServiceData() const;
    fw::MenuItem* SyncMenu() const;
    fw::MenuItem* SyncShowMonitorItem() const;
    fw::MenuItem* SyncOpenDistributionLog() const;
    fw::MenuItem* SyncAutoDistribution() const;
    fw::MenuItem* SyncSynchronizeNow() const;
    fw::MenuItem* SyncOnlineSync() const;
    fw::MenuItem* EditMenu() const;
    fw::MenuItem* dfdf() const;
    fw::MenuItem* EditPreferences() const;
    fw::MenuItem* UntitledMenu2() const;
    fw::MenuItem* EditClear() const;
    fw::MenuItem* EditPaste() const;
    fw::MenuItem* EditCopy() const;
    fw::MenuItem* EditCut() const;
    fw::MenuItem* UntitledMenu3() const;
    fw::MenuItem* EditUndo() const;
    fw::MenuItem* FileMenu() const;
    fw::MenuItem* FileQuit() const;
    fw::MenuItem* UntitledMenu5() const;
    fw::MenuItem* FileOrganizeServices() const;
    fw::MenuItem* FileExport() const;
    fw::MenuItem* FileImport() const;
    fw::MenuItem* UntitledMenu6() const;

    // --- Window events ---

    // Registers the menu handlers of the main window on the given window,
    // which must be a main window (IllegalCastException otherwise).
    void AddMenuHandlers(fw::Window& window);
    bool Event_MouseDown(int32_t x, int32_t y);
    void Event_EnableMenuItems();
    void Event_Deactivate();
    void Event_Activate();
    // Every road of a quit comes here first: saves the data, and when that
    // fails keeps the program running unless the user gives the changes up
    // (app::keepRunningForUnsavedData). True keeps it running.
    bool Event_CancelClose(bool appQuitting);
    void Event_Close();
    void Event_Moved();
    void Event_Open();

    // --- Menu handlers: true when the choice is fully handled ---

    bool FileQuit_Action();
    bool AppleAbout_Action();
    bool EditPreferences_Action();
    bool FileImport_Action();
    bool FileExport_Action();
    bool HelpUserManual_Action();
    bool HelpNews_Action();
    bool HelpWebsite_Action();
    bool HelpEmail_Action();
    bool HelpSubscribe_Action();
    bool FileOrganizeServices_Action();
    bool SyncOnlineSync_Action();
    bool SyncOpenDistributionLog_Action();
    bool SyncSynchronizeNow_Action();
    bool SyncAutoDistribution_Action();
    bool BackupBackupServiceData_Action();
    bool BackupClearAutoBackupFiles_Action();
    bool HelpOnlineTutorialVideos_Action();
    bool HelpBasicSetupItem_Action();
    bool BackupRestoreServiceData_Action();
    bool SyncShowMonitorItem_Action();
    bool QNServerSettingsItem_Action();
    bool QNServerSyncNowItem_Action();
    bool QNServerShowMonitor_Action();

    // --- The class's own methods ---

    // The hover-help sentence and the hovered control's enabled state; shown
    // only while the main window is the active window.
    void helpEnterText(const QString& text, bool enabled);
    void helpExitText();
    void changeServiceLabels();
    // The lock sequence, run once however often it is asked while it runs:
    // every window hidden, the data file saved, the unlock window, then the
    // window in use shown again and a failed save told over it.
    void displayMasterPasswordDialog();
    // Every road of a lock (the padlocks, the idle lock): the handovers end,
    // then the lock sequence; nothing while a lock runs.
    void lockSession();
    // The idle lock waits: suspended, a lock under way, or a modal window or
    // a question open.
    static bool idleLockHeldOff();
    void copyPopupsToFloater();
    void rebuildServiceMenu();
    void usernameClipBButtonAction();
    void passwordClipBButtonAction();
    void webButtonAction();
    void loadPortableNameValuePairs(const QString& dataText, const QString& password, bool& isOK, int32_t& errorCode);
    QString getPortablePrefValue(const QString& key);
    void syncMasterAndPortableServices();
    void setPortablePrefValue(const QString& key, const QString& value);
    void appendPortablePrefValue(const QString& key, const QString& value);
    void appendMasterPrefValue(const QString& key, const QString& value);
    void setMasterPrefValue(const QString& key, const QString& value);
    QString setPasswordText(const QString& password, bool masked);
    void copyPortableToMasterPrefs();
    void clearClipboard();
    void setMainWindowHeight();
    void setupUsernameTimedPasteAction();
    void setupPasswordTimedPasteAction();
    // The distribution import (transfer::autoImportFolderItem): file or
    // text, and the job it belongs to; answers an import status word.
    QString autoImportFolderItem(const fw::FolderItem* file, const QString& text, const QString& jobName);
    QString getFirstUsernameField(const QString& serviceType);
    void URLClipBButton();
    void doAddButtonAction(const QString& text, bool fromDropBox);
    void doExpandButtonAction();
    void setupPacedArray();
    void textclipClipBButtonAction();
    void setupTextclipTimedPasteAction();
    void doSubCategoryPopup(bool fromMainWindow, int32_t x, int32_t y);
    void sortServicesForPopup(int32_t x, int32_t y);
    void doServiceTypePopup(bool fromMainWindow, int32_t x, int32_t y);
    void replacePortableWithMasterServiceInfo();
    void displayPWTimerAction();
    void quarterMinuteTimerAction();
    int32_t autoImportErrorCode(const QString& word);

protected:
    // The second settings dictionary: the pairs of another data text being
    // merged in; absent until one is loaded.
    std::shared_ptr<fw::Dictionary<QString>> PortablePrefName;

    void layoutControls() override;
    void onOpen() override;
    bool onCancelClose(bool appQuitting) override { return Event_CancelClose(appQuitting); }
    void onClose() override { Event_Close(); }
    void onActivate() override { Event_Activate(); }
    void onDeactivate() override { Event_Deactivate(); }
    void onMoved() override { Event_Moved(); }
    bool onMouseDown(int x, int y) override { return Event_MouseDown(x, y); }
    void onEnableMenuItems() override { Event_EnableMenuItems(); }

private:
    // The six counters of a synchronisation and its change lines.
    void showNewAndUpdatedServices(int32_t added1, int32_t updated1, int32_t added2, int32_t updated2, int32_t added3,
                                   int32_t updated3);

    MainWindowTimer* makeTimer(const char* name, int periodMs, int mode);
    fw::Label* makeLabel(int left, int top, int width, int height, const QString& text);
    void bindPictureButton(const char* name, CanvasButtonClass* button);

    fw::TextArea* NotesField_ = nullptr;
    fw::PopupMenu* ServiceMenu_ = nullptr;
    fw::Label* UsernameTitleText_ = nullptr;
    fw::Label* PasswordTitleText_ = nullptr;
    fw::Label* HelpText_ = nullptr;
    fw::Label* UsernameText_ = nullptr;
    fw::Label* PasswordText_ = nullptr;
    fw::PopupMenu* CategoryPopupMenu_ = nullptr;
    fw::Canvas* Canvas1_ = nullptr;
    MainWindowTimer* QuickStartHelpTimer_ = nullptr;
    MainWindowTimer* DisplayPasswordTimer_ = nullptr;
    // Masks the password again and stops its timer when the window hides.
    std::unique_ptr<lock::MaskWhenHidden> maskWhenHidden_;
    CanvasButtonClass* ExpandButton_ = nullptr;
    CanvasButtonClass* LockButton_ = nullptr;
    CanvasButtonClass* UsernameClipBButton_ = nullptr;
    CanvasButtonClass* AddButton_ = nullptr;
    CanvasButtonClass* RemoveButton_ = nullptr;
    CanvasButtonClass* EditButton_ = nullptr;
    CanvasButtonClass* MasterPasswordButton_ = nullptr;
    CanvasButtonClass* WebButton_ = nullptr;
    CanvasButtonClass* PasswordClipBButton_ = nullptr;
    CanvasButtonClass* UnmaskButton_ = nullptr;
    MainWindowTimer* WindowMoveTimer_ = nullptr;
    MainWindowTimer* PasteTimer_ = nullptr;
    fw::Canvas* ImportExportCanvas_ = nullptr;
    MainWindowTimer* ImportExportIconTimer_ = nullptr;
    fw::TextField* SearchEditField_ = nullptr;
    MainWindowTimer* PacedPasteTimer_ = nullptr;
    fw::PopupArrow* SubCategoryPopupArrow_ = nullptr;
    CanvasButtonClass* TextclipButton_ = nullptr;
    MainWindowTimer* SubCatSelectTimer_ = nullptr;
    fw::PopupArrow* SortByPopupArrow_ = nullptr;
    CanvasButtonClass* OrganizeServiceButton_ = nullptr;
    fw::Canvas* SubCategoryPopupCanvas_ = nullptr;
    fw::Canvas* SortByPopupCanvas_ = nullptr;
    MainWindowTimer* SecondTimer_ = nullptr;
    fw::ProgressWheel* DropURLProgressWheel_ = nullptr;
    fw::PopupArrow* ServiceTypePopupArrow_ = nullptr;
    fw::Canvas* ServiceTypePopupCanvas_ = nullptr;
    fw::Label* VersionText_ = nullptr;
    fw::Canvas* DropCanvas_ = nullptr;
};

// The main window: the open one, or a new one built now (hidden, with its
// controls and menu handlers, its Open event run). It never shows a window.
MainWindow& mainWindowInstance();

} // namespace mainwindow
