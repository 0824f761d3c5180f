#include "store/ui/confirm_delete_dialog.h"

#include "framework/loop/dispatch.h"
#include "store/store_state.h"
#include "store/ui/window_layout.h"

namespace store {

using detail::placed;

ConfirmDeleteDialog::ConfirmDeleteDialog()
    : fw::Window(fw::WindowKind::MovableModal, false)
{
    setVisibleAtCreation(true);
}

void ConfirmDeleteDialog::layoutControls()
{
    setTitle(QStringLiteral("Confirm User Data Deletion"));
    setBounds(left(), top(), 308, 143);
    setFixedSize(308, 143);

    yesButton_ = placed(new fw::PushButton(this, QStringLiteral("Yes")), "YesButton", 20, 98, 80, 25);
    fw::connectHandler(QStringLiteral("ConfirmDeleteDialog.YesButton_Action"), yesButton_->action,
                       [this] { YesButton_Action(); });

    noButton_ = placed(new fw::PushButton(this, QStringLiteral("No")), "NoButton", 208, 98, 80, 25);
    setDefaultButton(noButton_);
    fw::connectHandler(QStringLiteral("ConfirmDeleteDialog.NoButton_Action"), noButton_->action,
                       [this] { NoButton_Action(); });

    staticText1_ = placed(new fw::Label(this), "StaticText1", 20, 14, 279, 61);
    staticText1_->setMultiline(true);
    staticText1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    staticText1_->setTextColor(Qt::black);
    staticText1_->setText(QStringLiteral("All the user's password data will be lost.\r\r"
                                         "Are you sure you wish to delete this user?"));
}

void ConfirmDeleteDialog::YesButton_Action()
{
    state().UserDeletionConfirmed = true;
    hide();
}

void ConfirmDeleteDialog::NoButton_Action()
{
    hide();
}

ConfirmDeleteDialog& confirmDeleteDialogInstance()
{
    return fw::instance<ConfirmDeleteDialog>();
}

} // namespace store
