#include "lock/ui/add_update_clue_dialog.h"

#include "framework/text/text.h"
#include "lock/lock_state.h"

namespace lock {

AddUpdateClueDialog::AddUpdateClueDialog()
    : fw::Window(fw::WindowKind::Document, true)
{
    // A question for one Save: it fills itself as it is made, and its
    // answers close it.
    setCloseBoxDiscards(true);
}

AddUpdateClueDialog::~AddUpdateClueDialog() = default;

void AddUpdateClueDialog::layoutControls()
{
    setTitle(QStringLiteral("Save Alert"));
    setBounds(left(), top(), 321, 138);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    setVisibleAtCreation(true);

    yesButton_ = new fw::PushButton(this, QStringLiteral("Yes"));
    yesButton_->setObjectName(QStringLiteral("YesButton"));
    yesButton_->setTextSize(12);
    yesButton_->setGeometry(20, 97, 69, 25);
    fw::connectHandler(QStringLiteral("AddUpdateClueDialog.YesButton_Action"), yesButton_->action,
                       [this] { YesButton_Action(YesButton()); });

    noButton_ = new fw::PushButton(this, QStringLiteral("No"));
    noButton_->setObjectName(QStringLiteral("NoButton"));
    noButton_->setTextSize(12);
    noButton_->setGeometry(228, 97, 69, 25);
    fw::connectHandler(QStringLiteral("AddUpdateClueDialog.NoButton_Action"), noButton_->action,
                       [this] { NoButton_Action(NoButton()); });

    messageText_ = new fw::Label(this);
    messageText_->setObjectName(QStringLiteral("MessageText"));
    messageText_->setTextSize(12);
    messageText_->setMultiline(true);
    messageText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    messageText_->setGeometry(22, 21, 277, 58);
    messageText_->setText(
        QStringLiteral("Do you wish to add the clue currently being edited to the list before saving?"));

    QWidget::setTabOrder(yesButton_, noButton_);
}

void AddUpdateClueDialog::onOpen()
{
    state().AddUpdateClueConfirmed = false;
    if (fw::text::eq(state().AddUpdateClueMode, QStringLiteral("Update")))
        MessageText().setText(
            QStringLiteral("Do you wish to update the currently selected clue before saving the clue list?"));
    else
        MessageText().setText(QStringLiteral("Do you wish to add the entered clue to the clue list before saving?"));
}

void AddUpdateClueDialog::YesButton_Action(fw::PushButton&)
{
    state().AddUpdateClueConfirmed = true;
    close();
}

void AddUpdateClueDialog::NoButton_Action(fw::PushButton&)
{
    close();
}

AddUpdateClueDialog& addUpdateClueDialogInstance()
{
    return fw::instance<AddUpdateClueDialog>();
}

} // namespace lock
