#pragma once

#include <QString>

#include <memory>

#include "app/ui/canvas_button.h"
#include "framework/loop/timer.h"
#include "framework/ui/buttons.h"
#include "framework/ui/label.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"
#include "lock/ui/prefilled_password.h"

// The password prompt of an encrypted data import: the master password of
// the export file, an unmask button that shows the typed text for 15 s, and
// Import and Cancel. Import hands the text to importServicesFromFile, which
// reports every outcome itself.
namespace transfer {

class ImportQNDataDialog : public fw::Window {
public:
    ImportQNDataDialog();

    fw::PushButton& ImportButton() { return *importButton_; }
    fw::PushButton& CancelButton() { return *cancelButton_; }
    fw::Label& ServiceTitleText() { return *serviceTitleText_; }
    fw::TextField& MasterPasswordField() { return *masterPasswordField_; }
    // Says why the unmask button shows nothing, when it cannot.
    fw::Label& HelpText() { return *helpText_; }
    app::CanvasButtonClass& UnmaskButton() { return *unmaskButton_; }
    fw::Timer& DisplayPasswordTimer() { return *displayPasswordTimer_; }

    void ImportButton_Action(fw::PushButton& button);
    void CancelButton_Action(fw::PushButton& button);
    bool UnmaskButton_MouseDown(app::CanvasButtonClass& button, int x, int y);
    void UnmaskButton_MouseUp(app::CanvasButtonClass& button, int x, int y);
    void UnmaskButton_Action(app::CanvasButtonClass& button);
    void DisplayPasswordTimer_Action(fw::Timer& timer);
    void displayPWTimerAction();

    // The opener's pre-fill of an empty field with the master password: the
    // unmask button never shows that text, only one the user typed. A text
    // left from an earlier showing stays and shows no more than the
    // pre-fill.
    void prefillMasterPassword(const QString& masterPassword);

protected:
    void layoutControls() override;
    void onClose() override;

private:
    fw::PushButton* importButton_ = nullptr;
    fw::PushButton* cancelButton_ = nullptr;
    fw::Label* serviceTitleText_ = nullptr;
    fw::TextField* masterPasswordField_ = nullptr;
    fw::Label* helpText_ = nullptr;
    app::CanvasButtonClass* unmaskButton_ = nullptr;
    fw::Timer* displayPasswordTimer_ = nullptr;
    // The field's unmask rule: only what was typed in this showing shows.
    std::unique_ptr<lock::PrefilledPasswordField> masterPassword_;
};

// The open prompt, or a new hidden one.
ImportQNDataDialog& importQNDataDialogInstance();

// Shows the prompt modally 20 pixels right of and below the main window,
// its empty field pre-filled with the master password and selected.
void showImportQNDataDialog();

} // namespace transfer
