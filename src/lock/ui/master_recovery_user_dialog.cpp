#include "lock/ui/master_recovery_user_dialog.h"

#include <QHideEvent>

#include "app/ui/app_state.h"
#include "app/ui/utilities.h"

#include "crypto/core_block.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "lock/lock_state.h"
#include "lock/ui/control_helpers.h"
#include "lock/ui/links.h"
#include "lock/ui/main_window_link.h"
#include "lock/ui/master_password_dialog.h"
#include "store/category_helpers.h"
#include "store/core_unlock.h"
#include "store/error_reporter.h"
#include "store/links.h"
#include "store/recovery_clue.h"

namespace lock {

MasterRecoveryUserDialog::MasterRecoveryUserDialog()
    : fw::Window(fw::WindowKind::Document, true)
{
}

MasterRecoveryUserDialog::~MasterRecoveryUserDialog() = default;

void MasterRecoveryUserDialog::layoutControls()
{
    // The program's own title, also for a window made after the start-up.
    const QString title = app::state().ApplicationTitle;
    setTitle(title.isEmpty() ? QStringLiteral("Quendrel") : title);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setBounds(left(), top(), 516, 127);
    setFixedSize(516, 127);

    staticText1_ = detail::placedText(new fw::Label(this), 22, 12, 100, 20);
    staticText1_->setObjectName(QStringLiteral("StaticText1"));
    staticText1_->setText(QStringLiteral("Question:"));

    questionText_ = detail::placedText(new fw::Label(this), 22, 38, 320, 32);
    questionText_->setObjectName(QStringLiteral("QuestionText"));
    questionText_->setMultiline(true);
    questionText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    answerField_ = detail::placedText(new fw::TextField(this), 372, 38, 120, 22);
    answerField_->setObjectName(QStringLiteral("AnswerField"));
    answerField_->setLimitText(60);
    // The answers open the data like the master password: masked.
    answerField_->setPassword(true);

    staticText3_ = detail::placedText(new fw::Label(this), 372, 12, 100, 20);
    staticText3_->setObjectName(QStringLiteral("StaticText3"));
    staticText3_->setText(QStringLiteral("Answer:"));

    nextButton_ = detail::placedText(new fw::PushButton(this, QStringLiteral("Next >>")), 128, 83, 94, 25);
    nextButton_->setObjectName(QStringLiteral("NextButton"));
    setDefaultButton(nextButton_);
    fw::connectHandler(QStringLiteral("MasterRecoveryUserDialog.NextButton_Action"), nextButton_->action,
                       [this] { NextButton_Action(NextButton()); });

    quitButton_ = detail::placedText(new fw::PushButton(this, QStringLiteral("Quit")), 412, 84, 80, 25);
    quitButton_->setObjectName(QStringLiteral("QuitButton"));
    fw::connectHandler(QStringLiteral("MasterRecoveryUserDialog.QuitButton_Action"), quitButton_->action,
                       [this] { QuitButton_Action(QuitButton()); });

    statusText_ = detail::placedText(new fw::Label(this), 234, 86, 166, 20);
    statusText_->setObjectName(QStringLiteral("StatusText"));

    previousButton_ = detail::placedText(new fw::PushButton(this, QStringLiteral("<< Previous")), 22, 83, 94, 25);
    previousButton_->setObjectName(QStringLiteral("PreviousButton"));
    fw::connectHandler(QStringLiteral("MasterRecoveryUserDialog.PreviousButton_Action"), previousButton_->action,
                       [this] { PreviousButton_Action(PreviousButton()); });

    showAnswerCheckBox_ = new fw::CheckBox(this, QStringLiteral("Show answer"));
    showAnswerCheckBox_->setGeometry(372, 61, 120, 20);
    showAnswerCheckBox_->setTextSize(11);
    showAnswerCheckBox_->setObjectName(QStringLiteral("ShowAnswerCheckBox"));
    fw::connectHandler(QStringLiteral("MasterRecoveryUserDialog.ShowAnswerCheckBox_Action"),
                       showAnswerCheckBox_->action, [this] { ShowAnswerCheckBox_Action(ShowAnswerCheckBox()); });

    QWidget::setTabOrder(answerField_, nextButton_);
    QWidget::setTabOrder(nextButton_, quitButton_);
    QWidget::setTabOrder(quitButton_, previousButton_);
    setFocusAtShowing(answerField_);
    maskWhenHidden_ = std::make_unique<MaskWhenHidden>(*this, [this] {
        ShowAnswerCheckBox().setValue(false);
        AnswerField().setPassword(true);
    });
}

void MasterRecoveryUserDialog::onActivate()
{
    masterPasswordDialogInstance().hide();
}

void MasterRecoveryUserDialog::hideEvent(QHideEvent* e)
{
    fw::Window::hideEvent(e);
    if (e->spontaneous())
        return;
    // Nothing typed stays behind a hidden window (masked already, also
    // after a minimise).
    AnswerField().setText(QString());
    for (QString& answer : AnswerArray)
        answer.clear();
}

void MasterRecoveryUserDialog::ShowAnswerCheckBox_Action(fw::CheckBox& box)
{
    AnswerField().setPassword(!box.value());
}

void MasterRecoveryUserDialog::setButtonsEnabled(bool enabled)
{
    PreviousButton().setEnabled(enabled);
    NextButton().setEnabled(enabled);
    QuitButton().setEnabled(enabled);
    AnswerField().setEnabled(enabled);
}

void MasterRecoveryUserDialog::PreviousButton_Action(fw::PushButton& button)
{
    StatusText().setText(QString());
    AnswerArray.at(QuestionIndex) = AnswerField().text();
    --QuestionIndex;
    QuestionText().setText(store::state().MasterQuestionArray.at(QuestionIndex));
    AnswerField().setText(AnswerArray.at(QuestionIndex));
    button.setEnabled(QuestionIndex > 0);
}

void MasterRecoveryUserDialog::QuitButton_Action(fw::PushButton&)
{
    hide();
}

void MasterRecoveryUserDialog::NextButton_Action(fw::PushButton&)
{
    const store::TextArray& questions = store::state().MasterQuestionArray;
    StatusText().setText(QString());
    if (AnswerField().text().isEmpty()) {
        StatusText().setText(QStringLiteral("Please enter an answer..."));
        return;
    }

    if (QuestionIndex < questions.ubound()) {
        AnswerArray.at(QuestionIndex) = AnswerField().text();
        ++QuestionIndex;
        QuestionText().setText(questions.at(QuestionIndex));
        StatusText().setText(QString());
        AnswerField().setText(AnswerArray.at(QuestionIndex));
        AnswerField().setFocus();
        PreviousButton().setEnabled(true);
        return;
    }

    AnswerArray.at(QuestionIndex) = AnswerField().text();
    if (store::hashRecoveryAnswers(AnswerArray).isEmpty()) {
        StatusText().setText(QStringLiteral("Answer text error..."));
        return;
    }

    bool correct = false;
    try {
        correct = answersOpenTheData();
    } catch (...) {
        store::reportError(QStringLiteral("MasterRecoveryUserDialog.NextButton_Action"));
        setButtonsEnabled(true);
        return;
    }
    if (!correct) {
        StatusText().setText(QStringLiteral("An answer is incorrect..."));
        AnswerField().setFocus();
        return;
    }

    try {
        recoverySucceeded();
    } catch (...) {
        store::reportError(QStringLiteral("MasterRecoveryUserDialog.NextButton_Action"));
    }
    setButtonsEnabled(true);
}

bool MasterRecoveryUserDialog::answersOpenTheData()
{
    store::StoreState& s = store::state();
    if (!s.StoredCoreBlock.isEmpty()) {
        // The clue unmasked with the answers is the master-password key.
        const QString answerKey = store::hashRecoveryAnswers(AnswerArray);
        const QByteArray key = store::hexToText(store::xorHexStrings(s.StoredRecoveryClue, answerKey));
        // Data changed in memory since it was opened is kept: the key is
        // checked against the block without loading it again.
        if (s.ServiceDataChanged && state().DataUnlocked) {
            const QByteArray plain = crypto::decryptCoreBlock(s.StoredCoreBlock, key);
            return !plain.isEmpty() && (plain.at(0) == 'x' || plain.at(0) == 'X');
        }
        return store::unlockCoreBlock(s.StoredCoreBlock, key);
    }
    if (AnswerArray.count() != s.MasterAnswerArray.count())
        return false;
    for (long i = 0; i < AnswerArray.count(); ++i)
        if (!fw::text::eq(AnswerArray.at(i), s.MasterAnswerArray.at(i)))
            return false;
    return true;
}

void MasterRecoveryUserDialog::recoverySucceeded()
{
    Links& n = links();
    StatusText().setText(QStringLiteral("Loading services..."));
    setButtonsEnabled(false);
    store::rebuildCategoryMenus();
    store::MainWindowControls& main = *store::links().mainWindow;
    main.rebuildServiceMenu();
    main.changeServiceLabels();
    main.copyPopupsToFloater();
    if (fw::val(n.server->syncPeriod()) > 0)
        n.server->addQNServerSyncJobs();
    if (store::state().GetNewsOnLaunch)
        n.news->getLatestNews();
    n.jobs->resyncQuarterMinuteTimer();
    state().SessionUnlocked = true;
    state().DataUnlocked = true;
    hide();
}

MasterRecoveryUserDialog& masterRecoveryUserDialogInstance()
{
    return fw::instance<MasterRecoveryUserDialog>();
}

} // namespace lock
