#pragma once

#include "framework/ui/buttons.h"
#include "framework/ui/label.h"
#include "framework/ui/window.h"

// The question whether ".qne" files should open with the program. Its
// caller (the file-association check, which this platform's build does not
// run) reads the answer from info::state().isAssociateAnswerYes.
namespace info {

class AssociateQNEFilesDialog : public fw::Window {
public:
    AssociateQNEFilesDialog();

    fw::PushButton& AssocYesPushButton() { return *assocYesPushButton_; }
    fw::PushButton& PushButton2() { return *pushButton2_; }
    fw::Label& StaticText1() { return *staticText1_; }

    // Yes: the answer is Yes, no modal window is up any more, hidden.
    void AssocYesPushButton_Action(fw::PushButton& button);
    // No: no modal window is up any more, hidden; the answer stays No.
    void PushButton2_Action(fw::PushButton& button);

protected:
    void layoutControls() override;
    // Closed by its close box: no modal window is up; the answer stays.
    void onClose() override;

private:
    fw::PushButton* assocYesPushButton_ = nullptr;
    fw::PushButton* pushButton2_ = nullptr;
    fw::Label* staticText1_ = nullptr;
};

// The open prompt, or a new one, which shows itself at once.
AssociateQNEFilesDialog& associateQNEFilesDialogInstance();

// The caller's part: the answer set to No, a modal window marked up, the
// prompt shown modally; returns whether the user chose Yes (No and a closed
// window give false).
bool askToAssociateQNEFiles();

} // namespace info
