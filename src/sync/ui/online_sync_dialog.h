#pragma once

#include <QString>
#include <memory>

#include "app/ui/canvas_button.h"
#include "framework/loop/timer.h"
#include "framework/net/http_socket.h"
#include "framework/ui/buttons.h"
#include "framework/ui/label.h"
#include "framework/ui/other_controls.h"
#include "framework/ui/popup_menu.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"
#include "lock/ui/prefilled_password.h"

// The online-sync window "Online Synchronization": the account's login user
// name and password with Create Account and Verify Login, the Encryption PIN
// with its pad, Generate PIN, Clear PIN and Print Details, Clear Online
// File, the daily-sync choice, Sync Now, and the status line that the job
// engine writes while a sync runs.
//
// The window is made hidden by the first code that asks for it and is never
// closed: its Close button hides it, after copying the fields into the
// store's settings and saving the data file. While a sync runs the window
// is in its synchronising state (controls disabled, Close reading "Stop")
// until the job engine ends the sync with enableControls(true).
namespace onlinesync {

class OnlineSyncDialog : public fw::Window {
public:
    OnlineSyncDialog();

    // The latest account request ("VerifyAccount", "CreateAccount" or
    // "ClearOnlineFile"); a reply is read against it.
    QString HTTPOperation;
    // Stop was pressed during the running sync: its download's reply queues
    // no upload. Cleared by each start.
    bool StopButtonPressed = false;
    // A mouse press on the control came before its change: only then does
    // the change reset the daily-sync stamp.
    bool isSyncTimePopupMenu = false;
    bool isSyncEveryDayCheckbox = false;

    fw::PushButton& MyCloseButton() { return *MyCloseButton_; }
    fw::CheckBox& SyncEveryDayCheckBox() { return *SyncEveryDayCheckBox_; }
    fw::PopupMenu& SyncTimePopupMenu() { return *SyncTimePopupMenu_; }
    fw::PushButton& SyncNowButton() { return *SyncNowButton_; }
    fw::Label& ExportCategoriesTitleText1() { return *ExportCategoriesTitleText1_; }
    fw::TextField& UsernameField() { return *UsernameField_; }
    fw::Label& ExportCategoriesTitleText11() { return *ExportCategoriesTitleText11_; }
    fw::TextField& PasswordField() { return *PasswordField_; }
    fw::PushButton& VerifyLoginButton() { return *VerifyLoginButton_; }
    fw::Label& StatusText() { return *StatusText_; }
    fw::PushButton& CreateAccountButton() { return *CreateAccountButton_; }
    fw::HttpSocket& SyncSocket() { return *SyncSocket_; }
    fw::Timer& SocketTimeoutTimer() { return *SocketTimeoutTimer_; }
    fw::ProgressWheel& SyncProgressWheel() { return *SyncProgressWheel_; }
    app::CanvasButtonClass& DisplayPasswordButton() { return *DisplayPasswordButton_; }
    fw::Timer& DisplayPasswordTimer() { return *DisplayPasswordTimer_; }
    fw::Label& ExportCategoriesTitleText111() { return *ExportCategoriesTitleText111_; }
    fw::TextField& EncryptPasswordField() { return *EncryptPasswordField_; }
    fw::Timer& DisplayEncryptPasswordTimer() { return *DisplayEncryptPasswordTimer_; }
    app::CanvasButtonClass& DisplayEncryptPasswordButton() { return *DisplayEncryptPasswordButton_; }
    fw::PushButton& ClearOnlineFileButton() { return *ClearOnlineFileButton_; }
    fw::Label& ExportCategoriesTitleText1111() { return *ExportCategoriesTitleText1111_; }
    fw::GroupBox& GroupBox1() { return *GroupBox1_; }
    fw::BevelButton& PINPadButton1() { return *PINPadButton1_; }
    fw::BevelButton& PINPadButton2() { return *PINPadButton2_; }
    fw::BevelButton& PINPadButton3() { return *PINPadButton3_; }
    fw::BevelButton& PINPadButton4() { return *PINPadButton4_; }
    fw::BevelButton& PINPadButton5() { return *PINPadButton5_; }
    fw::BevelButton& PINPadButton6() { return *PINPadButton6_; }
    fw::BevelButton& PINPadButton9() { return *PINPadButton9_; }
    fw::BevelButton& PINPadButton8() { return *PINPadButton8_; }
    fw::BevelButton& PINPadButton7() { return *PINPadButton7_; }
    fw::BevelButton& PINPadButton0() { return *PINPadButton0_; }
    fw::BevelButton& PINPadButtonComma() { return *PINPadButtonComma_; }
    fw::BevelButton& PINPadButtonBack() { return *PINPadButtonBack_; }
    fw::PushButton& GeneratePINButton() { return *GeneratePINButton_; }
    fw::Label& ExportCategoriesTitleText() { return *ExportCategoriesTitleText_; }
    fw::PushButton& ClearPINButton() { return *ClearPINButton_; }
    fw::PushButton& PrintDetailsButton() { return *PrintDetailsButton_; }

