#pragma once

#include <QString>

#include <memory>

#include "app/ui/canvas_button.h"
#include "framework/loop/timer.h"
#include "framework/ui/buttons.h"
#include "framework/ui/label.h"
#include "framework/ui/list_box.h"
#include "framework/ui/modal.h"
#include "framework/ui/other_controls.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"
#include "lock/ui/prefilled_password.h"
#include "store/store_state.h"

class QHideEvent;

namespace lock {

// The master-password editor ("Master Password Preferences"): the master
// password and the list of recovery clues (a question and its answer).
// Shown modally by its two openers; Save and Cancel only hide it.
//
// Secrets in it: the master password that an opener puts into the field is
// never unmasked (only text typed during the current showing can be), the
// answers are masked in their field and in the list until "Show answers" is
// ticked, any hiding of the window (a minimise included) masks all of them
// again, and the program's hiding empties the entry fields.
//
// Each showing starts in the password field with its text selected, so
// that a new password typed at once replaces it. A Save that would keep the
// current master password says so first: the next Save of the same showing
// keeps it.
class MasterRecoveryEntryDialog : public fw::Window {
    Q_OBJECT
public:
    MasterRecoveryEntryDialog();
    ~MasterRecoveryEntryDialog() override;

    // True while the editor is the active window.
    bool ForeMost = false;

    fw::PushButton& CancelButton() { return *cancelButton_; }
    fw::Label& HelpText() { return *helpText_; }
    fw::TextField& MasterPasswordField() { return *masterPasswordField_; }
    fw::Label& StaticText3() { return *staticText3_; }
    fw::GroupBox& GroupBox1() { return *groupBox1_; }
    fw::TextField& QuestionField() { return *questionField_; }
    fw::TextField& AnswerField() { return *answerField_; }
    fw::ListBox& QuestionAnswerListBox() { return *questionAnswerListBox_; }
    fw::Label& StaticText1() { return *staticText1_; }
    fw::Label& StaticText2() { return *staticText2_; }
    fw::PushButton& AddButton() { return *addButton_; }
    fw::PushButton& UpdateButton() { return *updateButton_; }
    fw::PushButton& RemoveButton() { return *removeButton_; }
    fw::Label& HintText() { return *hintText_; }
    fw::PushButton& SaveButton() { return *saveButton_; }
    fw::Timer& DisplayPasswordTimer() { return *displayPasswordTimer_; }
    app::CanvasButtonClass& DisplayPasswordButton() { return *displayPasswordButton_; }
    app::CanvasButtonClass& PasswordAdviceURLButton() { return *passwordAdviceURLButton_; }
    // Reveals the answers in their field and in the list while ticked.
    fw::CheckBox& ShowAnswersCheckBox() { return *showAnswersCheckBox_; }

    // The clue list: the answer of a row is kept apart from what the list
    // shows, so that a masked row still saves its answer.
    int clueCount() const;
    QString clueQuestion(int row) const;
    QString clueAnswer(int row) const;
    // Empties the list, then one row per question with the answer of the
    // same index.
    void setClueList(const store::TextArray& questions, const store::TextArray& answers);

    // What an opener does with the field: the text is the current master
    // password, which the unmask button never reveals.
    void prefillMasterPassword(const QString& masterPassword);
    // Whether the unmask button may reveal the field's text now.
    bool mayRevealMasterPassword() const;

    // Control event handlers.
    void CancelButton_Action(fw::PushButton& button);
    void SaveButton_Action(fw::PushButton& button);
    void AddButton_Action(fw::PushButton& button);
    void UpdateButton_Action(fw::PushButton& button);
    void RemoveButton_Action(fw::PushButton& button);
    void QuestionAnswerListBox_Change(fw::ListBox& list);
    void MasterPasswordField_TextChange(fw::TextField& field);
    void DisplayPasswordTimer_Action(fw::Timer& timer);
    void DisplayPasswordButton_Action(app::CanvasButtonClass& button);
    bool DisplayPasswordButton_MouseDown(app::CanvasButtonClass& button, int x, int y);
    void DisplayPasswordButton_MouseUp(app::CanvasButtonClass& button, int x, int y);
    void DisplayPasswordButton_Open(app::CanvasButtonClass& button) {}
    void PasswordAdviceURLButton_Action(app::CanvasButtonClass& button) {}
    bool PasswordAdviceURLButton_MouseDown(app::CanvasButtonClass& button, int x, int y);
    void PasswordAdviceURLButton_MouseUp(app::CanvasButtonClass& button, int x, int y);
    void PasswordAdviceURLButton_Open(app::CanvasButtonClass& button) {}
    void ShowAnswersCheckBox_Action(fw::CheckBox& box);

    // Methods.
    void helpEnterText(const QString& text, bool enabled);
    void helpExitText();
    void addClue();
    void updateClue(int row);
    void saveClueList();
    int32_t getCharSetCount(const QString& text, const QString& characters) const;
    void displayPWTimerAction();

protected:
    void layoutControls() override;
    void onActivate() override { ForeMost = true; }
    void onDeactivate() override { ForeMost = false; }
    void onOpen() override {}
    void hideEvent(QHideEvent* e) override;
    // A quit while the editor shows a new password or changed clues asks
    // whether to save them (as Save does), go back, or quit without them:
    // a password the user did not confirm is never stored unasked.
    bool onSettleEditsForQuit(bool mayAsk) override;

private:
    // The editor is shown with a password or clues other than the stored.
    bool holdsChange() const;
    // Set while Save runs for a quit, whose own save writes the file.
    bool savingForQuit_ = false;
    void createControls();
    void focusQuestionField();
    void showClueRow(int row);
    bool answersShown() const;
    // The clue list holds the stored clues, in their order.
    bool cluesAsStored() const;

    fw::PushButton* cancelButton_ = nullptr;
    fw::Label* helpText_ = nullptr;
    fw::TextField* masterPasswordField_ = nullptr;
    fw::Label* staticText3_ = nullptr;
    fw::GroupBox* groupBox1_ = nullptr;
    fw::TextField* questionField_ = nullptr;
    fw::TextField* answerField_ = nullptr;
    fw::ListBox* questionAnswerListBox_ = nullptr;
    fw::Label* staticText1_ = nullptr;
    fw::Label* staticText2_ = nullptr;
    fw::PushButton* addButton_ = nullptr;
    fw::PushButton* updateButton_ = nullptr;
    fw::PushButton* removeButton_ = nullptr;
    fw::Label* hintText_ = nullptr;
    fw::PushButton* saveButton_ = nullptr;
    fw::Timer* displayPasswordTimer_ = nullptr;
    app::CanvasButtonClass* displayPasswordButton_ = nullptr;
    app::CanvasButtonClass* passwordAdviceURLButton_ = nullptr;
    fw::CheckBox* showAnswersCheckBox_ = nullptr;

    // The password field's unmask rule: only what was typed in this
    // showing can show.
    std::unique_ptr<PrefilledPasswordField> masterPassword_;
    // Masks the answers whenever the window hides.
    std::unique_ptr<MaskWhenHidden> maskAnswers_;
    // This showing's Save has said that the password is unchanged.
    bool toldPasswordUnchanged_ = false;
};

// The open editor, or a new one built hidden.
MasterRecoveryEntryDialog& masterRecoveryEntryDialogInstance();

// Opens the editor modally beside the main window with the current master
// password in its field; returns when the editor hides itself.
void showMasterRecoveryEntryDialog();

// The recovery button of the unlock window shows exactly while recovery
// questions exist.
void updateRecoveryButtonVisibility();

} // namespace lock
