#include "lock/ui/master_recovery_entry_dialog.h"

#include <QHideEvent>
#include <QScopeGuard>

#include "app/ui/app_state.h"
#include "app/ui/bundle_pictures.h"
#include "app/ui/quit_guard.h"
#include "app/ui/utilities.h"
#include "lock/lock_state.h"
#include "lock/ui/add_update_clue_dialog.h"
#include "lock/ui/control_helpers.h"
#include "lock/ui/links.h"
#include "lock/ui/main_window_link.h"
#include "lock/ui/master_password_dialog.h"
#include "store/data_text_writer.h"
#include "store/error_reporter.h"
#include "store/links.h"

namespace lock {

namespace {

// What a masked answer shows in the list: the same for every answer, so the
// list does not tell their lengths.
const QString kMaskedAnswer = QString(8, QChar(0x2022));

QString passwordUnchangedMessage()
{
    const QString cr(QChar(13));
    return QStringLiteral("The master password has not been changed.") + cr + cr
           + QStringLiteral("Type the new password, or press Save again to keep the current one.");
}

} // namespace

MasterRecoveryEntryDialog::MasterRecoveryEntryDialog()
    : fw::Window(fw::WindowKind::Document, false)
{
}

MasterRecoveryEntryDialog::~MasterRecoveryEntryDialog() = default;

void MasterRecoveryEntryDialog::layoutControls()
{
    setTitle(QStringLiteral("Master Password Preferences"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setBounds(left(), top(), 550, 439);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    createControls();
}

void MasterRecoveryEntryDialog::createControls()
{
    // Window coordinates; controls in the group box are placed relative to
    // it.
    auto place = [this](QWidget* c, int left, int top, int width, int height, bool inGroup = false) {
        if (inGroup)
            c->setGeometry(left - groupBox1_->x(), top - groupBox1_->y(), width, height);
        else
            c->setGeometry(left, top, width, height);
    };
    auto hover = [this](auto* control, const char* name, const QString& text) {
        const QString n = QString::fromLatin1(name);
        fw::connectHandler(QStringLiteral("MasterRecoveryEntryDialog.") + n + QStringLiteral("_MouseEnter"),
                           control->mouseEnter, [this, control, text] { helpEnterText(text, control->isEnabled()); });
        fw::connectHandler(QStringLiteral("MasterRecoveryEntryDialog.") + n + QStringLiteral("_MouseExit"),
                           control->mouseExit, [this] { helpExitText(); });
    };
    auto named = [](const char* n) { return QStringLiteral("MasterRecoveryEntryDialog.") + QLatin1String(n); };

    cancelButton_ = new fw::PushButton(this, QStringLiteral("Cancel"));
    cancelButton_->setObjectName(QStringLiteral("CancelButton"));
    cancelButton_->setTextSize(12);
    place(cancelButton_, 430, 398, 101, 25);
    hover(cancelButton_, "CancelButton", QStringLiteral("Close this window without saving."));
    fw::connectHandler(named("CancelButton_Action"), cancelButton_->action,
                       [this] { CancelButton_Action(CancelButton()); });

    helpText_ = new fw::Label(this);
    helpText_->setObjectName(QStringLiteral("HelpText"));
    helpText_->setTextSize(12);
    helpText_->setMultiline(true);
    helpText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(helpText_, 20, 354, 380, 65);

    masterPasswordField_ = new fw::TextField(this);
    masterPasswordField_->setObjectName(QStringLiteral("MasterPasswordField"));
    masterPasswordField_->setTextSize(12);
    masterPasswordField_->setPassword(true);
    masterPasswordField_->setLimitText(60);
    place(masterPasswordField_, 20, 35, 184, 22);
    hover(masterPasswordField_, "MasterPasswordField",
          QStringLiteral("Allows you to set the 'Master Password', the password which protects your information from "
                         "unauthorized users."));
    fw::connectHandler(named("MasterPasswordField_TextChange"), masterPasswordField_->textChange,
                       [this] { MasterPasswordField_TextChange(MasterPasswordField()); });

    staticText3_ = new fw::Label(this);
    staticText3_->setObjectName(QStringLiteral("StaticText3"));
    staticText3_->setTextSize(12);
    staticText3_->setText(QStringLiteral("Master Password:"));
    place(staticText3_, 20, 14, 130, 20);

    groupBox1_ = new fw::GroupBox(this, QStringLiteral("Master Password Recovery"));
    groupBox1_->setObjectName(QStringLiteral("GroupBox1"));
    groupBox1_->setTextSize(12);
    place(groupBox1_, 20, 145, 511, 194);

    questionField_ = new fw::TextField(groupBox1_);
    questionField_->setObjectName(QStringLiteral("QuestionField"));
    questionField_->setTextSize(12);
    questionField_->setLimitText(100);
    place(questionField_, 39, 189, 320, 22, true);
    hover(questionField_, "QuestionField", QStringLiteral("Enter the question for the clue here."));

    answerField_ = new fw::TextField(groupBox1_);
    answerField_->setObjectName(QStringLiteral("AnswerField"));
    answerField_->setTextSize(12);
    answerField_->setLimitText(60);
    // An answer opens the data like the master password does.
    answerField_->setPassword(true);
    place(answerField_, 379, 189, 120, 22, true);
    hover(answerField_, "AnswerField", QStringLiteral("Enter the answer for the clue here."));

    questionAnswerListBox_ = new fw::ListBox(groupBox1_, 2);
    questionAnswerListBox_->setObjectName(QStringLiteral("QuestionAnswerListBox"));
    questionAnswerListBox_->setTextSize(12);
    questionAnswerListBox_->setHasHeading(false);
    questionAnswerListBox_->setColumnWidths({ 340 });
    place(questionAnswerListBox_, 39, 218, 475, 69, true);
    hover(questionAnswerListBox_, "QuestionAnswerListBox",
          QStringLiteral("Choose clues which only you know and which never change. 'My best friend' is a poor clue. "
                         "'My puppy's name when I was 6' is a good clue. The more clues you add, the more secure your "
                         "information is."));
    fw::connectHandler(named("QuestionAnswerListBox_Change"), questionAnswerListBox_->change,
                       [this] { QuestionAnswerListBox_Change(QuestionAnswerListBox()); });

    staticText1_ = new fw::Label(groupBox1_);
    staticText1_->setObjectName(QStringLiteral("StaticText1"));
    staticText1_->setTextSize(12);
    staticText1_->setText(QStringLiteral("Question:"));
    place(staticText1_, 39, 168, 100, 20, true);

    staticText2_ = new fw::Label(groupBox1_);
    staticText2_->setObjectName(QStringLiteral("StaticText2"));
    staticText2_->setTextSize(12);
    staticText2_->setText(QStringLiteral("Answer:"));
    place(staticText2_, 379, 168, 100, 20, true);

    addButton_ = new fw::PushButton(groupBox1_, QStringLiteral("Add Clue"));
    addButton_->setObjectName(QStringLiteral("AddButton"));
    addButton_->setTextSize(12);
    place(addButton_, 39, 299, 110, 25, true);
    hover(addButton_, "AddButton", QStringLiteral("Add the entered clue to the list."));
    fw::connectHandler(named("AddButton_Action"), addButton_->action, [this] { AddButton_Action(AddButton()); });

    updateButton_ = new fw::PushButton(groupBox1_, QStringLiteral("Update Clue"));
    updateButton_->setObjectName(QStringLiteral("UpdateButton"));
    updateButton_->setTextSize(12);
    updateButton_->setEnabled(false);
    place(updateButton_, 171, 299, 110, 25, true);
    hover(updateButton_, "UpdateButton", QStringLiteral("Update the selected clue in the list."));
    fw::connectHandler(named("UpdateButton_Action"), updateButton_->action,
                       [this] { UpdateButton_Action(UpdateButton()); });

    removeButton_ = new fw::PushButton(groupBox1_, QStringLiteral("Remove Clue"));
    removeButton_->setObjectName(QStringLiteral("RemoveButton"));
    removeButton_->setTextSize(12);
    removeButton_->setEnabled(false);
    place(removeButton_, 379, 300, 110, 25, true);
    hover(removeButton_, "RemoveButton", QStringLiteral("Remove the selected clue from the list."));
    fw::connectHandler(named("RemoveButton_Action"), removeButton_->action,
                       [this] { RemoveButton_Action(RemoveButton()); });

    hintText_ = new fw::Label(this);
    hintText_->setObjectName(QStringLiteral("HintText"));
    hintText_->setTextSize(12);
    hintText_->setMultiline(true);
    hintText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hintText_->setTextColor(QColor(0x0A, 0x15, 0xC7));
    hintText_->setText(QStringLiteral(
        "Please enter a master password and at least one master password recovery clue - answering these questions "
        "correctly is the same as entering your master password, and gives you an easy and secure way to access your "
        "data again in case you ever forget your master password."));
    place(hintText_, 20, 67, 511, 72);

    saveButton_ = new fw::PushButton(this, QStringLiteral("Save"));
    saveButton_->setObjectName(QStringLiteral("SaveButton"));
    saveButton_->setTextSize(12);
    place(saveButton_, 430, 361, 101, 25);
    setDefaultButton(saveButton_);
    hover(saveButton_, "SaveButton",
          QStringLiteral("Save the list of clues and the master password to disk and then close this window."));
    fw::connectHandler(named("SaveButton_Action"), saveButton_->action, [this] { SaveButton_Action(SaveButton()); });

    displayPasswordTimer_ = new fw::Timer(this, named("DisplayPasswordTimer"));
    displayPasswordTimer_->setPeriod(15000);
    displayPasswordTimer_->setMode(fw::Timer::Off);
    fw::connectHandler(named("DisplayPasswordTimer_Action"), displayPasswordTimer_->actionEvent,
                       [this](fw::Timer& t) { DisplayPasswordTimer_Action(t); });

    displayPasswordButton_ = new app::CanvasButtonClass(this);
    displayPasswordButton_->setObjectName(QStringLiteral("DisplayPasswordButton"));
    displayPasswordButton_->setFocusPolicy(Qt::NoFocus);
    place(displayPasswordButton_, 209, 32, 26, 26);
    detail::giveDefaultPictures(*displayPasswordButton_, &app::uplookPicture);
    hover(displayPasswordButton_, "DisplayPasswordButton",
          QStringLiteral("Unmask the master password for 15 seconds."));
    fw::connectHandler(named("DisplayPasswordButton_MouseUp"), displayPasswordButton_->mouseUp,
                       [this](int x, int y) { DisplayPasswordButton_MouseUp(DisplayPasswordButton(), x, y); });
    fw::connectHandler(named("DisplayPasswordButton_MouseDown"), displayPasswordButton_->mouseDown,
                       [this](int x, int y) { return DisplayPasswordButton_MouseDown(DisplayPasswordButton(), x, y); });
    fw::connectHandler(named("DisplayPasswordButton_Action"), displayPasswordButton_->action,
                       [this] { DisplayPasswordButton_Action(DisplayPasswordButton()); });
    DisplayPasswordButton_Open(*displayPasswordButton_);
    masterPassword_ = std::make_unique<PrefilledPasswordField>(*masterPasswordField_, *displayPasswordTimer_,
                                                               [this](const QString& why) {
                                                                   HelpText().setText(why);
                                                                   const QColor alert = app::state().HelpTextAlertColor;
                                                                   HelpText().setTextColor(
                                                                       alert.isValid() ? alert : QColor(170, 0, 0));
                                                               });

    passwordAdviceURLButton_ = new app::CanvasButtonClass(this);
    passwordAdviceURLButton_->setObjectName(QStringLiteral("PasswordAdviceURLButton"));
    passwordAdviceURLButton_->setFocusPolicy(Qt::NoFocus);
    place(passwordAdviceURLButton_, 240, 32, 26, 26);
    passwordAdviceURLButton_->setVisible(false);
    detail::giveDefaultPictures(*passwordAdviceURLButton_, &app::uppasswordhelpPicture);
    fw::connectHandler(named("PasswordAdviceURLButton_MouseUp"), passwordAdviceURLButton_->mouseUp,
                       [this](int x, int y) { PasswordAdviceURLButton_MouseUp(PasswordAdviceURLButton(), x, y); });
    fw::connectHandler(named("PasswordAdviceURLButton_MouseDown"), passwordAdviceURLButton_->mouseDown,
                       [this](int x, int y) {
                           return PasswordAdviceURLButton_MouseDown(PasswordAdviceURLButton(), x, y);
                       });
    fw::connectHandler(named("PasswordAdviceURLButton_Action"), passwordAdviceURLButton_->action,
                       [this] { PasswordAdviceURLButton_Action(PasswordAdviceURLButton()); });
    PasswordAdviceURLButton_Open(*passwordAdviceURLButton_);

    showAnswersCheckBox_ = new fw::CheckBox(groupBox1_, QStringLiteral("Show answers"));
    showAnswersCheckBox_->setObjectName(QStringLiteral("ShowAnswersCheckBox"));
    showAnswersCheckBox_->setTextSize(11);
    place(showAnswersCheckBox_, 285, 302, 92, 20, true);
    fw::connectHandler(named("ShowAnswersCheckBox_Action"), showAnswersCheckBox_->action,
                       [this] { ShowAnswersCheckBox_Action(ShowAnswersCheckBox()); });

    QWidget::setTabOrder(questionField_, answerField_);
    QWidget::setTabOrder(answerField_, questionAnswerListBox_);
    QWidget::setTabOrder(questionAnswerListBox_, addButton_);
    QWidget::setTabOrder(addButton_, updateButton_);
    QWidget::setTabOrder(updateButton_, removeButton_);
    QWidget::setTabOrder(removeButton_, cancelButton_);
    QWidget::setTabOrder(cancelButton_, masterPasswordField_);
    QWidget::setTabOrder(masterPasswordField_, saveButton_);
    setFocusAtShowing(masterPasswordField_);
    maskAnswers_ = std::make_unique<MaskWhenHidden>(*this, [this] {
        ShowAnswersCheckBox().setValue(false);
        AnswerField().setPassword(true);
        for (int row = 0; row < clueCount(); ++row)
            showClueRow(row);
    });
}

// --- the clue list ---

bool MasterRecoveryEntryDialog::answersShown() const
{
    return showAnswersCheckBox_ && showAnswersCheckBox_->value();
}

int MasterRecoveryEntryDialog::clueCount() const
{
    return questionAnswerListBox_->listCount();
}

QString MasterRecoveryEntryDialog::clueQuestion(int row) const
{
    return questionAnswerListBox_->cell(row, 0);
}

QString MasterRecoveryEntryDialog::clueAnswer(int row) const
{
    return questionAnswerListBox_->rowTag(row).toString();
}

void MasterRecoveryEntryDialog::showClueRow(int row)
{
    questionAnswerListBox_->setCell(row, 1, answersShown() ? clueAnswer(row) : kMaskedAnswer);
}

void MasterRecoveryEntryDialog::setClueList(const store::TextArray& questions, const store::TextArray& answers)
{
    fw::ListBox& list = QuestionAnswerListBox();
    list.deleteAllRows();
    for (long k = 0; k < questions.count(); ++k) {
        const int row = list.addRow(questions.at(k));
        list.setRowTag(row, k < answers.count() ? answers.at(k) : QString());
        showClueRow(row);
    }
}

void MasterRecoveryEntryDialog::focusQuestionField()
{
    QuestionField().setFocus();
    QuestionField().setSelStart(0);
    QuestionField().setSelLength(fw::kSelectAll);
}

void MasterRecoveryEntryDialog::addClue()
{
    fw::ListBox& list = QuestionAnswerListBox();
    const int row = list.addRow(QuestionField().text());
    list.setRowTag(row, AnswerField().text());
    showClueRow(row);
    QuestionField().setText(QString());
    AnswerField().setText(QString());
    focusQuestionField();
}

void MasterRecoveryEntryDialog::updateClue(int row)
{
    fw::ListBox& list = QuestionAnswerListBox();
    list.setCell(row, 0, QuestionField().text());
    list.setRowTag(row, AnswerField().text());
    showClueRow(row);
    QuestionField().setText(QString());
    AnswerField().setText(QString());
    focusQuestionField();
    list.setListIndex(-1);
}

void MasterRecoveryEntryDialog::AddButton_Action(fw::PushButton&)
{
    if (QuestionField().text().isEmpty()) {
        store::reportError(QStringLiteral("Please enter a question in the 'Question' textbox."));
        return;
    }
    if (AnswerField().text().isEmpty()) {
        store::reportError(QStringLiteral("Please enter an answer in the 'Answer' textbox."));
        return;
    }
    addClue();
}

void MasterRecoveryEntryDialog::UpdateButton_Action(fw::PushButton&)
{
    if (QuestionField().text().isEmpty()) {
        store::reportError(QStringLiteral("Please enter a question into the 'Question' textbox"));
        return;
    }
    if (AnswerField().text().isEmpty()) {
        store::reportError(QStringLiteral("Please enter an answer into the 'Answer' textbox"));
        return;
    }
    if (QuestionAnswerListBox().listIndex() < 0) {
        store::reportError(QStringLiteral("No row in the listbox is selected for update"));
        return;
    }
    updateClue(QuestionAnswerListBox().listIndex());
}

void MasterRecoveryEntryDialog::RemoveButton_Action(fw::PushButton&)
{
    fw::ListBox& list = QuestionAnswerListBox();
    if (list.listIndex() >= 0)
        list.removeRow(list.listIndex());
    QuestionField().setText(QString());
    AnswerField().setText(QString());
    focusQuestionField();
    list.setListIndex(-1);
}

void MasterRecoveryEntryDialog::QuestionAnswerListBox_Change(fw::ListBox& list)
{
    const int row = list.listIndex();
    if (row >= 0) {
        QuestionField().setText(list.cell(row, 0));
        AnswerField().setText(clueAnswer(row));
        UpdateButton().setEnabled(true);
        RemoveButton().setEnabled(true);
    } else {
        UpdateButton().setEnabled(false);
        RemoveButton().setEnabled(false);
    }
}

void MasterRecoveryEntryDialog::ShowAnswersCheckBox_Action(fw::CheckBox& box)
{
    AnswerField().setPassword(!box.value());
    for (int row = 0; row < clueCount(); ++row)
        showClueRow(row);
}

// --- the master password field and its unmask button ---

void MasterRecoveryEntryDialog::prefillMasterPassword(const QString& masterPassword)
{
    masterPassword_->prefill(masterPassword);
}

bool MasterRecoveryEntryDialog::mayRevealMasterPassword() const
{
    return masterPassword_->mayReveal();
}

void MasterRecoveryEntryDialog::MasterPasswordField_TextChange(fw::TextField&)
{
    // Editing leaves Save enabled and Cancel as it is; only the origin of
    // the characters is followed, for the unmask button.
    masterPassword_->noteEdit();
}

void MasterRecoveryEntryDialog::DisplayPasswordButton_Action(app::CanvasButtonClass&)
{
    // The master password an opener put in is never shown.
    masterPassword_->toggle();
}

void MasterRecoveryEntryDialog::DisplayPasswordTimer_Action(fw::Timer&)
{
    displayPWTimerAction();
}

void MasterRecoveryEntryDialog::displayPWTimerAction()
{
    MasterPasswordField().setPassword(true);
}

bool MasterRecoveryEntryDialog::DisplayPasswordButton_MouseDown(app::CanvasButtonClass& button, int x, int y)
{
    return button.setButtonDownPict(x, y);
}

void MasterRecoveryEntryDialog::DisplayPasswordButton_MouseUp(app::CanvasButtonClass& button, int x, int y)
{
    button.setButtonUpPict(x, y);
}

bool MasterRecoveryEntryDialog::PasswordAdviceURLButton_MouseDown(app::CanvasButtonClass& button, int x, int y)
{
    return button.setButtonDownPict(x, y);
}

void MasterRecoveryEntryDialog::PasswordAdviceURLButton_MouseUp(app::CanvasButtonClass& button, int x, int y)
{
    button.setButtonUpPict(x, y);
}

// --- hover help ---

void MasterRecoveryEntryDialog::helpEnterText(const QString& text, bool enabled)
{
    if (!ForeMost)
        return;
    HelpText().setText(text);
    const app::ShellState& shell = app::state();
    // The start-up sets the two colours; before it, black and dark red.
    const QColor normal = shell.HelpTextColor.isValid() ? shell.HelpTextColor : QColor(0, 0, 0);
    const QColor alert = shell.HelpTextAlertColor.isValid() ? shell.HelpTextAlertColor : QColor(170, 0, 0);
    HelpText().setTextColor(enabled ? normal : alert);
}

void MasterRecoveryEntryDialog::helpExitText()
{
    HelpText().setText(QString());
}

int32_t MasterRecoveryEntryDialog::getCharSetCount(const QString& text, const QString& characters) const
{
    int32_t count = 0;
    for (const QChar c : characters)
        if (text.contains(c, Qt::CaseSensitive))
            ++count;
    return count;
}

// --- Cancel and Save ---

void MasterRecoveryEntryDialog::CancelButton_Action(fw::PushButton&)
{
    detail::setModalDialogOpen(false);
    // Nothing of the cancelled edits stays for a later Save.
    setClueList(store::state().MasterQuestionArray, store::state().MasterAnswerArray);
    hide();
}

bool MasterRecoveryEntryDialog::cluesAsStored() const
{
    const store::StoreState& s = store::state();
    if (clueCount() != s.MasterQuestionArray.count() || clueCount() != s.MasterAnswerArray.count())
        return false;
    for (int row = 0; row < clueCount(); ++row)
        if (clueQuestion(row) != s.MasterQuestionArray.at(row) || clueAnswer(row) != s.MasterAnswerArray.at(row))
            return false;
    return true;
}

void MasterRecoveryEntryDialog::saveClueList()
{
    store::StoreState& s = store::state();
    s.MasterQuestionArray.clear();
    s.MasterAnswerArray.clear();
    for (int row = 0; row < clueCount(); ++row) {
        s.MasterQuestionArray.append(clueQuestion(row));
        s.MasterAnswerArray.append(clueAnswer(row));
    }
    if (!savingForQuit_)
        store::saveDataFile();
}

void MasterRecoveryEntryDialog::SaveButton_Action(fw::PushButton&)
{
    store::StoreState& s = store::state();
    Links& n = links();

    // A Save that would change nothing (the current password, the clues as
    // stored, no clue typed) is no new password typed where it never
    // arrived, or never typed at all, kept without a word: the first one
    // tells so and goes back to the field; the next keeps it.
    if (!s.MasterPassword.isEmpty() && MasterPasswordField().text() == s.MasterPassword && !toldPasswordUnchanged_
        && QuestionField().text().isEmpty() && AnswerField().text().isEmpty() && cluesAsStored()) {
        toldPasswordUnchanged_ = true;
        store::reportError(passwordUnchangedMessage());
        MasterPasswordField().setFocus();
        MasterPasswordField().setSelStart(0);
        MasterPasswordField().setSelLength(fw::kSelectAll);
        return;
    }

    if (!QuestionField().text().isEmpty() && !AnswerField().text().isEmpty()) {
        const int selected = QuestionAnswerListBox().listIndex();
        state().AddUpdateClueMode = selected >= 0 ? QStringLiteral("Update") : QStringLiteral("Add");
        fw::showModal(addUpdateClueDialogInstance());
        if (state().AddUpdateClueConfirmed) {
            if (selected >= 0)
                updateClue(selected);
            else
                addClue();
        }
    }

    if (s.MasterPasswordLast.isEmpty())
        s.MasterPasswordLast = s.MasterPassword;
    s.MasterPassword = MasterPasswordField().text();

    const bool hasPassword = !s.MasterPassword.isEmpty();
    detail::setMainLockButtonVisible(hasPassword);
    n.floater->setLockButtonVisible(hasPassword);

    // The new password and clues must reach the file now, and later changes
    // at their own saves: the needs-saving flag is set, never cleared here.
    s.ServiceDataChanged = true;
    saveClueList();

    n.server->addQNServerSyncJobs();
    detail::setModalDialogOpen(false);
    app::resetAutoLockTimer();
    n.jobs->resyncQuarterMinuteTimer();
    updateRecoveryButtonVisibility();
    hide();
}

bool MasterRecoveryEntryDialog::holdsChange() const
{
    return isVisible()
           && (masterPasswordField_->text() != store::state().MasterPassword || !questionField_->text().isEmpty()
               || !answerField_->text().isEmpty() || !cluesAsStored());
}

bool MasterRecoveryEntryDialog::onSettleEditsForQuit(bool mayAsk)
{
    if (!holdsChange())
        return true;
    switch (app::askAboutEditsAtQuit(
        QStringLiteral("The master password or the recovery clues you are editing are not saved yet."), mayAsk)) {
    case app::EditsAtQuit::Save: {
        savingForQuit_ = true;
        const auto done = qScopeGuard([this] { savingForQuit_ = false; });
        SaveButton_Action(SaveButton());
        return !holdsChange();
    }
    case app::EditsAtQuit::QuitWithoutSaving: return true;
    case app::EditsAtQuit::GoBack: break;
    }
    return false;
}

void MasterRecoveryEntryDialog::hideEvent(QHideEvent* e)
{
    fw::Window::hideEvent(e);
    if (e->spontaneous())
        return;
    // No secret stays in the fields of the hidden editor (masked already,
    // also after a minimise).
    MasterPasswordField().setText(QString());
    QuestionField().setText(QString());
    AnswerField().setText(QString());
    toldPasswordUnchanged_ = false;
}

MasterRecoveryEntryDialog& masterRecoveryEntryDialogInstance()
{
    return fw::instance<MasterRecoveryEntryDialog>();
}

void showMasterRecoveryEntryDialog()
{
    MasterRecoveryEntryDialog& editor = masterRecoveryEntryDialogInstance();
    const store::MainWindowControls& main = *store::links().mainWindow;
    editor.setLeft(main.left() + 20);
    editor.setTop(main.top() + 20);
    detail::suspendAutoLock();
    editor.SaveButton().setEnabled(true);
    editor.CancelButton().setCaption(QStringLiteral("Cancel"));
    detail::setModalDialogOpen(true);
    // The showing selects it, so that typing replaces it.
    editor.prefillMasterPassword(store::state().MasterPassword);
    fw::showModal(editor);
}

void updateRecoveryButtonVisibility()
{
    masterPasswordDialogInstance().MasterPasswordRecoveryButton().setVisible(
        !store::state().MasterQuestionArray.isEmpty());
}

} // namespace lock