    void MyCloseButton_Action(fw::PushButton& button);
    void SyncEveryDayCheckBox_Action(fw::CheckBox& box);
    bool SyncEveryDayCheckBox_MouseDown(fw::CheckBox& box, int x, int y);
    void SyncTimePopupMenu_Change(fw::PopupMenu& menu);
    bool SyncTimePopupMenu_MouseDown(fw::PopupMenu& menu, int x, int y);
    void SyncNowButton_Action(fw::PushButton& button);
    bool UsernameField_KeyDown(fw::TextField& field, const QString& key);
    bool PasswordField_KeyDown(fw::TextField& field, const QString& key);
    void VerifyLoginButton_Action(fw::PushButton& button);
    void CreateAccountButton_Action(fw::PushButton& button);
    void SyncSocket_PageReceived(fw::HttpSocket& socket, const QString& url, int32_t httpStatus,
                                 const fw::HttpHeaders& headers, const QString& content);
    void SocketTimeoutTimer_Action(fw::Timer& timer);
    void DisplayPasswordButton_Action(app::CanvasButtonClass& button);
    bool DisplayPasswordButton_MouseDown(app::CanvasButtonClass& button, int x, int y);
    void DisplayPasswordButton_MouseUp(app::CanvasButtonClass& button, int x, int y);
    void DisplayPasswordTimer_Action(fw::Timer& timer);
    bool EncryptPasswordField_KeyDown(fw::TextField& field, const QString& key);
    void DisplayEncryptPasswordTimer_Action(fw::Timer& timer);
    void DisplayEncryptPasswordButton_Action(app::CanvasButtonClass& button);
    bool DisplayEncryptPasswordButton_MouseDown(app::CanvasButtonClass& button, int x, int y);
    void DisplayEncryptPasswordButton_MouseUp(app::CanvasButtonClass& button, int x, int y);
    void ClearOnlineFileButton_Action(fw::PushButton& button);
    void PINPadButton1_Action(fw::BevelButton& button);
    void PINPadButton2_Action(fw::BevelButton& button);
    void PINPadButton3_Action(fw::BevelButton& button);
    void PINPadButton4_Action(fw::BevelButton& button);
    void PINPadButton5_Action(fw::BevelButton& button);
    void PINPadButton6_Action(fw::BevelButton& button);
    void PINPadButton9_Action(fw::BevelButton& button);
    void PINPadButton8_Action(fw::BevelButton& button);
    void PINPadButton7_Action(fw::BevelButton& button);
    void PINPadButton0_Action(fw::BevelButton& button);
    void PINPadButtonComma_Action(fw::BevelButton& button);
    void PINPadButtonBack_Action(fw::BevelButton& button);
    void GeneratePINButton_Action(fw::PushButton& button);
    void ClearPINButton_Action(fw::PushButton& button);
    void PrintDetailsButton_Action(fw::PushButton& button);

