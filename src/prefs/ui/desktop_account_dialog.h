#pragma once

#include <QString>
#include <memory>

#include "app/ui/canvas_button.h"
#include "framework/loop/timer.h"
#include "framework/ui/buttons.h"
#include "framework/ui/label.h"
#include "framework/ui/popup_menu.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"
#include "lock/ui/prefilled_password.h"

// "Desktop Installation Detected": the portable edition's first start offers
// to take over a login account of a desktop installation and to keep the two
// in step. The window asks for the account, its master password and the
// auto-sync choice; Continue checks them and hands them to the start-up
// (desktopAccountChoice()); the window copies nothing itself.
namespace prefs {

// What Continue handed over; empty and false until it does, and kept when
// the window is closed without Continue.
struct DesktopAccountChoice {
    QString DesktopAccountName;
    QString DesktopAccountPassword;
    bool AutoSyncToDesktopChoice = false;
};

DesktopAccountChoice& desktopAccountChoice();
void resetDesktopAccountChoice();

class CopyPrefsDialog : public fw::Window {
    Q_OBJECT
public:
    CopyPrefsDialog();
    ~CopyPrefsDialog() override;

    fw::TextField& PasswordField() { return *PasswordField_; }
    fw::Label& MasterPasswordTitleText() { return *MasterPasswordTitleText_; }
    fw::Label& StaticText1() { return *StaticText1_; }
    fw::PushButton& ContinueButton() { return *ContinueButton_; }
    fw::Label& StaticText2() { return *StaticText2_; }
    fw::CheckBox& AutoSyncCheckBox() { return *AutoSyncCheckBox_; }
    fw::Label& UserNameTitleText() { return *UserNameTitleText_; }
    fw::PopupMenu& UserAccountPopupMenu() { return *UserAccountPopupMenu_; }
    app::CanvasButtonClass& UnmaskButton() { return *UnmaskButton_; }
    fw::Timer& DisplayPasswordTimer() { return *DisplayPasswordTimer_; }

    void ContinueButton_Action(fw::PushButton& button);
    void UnmaskButton_MouseUp(app::CanvasButtonClass& button, int x, int y);
    bool UnmaskButton_MouseDown(app::CanvasButtonClass& button, int x, int y);
    void UnmaskButton_Action(app::CanvasButtonClass& button);
    void UnmaskButton_Open(app::CanvasButtonClass& button) {}
    void DisplayPasswordTimer_Action(fw::Timer& timer);
    void AddMenuHandlers(fw::Window& window);
    void Event_Close();
    // Quit is ignored while this window is in front.
    bool FileQuit_Action() { return true; }

protected:
    void layoutControls() override;
    void onClose() override { Event_Close(); }

private:
    fw::TextField* PasswordField_ = nullptr;
    fw::Label* MasterPasswordTitleText_ = nullptr;
    fw::Label* StaticText1_ = nullptr;
    fw::PushButton* ContinueButton_ = nullptr;
    fw::Label* StaticText2_ = nullptr;
    fw::CheckBox* AutoSyncCheckBox_ = nullptr;
    fw::Label* UserNameTitleText_ = nullptr;
    fw::PopupMenu* UserAccountPopupMenu_ = nullptr;
    app::CanvasButtonClass* UnmaskButton_ = nullptr;
    fw::Timer* DisplayPasswordTimer_ = nullptr;
    // Masks the password again and stops its timer when the window hides.
    std::unique_ptr<lock::MaskWhenHidden> maskWhenHidden_;
};

// The open window, or a new one, hidden.
CopyPrefsDialog& copyPrefsDialogInstance();

// The first start's question: places the window at left 80, top 100, holds
// the idle lock off and marks a modal window open, offers the account
// "Default", shows the window modally and returns what Continue handed over.
// The password is taken out of the module state: nothing keeps it after the
// caller has used it.
DesktopAccountChoice askForDesktopAccount();

} // namespace prefs
