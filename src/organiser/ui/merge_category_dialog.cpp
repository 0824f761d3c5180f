#include "organiser/ui/merge_category_dialog.h"

#include "framework/ui/builders.h"
#include "framework/ui/modal.h"
#include "organiser/ui/organize_services_dialog.h"

namespace organiser {

MergeCategoryDialog::MergeCategoryDialog()
    : fw::Window(fw::WindowKind::Document, /*hasCloseBox=*/true)
{
}

void MergeCategoryDialog::layoutControls()
{
    setTitle(QStringLiteral("Category Already Exists"));
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    setWidth(492);
    setHeight(138);
    QWidget* w = content();
    DescriptionText_ = fw::place(new fw::Label(w), 20, 14, 460, 54);
    DescriptionText_->setMultiline(true);
    DescriptionText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DescriptionText_->setTextInteractionFlags(Qt::NoTextInteraction);
    DescriptionText_->setText(
        QStringLiteral("The category name you have entered already exists. Do you wish to merge the services with "
                       "those in the existing category?"));
    YesButton_ = fw::place(new fw::PushButton(w, QStringLiteral("Yes")), 74, 87, 80, 25);
    NoButton_ = fw::place(new fw::PushButton(w, QStringLiteral("No")), 330, 87, 80, 25);
    setDefaultButton(NoButton_);
    QWidget::setTabOrder(YesButton_, NoButton_);
    FW_BIND(YesButton, Action, action);
    FW_BIND(NoButton, Action, action);
}

void MergeCategoryDialog::YesButton_Action(fw::PushButton&)
{
    MergeCategoryConfirmed() = true;
    hide();
}

void MergeCategoryDialog::NoButton_Action(fw::PushButton&)
{
    MergeCategoryConfirmed() = false;
    hide();
}

MergeCategoryDialog& mergeCategoryDialogInstance()
{
    return fw::instance<MergeCategoryDialog>();
}

bool askMergeQuestion(const QString& question)
{
    MergeCategoryConfirmed() = false;
    mergeCategoryDialogInstance().DescriptionText().setText(question);
    fw::showModal(mergeCategoryDialogInstance());
    return MergeCategoryConfirmed();
}

} // namespace organiser