    // The idle state (true: controls enabled, "Close") or the synchronising
    // one (false: controls disabled, "Stop"). The Close button stays enabled
    // either way, and Print Details and the unmask buttons are left alone.
    void enableControls(bool enable);
    void displayPWTimerAction();
    void displayEncryptedPWTimerAction();

    // The job engine ended the running sync: back to the idle state, and a
    // time-out that Stop started has nothing left to end.
    void endOnlineSync();

protected:
    void layoutControls() override;

private:
    void sendAccountRequest(int operation);
    void appendPadKey(QChar key);
    bool filterKey(const QString& key, fw::TextField* tabTarget);
    void toggleUnmask(fw::TextField& field, fw::Timer& timer);

    fw::PushButton* MyCloseButton_ = nullptr;
    fw::CheckBox* SyncEveryDayCheckBox_ = nullptr;
    fw::PopupMenu* SyncTimePopupMenu_ = nullptr;
    fw::PushButton* SyncNowButton_ = nullptr;
    fw::Label* ExportCategoriesTitleText1_ = nullptr;
    fw::TextField* UsernameField_ = nullptr;
    fw::Label* ExportCategoriesTitleText11_ = nullptr;
    fw::TextField* PasswordField_ = nullptr;
    fw::PushButton* VerifyLoginButton_ = nullptr;
    fw::Label* StatusText_ = nullptr;
    fw::PushButton* CreateAccountButton_ = nullptr;
    fw::HttpSocket* SyncSocket_ = nullptr;
    fw::Timer* SocketTimeoutTimer_ = nullptr;
    fw::ProgressWheel* SyncProgressWheel_ = nullptr;
    app::CanvasButtonClass* DisplayPasswordButton_ = nullptr;
    fw::Timer* DisplayPasswordTimer_ = nullptr;
    fw::Label* ExportCategoriesTitleText111_ = nullptr;
    fw::TextField* EncryptPasswordField_ = nullptr;
    fw::Timer* DisplayEncryptPasswordTimer_ = nullptr;
    // Masks both passwords again and stops their timers when the window hides.
    std::unique_ptr<lock::MaskWhenHidden> maskWhenHidden_;
    app::CanvasButtonClass* DisplayEncryptPasswordButton_ = nullptr;
    fw::PushButton* ClearOnlineFileButton_ = nullptr;
    fw::Label* ExportCategoriesTitleText1111_ = nullptr;
    fw::GroupBox* GroupBox1_ = nullptr;
    fw::BevelButton* PINPadButton1_ = nullptr;
    fw::BevelButton* PINPadButton2_ = nullptr;
    fw::BevelButton* PINPadButton3_ = nullptr;
    fw::BevelButton* PINPadButton4_ = nullptr;
    fw::BevelButton* PINPadButton5_ = nullptr;
    fw::BevelButton* PINPadButton6_ = nullptr;
    fw::BevelButton* PINPadButton9_ = nullptr;
    fw::BevelButton* PINPadButton8_ = nullptr;
    fw::BevelButton* PINPadButton7_ = nullptr;
    fw::BevelButton* PINPadButton0_ = nullptr;
    fw::BevelButton* PINPadButtonComma_ = nullptr;
    fw::BevelButton* PINPadButtonBack_ = nullptr;
    fw::PushButton* GeneratePINButton_ = nullptr;
    fw::Label* ExportCategoriesTitleText_ = nullptr;
    fw::PushButton* ClearPINButton_ = nullptr;
    fw::PushButton* PrintDetailsButton_ = nullptr;

    // What SocketTimeoutTimer runs for: an account request awaiting its
    // reply, or the 20 s that Stop gives the running sync.
    bool accountRequestOut_ = false;
    bool stopTimeoutArmed_ = false;
};

// The window, or a new hidden one.
OnlineSyncDialog& onlineSyncDialogInstance();

} // namespace onlinesync
