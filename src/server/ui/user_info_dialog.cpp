#include "server/ui/user_info_dialog.h"

#include "crypto/salted_digest.h"
#include "framework/loop/dispatch.h"
#include "framework/net/local_address.h"
#include "framework/platform.h"
#include "framework/system/system_info.h"
#include "framework/text/text.h"
#include "server/ui/admin_controls.h"

namespace server {

namespace t = fw::text;

UserInfoDialog::UserInfoDialog()
    : fw::Window(fw::WindowKind::Document, true)
{
}

void UserInfoDialog::layoutControls()
{
    Layout();
    CreateControls();
}

void UserInfoDialog::Layout()
{
    applyAdminWindowSettings(*this, QStringLiteral("User Information"), 458, 307);
}

void UserInfoDialog::CreateControls()
{
    CreateControls0();
}

void UserInfoDialog::CreateControls0()
{
    QWidget* w = content();
    const auto toLeft = Qt::AlignLeft;
    const auto toRight = Qt::AlignRight;
    const auto arial = AdminText::Arial;
    ComputerIDTitleLabel_ = adminLabel(w, QStringLiteral("Computer ID:"), 52, 136, 100, 20, arial, toRight);
    ComputerIDLabel_ = adminLabel(w, QString(), 164, 136, 274, 20, arial, toLeft);
    LoginTitleLabel_ = adminLabel(w, QStringLiteral("Login:"), 52, 158, 100, 20, arial, toRight);
    LoginLabel_ = adminLabel(w, QString(), 164, 158, 274, 20, arial, toLeft);
    EmailAddressTitleLabel_ = adminLabel(w, QStringLiteral("Email Address:"), 52, 91, 100, 20, arial, toRight);
    IPAddressLabel_ = adminLabel(w, QString(), 164, 180, 274, 20, arial, toLeft);
    IPAddressTitleLabel_ = adminLabel(w, QStringLiteral("IP Address:"), 52, 180, 100, 20, arial, toRight);
    UserNameTitleLabel_ = adminLabel(w, QStringLiteral("User Name:"), 52, 31, 100, 20, arial, toRight);
    // The local address comes from fw::localAddress(), the address of an
    // unconnected socket, so the window holds no socket of its own.
    DeptTitleLabel_ = adminLabel(w, QStringLiteral("Department:"), 52, 61, 100, 20, arial, toRight);

    CancelPushButton_ = new fw::PushButton(w, QStringLiteral("Cancel"));
    CancelPushButton_->setGeometry(306, 262, 100, 25);
    CancelPushButton_->setTextFont(QStringLiteral("System"));
    fw::connectHandler(QStringLiteral("UserInfoDialog.CancelPushButton_Action"), CancelPushButton_->action,
                       [this] { CancelPushButton_Action(CancelPushButton()); });

    UserNameTextField_ = adminField(w, 160, 32, 246, 22, true);
    DeptTextField_ = adminField(w, 160, 62, 246, 22, false);
    DeptTextField_->hide();
    EmailAddressTextField_ = adminField(w, 160, 92, 246, 22, false);
    EmailAddressTextField_->hide();

    SavePushButton_ = new fw::PushButton(w, QStringLiteral("Save"));
    SavePushButton_->setGeometry(160, 262, 100, 25);
    SavePushButton_->setTextFont(QStringLiteral("System"));
    fw::connectHandler(QStringLiteral("UserInfoDialog.SavePushButton_Action"), SavePushButton_->action,
                       [this] { SavePushButton_Action(SavePushButton()); });

    setTabOrder(CancelPushButton_, UserNameTextField_);
    setTabOrder(UserNameTextField_, SavePushButton_);
}

void UserInfoDialog::CancelPushButton_Action(fw::PushButton&)
{
    hide();
}

void UserInfoDialog::SavePushButton_Action(fw::PushButton&)
{
    // A form of sample values: nothing to check or store.
    hide();
}

void UserInfoDialog::Event_Open()
{
    const fw::SystemInfo& system = *fw::platform().systemInfo;
    ComputerIDLabel().setText(computerIDOf(system.machineID()));
    LoginLabel().setText(system.environmentValue(QStringLiteral("USER")));
    IPAddressLabel().setText(fw::localAddress());

    UserName = QStringLiteral("Grace Whitmore");
    UserDept = QStringLiteral("Finance/Receivables");
    UserEmailAddress = QStringLiteral("grace.whitmore@example.com");
    UserNameTextField().setText(UserName);
    DeptTextField().setText(UserDept);
    EmailAddressTextField().setText(UserEmailAddress);
}

QString computerIDOf(const QString& machineID)
{
    const QString digest = crypto::md5SaltedHex(machineID);
    return t::left(digest, 4) + t::right(digest, 4);
}

UserInfoDialog& userInfoDialogInstance()
{
    return fw::instance<UserInfoDialog>();
}

} // namespace server
