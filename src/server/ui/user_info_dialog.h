#pragma once

#include <QString>

#include "framework/ui/buttons.h"
#include "framework/ui/label.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"

namespace server {

// The user details window: a form with a sample user's name, department
// and e-mail address, and three facts about this computer read when the
// window is made (its ID, the login name and the local IP address). Save
// and Cancel only hide it; nothing is checked or stored. The department
// and e-mail fields stay hidden. Its close box destroys it, and the next
// window reads the facts afresh.
class UserInfoDialog : public fw::Window {
public:
    UserInfoDialog();

    QString UserName;
    QString UserDept;
    QString UserEmailAddress;
    bool isEditButtonOn = false; // declared only: nothing reads or sets it

    fw::Label& ComputerIDTitleLabel() const { return *ComputerIDTitleLabel_; }
    fw::Label& ComputerIDLabel() const { return *ComputerIDLabel_; }
    fw::Label& LoginTitleLabel() const { return *LoginTitleLabel_; }
    fw::Label& LoginLabel() const { return *LoginLabel_; }
    fw::Label& EmailAddressTitleLabel() const { return *EmailAddressTitleLabel_; }
    fw::Label& IPAddressLabel() const { return *IPAddressLabel_; }
    fw::Label& IPAddressTitleLabel() const { return *IPAddressTitleLabel_; }
    fw::Label& UserNameTitleLabel() const { return *UserNameTitleLabel_; }
    fw::Label& DeptTitleLabel() const { return *DeptTitleLabel_; }
    fw::PushButton& CancelPushButton() const { return *CancelPushButton_; }
    fw::TextField& UserNameTextField() const { return *UserNameTextField_; }
    fw::TextField& DeptTextField() const { return *DeptTextField_; }
    fw::TextField& EmailAddressTextField() const { return *EmailAddressTextField_; }
    fw::PushButton& SavePushButton() const { return *SavePushButton_; }

    void CancelPushButton_Action(fw::PushButton& button);
    void SavePushButton_Action(fw::PushButton& button);

protected:
    void layoutControls() override;
    void onOpen() override { Event_Open(); }

private:
    void Layout();
    void CreateControls();
    void CreateControls0();
    void Event_Open();

    fw::Label* ComputerIDTitleLabel_ = nullptr;
    fw::Label* ComputerIDLabel_ = nullptr;
    fw::Label* LoginTitleLabel_ = nullptr;
    fw::Label* LoginLabel_ = nullptr;
    fw::Label* EmailAddressTitleLabel_ = nullptr;
    fw::Label* IPAddressLabel_ = nullptr;
    fw::Label* IPAddressTitleLabel_ = nullptr;
    fw::Label* UserNameTitleLabel_ = nullptr;
    fw::Label* DeptTitleLabel_ = nullptr;
    fw::PushButton* CancelPushButton_ = nullptr;
    fw::TextField* UserNameTextField_ = nullptr;
    fw::TextField* DeptTextField_ = nullptr;
    fw::TextField* EmailAddressTextField_ = nullptr;
    fw::PushButton* SavePushButton_ = nullptr;
};

// The open user details window, shown or hidden, else a new hidden one.
UserInfoDialog& userInfoDialogInstance();

// The ID shown for a machine identifier: the first four and the last four
// of its salted MD5 digits, eight lowercase hexadecimal digits.
QString computerIDOf(const QString& machineID);

} // namespace server
