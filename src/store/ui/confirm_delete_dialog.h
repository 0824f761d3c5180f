#pragma once

#include "framework/ui/buttons.h"
#include "framework/ui/label.h"
#include "framework/ui/window.h"

namespace store {

// Asks before a user login account and its data are deleted. Yes sets
// UserDeletionConfirmed and hides the window; No hides it. It deletes
// nothing itself. Shown when created; the caller clears the flag, shows the
// window modally and reads the flag afterwards. Return answers No.
class ConfirmDeleteDialog : public fw::Window {
    Q_OBJECT
public:
    ConfirmDeleteDialog();

    fw::PushButton& YesButton() { return *yesButton_; }
    fw::PushButton& NoButton() { return *noButton_; }
    fw::Label& StaticText1() { return *staticText1_; }

    void YesButton_Action();
    void NoButton_Action();

protected:
    void layoutControls() override;

private:
    fw::PushButton* yesButton_ = nullptr;
    fw::PushButton* noButton_ = nullptr;
    fw::Label* staticText1_ = nullptr;
};

// The confirmation window, shown or hidden; a new one is shown at once.
ConfirmDeleteDialog& confirmDeleteDialogInstance();

} // namespace store
