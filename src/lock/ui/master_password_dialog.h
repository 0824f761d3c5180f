#pragma once

#include <QString>

#include "app/ui/canvas_button.h"
#include "framework/loop/timer.h"
#include "framework/ui/buttons.h"
#include "framework/ui/label.h"
#include "framework/ui/modal.h"
#include "framework/ui/other_controls.h"
#include "framework/ui/popup_menu.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"

namespace lock {

// The unlock window: the account pop-up, the master-password field, a
// status line, the load progress bar, "Quit", "Enter" and the recovery
// picture button. Fixed at 262 x 114; Escape presses nothing; Return in the
// password field runs the check itself.
class MasterPasswordDialog : public fw::Window {
    Q_OBJECT
public:
    MasterPasswordDialog();
    ~MasterPasswordDialog() override;

    // Set by a press on the account pop-up; the account switch runs only
    // while it is set, and clears it.
    bool isUserAccountPopopMenu = false;
    // The account chosen while a switch runs; empty otherwise.
    QString SelectedUserNameAccount;

    // Controls, in the order they are created.
    fw::TextField& MasterPasswordField() { return *masterPasswordField_; }
    fw::Label& MasterPasswordTitleText() { return *masterPasswordTitleText_; }
    fw::PushButton& EnterButton() { return *enterButton_; }
    fw::PushButton& QuitButton() { return *quitButton_; }
    fw::Label& StatusText() { return *statusText_; }
    app::CanvasButtonClass& MasterPasswordRecoveryButton() { return *recoveryButton_; }
    fw::Timer& FocusTimer() { return *focusTimer_; }
    fw::PopupMenu& UserAccountPopupMenu() { return *userAccountPopupMenu_; }
    fw::Label& UserNameTitleText() { return *userNameTitleText_; }
    fw::Timer& RemoveStatusMsgTimer() { return *removeStatusMsgTimer_; }
    fw::ProgressBar& ServiceLoadProgressBar() { return *serviceLoadProgressBar_; }
    fw::Timer& MasterPasswordDialogMoveTimer() { return *moveTimer_; }

    // Control event handlers.
    bool MasterPasswordField_KeyDown(fw::TextField& field, const QString& key);
    void EnterButton_Action(fw::PushButton& button);
    void QuitButton_Action(fw::PushButton& button);
    void MasterPasswordRecoveryButton_MouseUp(app::CanvasButtonClass& button, int x, int y);
    bool MasterPasswordRecoveryButton_MouseDown(app::CanvasButtonClass& button, int x, int y);
    void MasterPasswordRecoveryButton_Open(app::CanvasButtonClass& button);
    void MasterPasswordRecoveryButton_Action(app::CanvasButtonClass& button);
    void FocusTimer_Action(fw::Timer& timer);
    bool UserAccountPopupMenu_MouseDown(fw::PopupMenu& menu, int x, int y);
    void UserAccountPopupMenu_Change(fw::PopupMenu& menu);
    void RemoveStatusMsgTimer_Action(fw::Timer& timer);
    void MasterPasswordDialogMoveTimer_Action(fw::Timer& timer);

    // Binds the window's menu items (File > Quit, Sync > Show Monitor).
    void AddMenuHandlers(fw::Window& window);
    bool FileQuit_Action();
    bool SyncShowMonitorItem_Action();

    // Checks the typed master password and, when it is right, finishes the
    // unlock and hides the window.
    void doEnterAction();

protected:
    void layoutControls() override;
    void onActivate() override;
    void onMoved() override;
    void onOpen() override {}
    void onMouseEnter() override;
    void onMouseExit() override;
    void onEnableMenuItems() override;

private:
    void createControls();
    // The unlock window's input controls, all at once.
    void setInputsEnabled(bool enabled);
    void accountSwitch();
    bool checkPassword(bool& reloaded);
    void unlockSucceeded(bool reloaded);
    void unlockFailed();

    fw::TextField* masterPasswordField_ = nullptr;
    fw::Label* masterPasswordTitleText_ = nullptr;
    fw::PushButton* enterButton_ = nullptr;
    fw::PushButton* quitButton_ = nullptr;
    fw::Label* statusText_ = nullptr;
    app::CanvasButtonClass* recoveryButton_ = nullptr;
    fw::Timer* focusTimer_ = nullptr;
    fw::PopupMenu* userAccountPopupMenu_ = nullptr;
    fw::Label* userNameTitleText_ = nullptr;
    fw::Timer* removeStatusMsgTimer_ = nullptr;
    fw::ProgressBar* serviceLoadProgressBar_ = nullptr;
    fw::Timer* moveTimer_ = nullptr;
};

// The open unlock window, or a new one built hidden.
MasterPasswordDialog& masterPasswordDialogInstance();

} // namespace lock
