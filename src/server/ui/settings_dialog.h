#pragma once

#include <QString>

#include "framework/loop/timer.h"
#include "framework/ui/buttons.h"
#include "framework/ui/label.h"
#include "framework/ui/other_controls.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"

namespace server {

// "QN Server Connection": the server address, Connect, what the server
// reports about itself, this computer's details, the registration fields
// with Register, the status line and Done. It is the live holder of the
// address and registration fields that the login command sends, so it is
// never closed during the run: Done hides it.
class QNServerDialog : public fw::Window {
public:
    QNServerDialog();

    // Controls, in the order of creation.
    fw::GroupBox* GroupBox1 = nullptr;
    fw::Label* Label1 = nullptr;
    fw::TextField* IPAddressTextField = nullptr;
    fw::PushButton* ConnectWithQNSButton = nullptr;
    fw::ProgressWheel* ConnectProgressWheel = nullptr;
    fw::GroupBox* GroupBox2 = nullptr;
    fw::Label* IPAddressTitleLabel = nullptr;
    fw::Label* IPAddressLabel = nullptr;
    fw::Label* LoginTitleLabel = nullptr;
    fw::Label* LoginLabel = nullptr;
    fw::Label* ComputerIDTitleLabel = nullptr;
    fw::Label* ComputerNameLabel = nullptr;
    fw::PushButton* RegisterWithQNSButton = nullptr;
    fw::ProgressWheel* RegisterProgressWheel = nullptr;
    fw::Label* EmailAddressTitleLabel = nullptr;
    fw::Label* DeptTitleLabel = nullptr;
    fw::Label* UserNameTitleLabel = nullptr;
    fw::TextField* UserNameTextField = nullptr;
    fw::TextField* DeptTextField = nullptr;
    fw::TextField* EmailAddressTextField = nullptr;
    fw::GroupBox* GroupBox3 = nullptr;
    fw::Label* IPAddressTitleLabel1 = nullptr;
    fw::Label* LoginTitleLabel1 = nullptr;
    fw::Label* ComputerIDTitleLabel1 = nullptr;
    fw::Label* ServerIPAddressLabel = nullptr;
    fw::Label* ServerSignatureLabel = nullptr;
    fw::Label* ServerNameLabel = nullptr;
    fw::Label* OrganizationTitleLabel = nullptr;
    fw::Label* OrganizationLabel = nullptr;
    fw::PushButton* DoneButton = nullptr;
    fw::Timer* StatusOffTimer = nullptr;
    fw::Label* StatusLabel = nullptr;
    fw::Timer* QNSGetInitialDataTimer = nullptr;
    fw::PushButton* WriteButton = nullptr;
    fw::PushButton* ReadButton = nullptr;

    // Key filters: true refuses the key.
    bool IPAddressTextField_KeyDown(const QString& key);
    bool UserNameTextField_KeyDown(const QString& key);
    bool DeptTextField_KeyDown(const QString& key);
    bool EmailAddressTextField_KeyDown(const QString& key);

    void ConnectWithQNSButton_Action();
    void RegisterWithQNSButton_Action();
    void DoneButton_Action();
    void StatusOffTimer_Action();
    void QNSGetInitialDataTimer_Action();
    void WriteButton_Action();
    void ReadButton_Action();

    // "Status: " and the text; the only writer of the status line.
    void setStatusLabel(const QString& status);

protected:
    void layoutControls() override;
    void onOpen() override; // Event_Open

private:
    void createControls0();
    void createControls1();
    // Sends a command from this window, its wheel turning; the status line
    // says what became of it.
    bool sendFromWindow(int code, bool shortTimeout, fw::ProgressWheel* wheel, const QString& sentStatus);
};

// The settings window: the open one (shown or hidden) or a new hidden one.
QNServerDialog& qnServerDialogInstance();

} // namespace server
