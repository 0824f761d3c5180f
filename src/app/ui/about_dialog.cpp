#include "app/ui/about_dialog.h"

#include "app/ui/app_state.h"
#include "app/ui/bundle_pictures.h"
#include "framework/platform.h"
#include "framework/system/screen_info.h"
#include "mainwindow/maker_addresses.h"
#include "transfer/transfer_state.h"

namespace app {

namespace {

constexpr int kWidth = 497;
constexpr int kHeight = 358;

} // namespace

QString aboutText()
{
    const QString cr(QChar(13));
    const QString gap = cr + cr;
    // Addresses the build does not name are not shown: without a mail
    // address the reader is sent to the manual's contact section.
    const QString mail = mainwindow::maker::supportMailAddress();
    const QString web = mainwindow::maker::webSiteAddress();
    return QStringLiteral("Quendrel is copyright 2003-2014 Brindlecote. All rights reserved.") + gap
           + QStringLiteral("Quendrel is a password manager that automates website logins and organises and "
                            "secures your passwords, web bookmarks and text clips. It is easy to use, and it has "
                            "the features that advanced users ask for.")
           + gap + QStringLiteral("There are versions available for Windows, MacOS X and Linux (x86).") + gap
           + QStringLiteral("Please send your questions, comments, requests for new features and fault reports to ")
           + (mail.isEmpty() ? QStringLiteral("the support contact named in the user manual") : mail)
           + QStringLiteral(".") + gap + QStringLiteral("Brindlecote") + (mail.isEmpty() ? QString() : cr + mail)
           + (web.isEmpty() ? QString() : cr + web);
}

AboutDialog::AboutDialog()
    : fw::Window(fw::WindowKind::ShadowedBox, /*hasCloseBox=*/false)
{
}

void AboutDialog::layoutControls()
{
    setTitle(QStringLiteral("About Quendrel"));
    // Only the main window shows the menu bar; the shortcuts work here too.
    setBounds(left(), top(), kWidth, kHeight);
    setFixedSize(QWidget::size());

    imageWell_ = new fw::ImageWell(this);
    imageWell_->setGeometry(20, 54, 64, 64);
    imageWell_->setImage(qniconnewPicture());

    titleText_ = new fw::Label(this);
    titleText_->setGeometry(105, 18, 318, 18);
    titleText_->setBold(true);
    QFont font = titleText_->font();
    font.setUnderline(true);
    titleText_->setFont(font);
    titleText_->setTextSize(12);
    titleText_->setText(QStringLiteral("Quendrel"));

    mainField_ = new fw::TextArea(this);
    mainField_->setGeometry(105, 54, 371, 257);
    mainField_->setReadOnly(true);
    mainField_->setTextFont(QStringLiteral("Geneva"));
    mainField_->setTextSize(10);
    mainField_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    cancelButton_ = new fw::PushButton(this, QStringLiteral("Close"));
    cancelButton_->setGeometry(407, 322, 69, 25);
    cancelButton_->setTextSize(12);
    setDefaultButton(cancelButton_);
    fw::connectHandler(QStringLiteral("CancelButton_Action"), cancelButton_->action, [this] { CancelButton_Action(); });
}

void AboutDialog::onOpen()
{
    titleText_->setTextSize(10);
    mainField_->setTextSize(10);
    // Centred on the main screen; on a screen smaller than the box the
    // window keeps its top-left corner on the screen.
    const auto& screen = fw::platform().screenInfo;
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, kWidth, kHeight);
    // (This is the window the accessor returns; asking the accessor here,
    // while it is still building this window, would build another.)
    setTop(int((area.height() - height()) / 2.0));
    setLeft(int((area.width() - width()) / 2.0));
    mainField_->setText(aboutText());
    titleText_->setText(QStringLiteral("Quendrel v") + state().ProgramVersion);
    show();
}

void AboutDialog::CancelButton_Action()
{
    transfer::state().isModalDialogOpen = false;
    close();
}

AboutDialog& aboutDialogInstance()
{
    return fw::instance<AboutDialog>();
}

} // namespace app
