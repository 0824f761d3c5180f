#pragma once

#include "framework/ui/buttons.h"
#include "framework/ui/label.h"
#include "framework/ui/other_controls.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"

namespace app {

// The about box: the product icon, the product name with the version and a
// read-only about text, closed with its Close button (Return presses it;
// Escape does nothing, and there is no close box). Closing destroys it, so
// every opening builds it anew, centred on the main screen.
class AboutDialog : public fw::Window {
public:
    AboutDialog();

    fw::ImageWell& ImageWell1() { return *imageWell_; }
    fw::Label& AboutTitleText() { return *titleText_; }
    fw::TextArea& MainField() { return *mainField_; }
    fw::PushButton& CancelButton() { return *cancelButton_; }

    void CancelButton_Action();

protected:
    void layoutControls() override;
    void onOpen() override; // Event_Open

private:
    fw::ImageWell* imageWell_ = nullptr;
    fw::Label* titleText_ = nullptr;
    fw::TextArea* mainField_ = nullptr;
    fw::PushButton* cancelButton_ = nullptr;
};

AboutDialog& aboutDialogInstance();

// The about text: paragraphs separated by an empty line, CR line ends.
QString aboutText();

} // namespace app
