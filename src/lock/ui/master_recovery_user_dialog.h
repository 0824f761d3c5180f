#pragma once

#include <QString>

#include "framework/ui/buttons.h"
#include "framework/ui/label.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"
#include "lock/ui/prefilled_password.h"
#include "store/store_state.h"

#include <memory>

class QHideEvent;

namespace lock {

// The recovery window: one recovery question at a time above a field for its
// answer; "Next >>" on the last question checks all answers at once. Right
// answers open the data and unlock the program as a right master password
// would. The answer is masked; "Show answer" reveals it while ticked. Any
// hiding of the window (a minimise included) masks it again; the program's
// hiding also forgets what was typed. Each showing starts in the answer
// field.
class MasterRecoveryUserDialog : public fw::Window {
    Q_OBJECT
public:
    MasterRecoveryUserDialog();
    ~MasterRecoveryUserDialog() override;

    // The position (from 0) of the question shown.
    int32_t QuestionIndex = 0;
    // The answers typed so far, one per question.
    store::TextArray AnswerArray;

    fw::Label& StaticText1() { return *staticText1_; }
    fw::Label& QuestionText() { return *questionText_; }
    fw::TextField& AnswerField() { return *answerField_; }
    fw::Label& StaticText3() { return *staticText3_; }
    fw::PushButton& NextButton() { return *nextButton_; }
    fw::PushButton& QuitButton() { return *quitButton_; }
    fw::Label& StatusText() { return *statusText_; }
    fw::PushButton& PreviousButton() { return *previousButton_; }
    // Reveals the answer while ticked.
    fw::CheckBox& ShowAnswerCheckBox() { return *showAnswerCheckBox_; }

    void NextButton_Action(fw::PushButton& button);
    void QuitButton_Action(fw::PushButton& button);
    void PreviousButton_Action(fw::PushButton& button);
    void ShowAnswerCheckBox_Action(fw::CheckBox& box);

protected:
    void layoutControls() override;
    void onActivate() override;
    void hideEvent(QHideEvent* e) override;

private:
    bool answersOpenTheData();
    void recoverySucceeded();
    void setButtonsEnabled(bool enabled);

    fw::Label* staticText1_ = nullptr;
    fw::Label* questionText_ = nullptr;
    fw::TextField* answerField_ = nullptr;
    fw::Label* staticText3_ = nullptr;
    fw::PushButton* nextButton_ = nullptr;
    fw::PushButton* quitButton_ = nullptr;
    fw::Label* statusText_ = nullptr;
    fw::PushButton* previousButton_ = nullptr;
    fw::CheckBox* showAnswerCheckBox_ = nullptr;
    // Unticks "Show answer" whenever the window hides.
    std::unique_ptr<MaskWhenHidden> maskWhenHidden_;
};

// The open recovery window, or a new one built hidden.
MasterRecoveryUserDialog& masterRecoveryUserDialogInstance();

} // namespace lock
