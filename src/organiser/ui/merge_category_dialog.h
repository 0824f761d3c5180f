#pragma once

#include "framework/ui/buttons.h"
#include "framework/ui/label.h"
#include "framework/ui/window.h"

namespace organiser {

// The organiser's question when a category or subcategory is renamed to a
// name that exists already ("Category Already Exists"): one text and the
// buttons "Yes" and "No" (the default, so Return answers it). The answer
// is MergeCategoryConfirmed(); both buttons hide the window, the close box
// destroys it, and an answer other than "Yes" leaves the flag false.
class MergeCategoryDialog : public fw::Window {
public:
    MergeCategoryDialog();

    fw::Label& DescriptionText() { return *DescriptionText_; }
    fw::PushButton& YesButton() { return *YesButton_; }
    fw::PushButton& NoButton() { return *NoButton_; }

    void YesButton_Action(fw::PushButton& button);
    void NoButton_Action(fw::PushButton& button);

protected:
    void layoutControls() override;

private:
    fw::Label* DescriptionText_ = nullptr;
    fw::PushButton* YesButton_ = nullptr;
    fw::PushButton* NoButton_ = nullptr;
};

MergeCategoryDialog& mergeCategoryDialogInstance();

// Asks the question with that text (after clearing the answer) and returns
// the answer: true only after "Yes".
bool askMergeQuestion(const QString& question);

} // namespace organiser
