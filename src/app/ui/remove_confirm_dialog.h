#pragma once

#include "framework/ui/buttons.h"
#include "framework/ui/label.h"
#include "framework/ui/window.h"

namespace app {

// Asks before the selected service is removed. Yes turns the service into
// a deletion record (category "Deleted", a negative update time, user name
// and password "O", no notes or web address), which travels to the other
// copies of the data through the export jobs, refreshes the service list,
// runs or re-arms the export jobs of the service's category and saves the
// data file. No (also Return) and the close box change nothing. Yes and No
// hide the window, which later removals reuse.
class RemoveConfirmDialog : public fw::Window {
public:
    RemoveConfirmDialog();

    fw::Label& MessageText() { return *messageText_; }
    fw::PushButton& YesButton() { return *yesButton_; }
    fw::PushButton& NoButton() { return *noButton_; }

    void YesButton_Action();
    void NoButton_Action();

protected:
    void layoutControls() override;
    void onClose() override; // Event_Close

private:
    fw::Label* messageText_ = nullptr;
    fw::PushButton* yesButton_ = nullptr;
    fw::PushButton* noButton_ = nullptr;
};

RemoveConfirmDialog& removeConfirmDialogInstance();

} // namespace app
