#pragma once

#include "framework/ui/buttons.h"
#include "framework/ui/label.h"
#include "framework/ui/window.h"

namespace lock {

// "Save Alert": asks, before the editor saves, whether the clue still typed
// into its fields should first be added to the list (or replace the
// selected clue). The answer is AddUpdateClueConfirmed; Yes, No and the
// close box close the window.
class AddUpdateClueDialog : public fw::Window {
    Q_OBJECT
public:
    AddUpdateClueDialog();
    ~AddUpdateClueDialog() override;

    fw::PushButton& YesButton() { return *yesButton_; }
    fw::PushButton& NoButton() { return *noButton_; }
    fw::Label& MessageText() { return *messageText_; }

    void YesButton_Action(fw::PushButton& button);
    void NoButton_Action(fw::PushButton& button);

protected:
    void layoutControls() override;
    void onOpen() override;

private:
    fw::PushButton* yesButton_ = nullptr;
    fw::PushButton* noButton_ = nullptr;
    fw::Label* messageText_ = nullptr;
};

// The open prompt, or a new one, which opens (and shows) at once.
AddUpdateClueDialog& addUpdateClueDialogInstance();

} // namespace lock
