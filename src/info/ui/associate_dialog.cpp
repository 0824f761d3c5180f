#include "info/ui/associate_dialog.h"

#include "framework/ui/builders.h"
#include "framework/ui/modal.h"
#include "info/ui/message_windows.h"
#include "transfer/transfer_state.h"

namespace info {

namespace {

fw::PushButton* makeButton(fw::Window* window, const char* name, const QString& caption, int left)
{
    auto* button = fw::place(new fw::PushButton(window, caption), left, 151, 69, 25);
    button->setObjectName(QLatin1String(name));
    button->setTextSize(12);
    return button;
}

} // namespace

AssociateQNEFilesDialog::AssociateQNEFilesDialog()
    : fw::Window(fw::WindowKind::Document, /*hasCloseBox=*/true)
{
}

void AssociateQNEFilesDialog::layoutControls()
{
    setObjectName(QStringLiteral("AssociateQNEFilesDialog"));
    setTitle(QStringLiteral("Associate Data Files?"));
    setBounds(left(), top(), 427, 192);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    setVisibleAtCreation(true);

    assocYesPushButton_ = makeButton(this, "AssocYesPushButton", QStringLiteral("Yes"), 80);
    pushButton2_ = makeButton(this, "PushButton2", QStringLiteral("No"), 273);
    setDefaultButton(assocYesPushButton_);

    const QChar cr(13);
    staticText1_ = fw::place(new fw::Label(this), 20, 17, 386, 110);
    staticText1_->setObjectName(QStringLiteral("StaticText1"));
    staticText1_->setMultiline(true);
    staticText1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    staticText1_->setTextSize(12);
    staticText1_->setText(QStringLiteral("Quendrel data files (files with a '.qne' extension) are not currently "
                                         "associated with Quendrel.")
                          + cr + cr + QStringLiteral("Do you wish to associate '.qne' files with Quendrel?") + cr + cr
                          + QStringLiteral("You will then be able to double-click a '.qne' file to make Quendrel "
                                           "launch and then load it automatically."));

    fw::connectHandler(QStringLiteral("AssocYesPushButton_Action"), assocYesPushButton_->action,
                       [this] { AssocYesPushButton_Action(AssocYesPushButton()); });
    fw::connectHandler(QStringLiteral("PushButton2_Action"), pushButton2_->action,
                       [this] { PushButton2_Action(PushButton2()); });
}

void AssociateQNEFilesDialog::AssocYesPushButton_Action(fw::PushButton&)
{
    state().isAssociateAnswerYes = true;
    transfer::state().isModalDialogOpen = false;
    hide();
}

void AssociateQNEFilesDialog::PushButton2_Action(fw::PushButton&)
{
    transfer::state().isModalDialogOpen = false;
    hide();
}

void AssociateQNEFilesDialog::onClose()
{
    transfer::state().isModalDialogOpen = false;
}

AssociateQNEFilesDialog& associateQNEFilesDialogInstance()
{
    return fw::instance<AssociateQNEFilesDialog>();
}

bool askToAssociateQNEFiles()
{
    state().isAssociateAnswerYes = false;
    transfer::state().isModalDialogOpen = true;
    fw::showModal(associateQNEFilesDialogInstance());
    return state().isAssociateAnswerYes;
}

} // namespace info
