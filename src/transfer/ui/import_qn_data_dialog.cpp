/*
 * Builds and runs the modal prompt that asks for the master password of an encrypted file before
 * its import. showImportQNDataDialog fetches the window, fills the field and then shows it. Import
 * passes the field's text to importServicesFromFile; Cancel and the close box end the prompt
 * without importing. These three ways out each clear isModalDialogOpen in the shared transfer
 * state. Whether the password may be unmasked is left to the PrefilledPasswordField object, which
 * works on the field and timer made here.
 */
#include "transfer/ui/import_qn_data_dialog.h"

#include "app/ui/bundle_pictures.h"
#include "framework/ui/builders.h"
#include "framework/ui/modal.h"
#include "lock/ui/control_helpers.h"
#include "store/error_reporter.h"
#include "store/store_state.h"
#include "transfer/data_export.h"
#include "transfer/transfer_state.h"
#include "transfer/ui/unmask_toggle.h"

namespace transfer {

// Makes the bare window only. The control pointers stay null until layoutControls has run, so the
// accessors must not be used before then.
ImportQNDataDialog::ImportQNDataDialog()
    : fw::Window(fw::WindowKind::Document, /*hasCloseBox=*/true)
{
}

void ImportQNDataDialog::layoutControls()
{
    setObjectName(QStringLiteral("ImportQNDataDialog"));
    setTitle(QStringLiteral("Import QN Data"));
    // Keeps the current position and sets only the size. The width of 298 leaves about 20 on the
    // right: Cancel ends at 197 + 80 = 277, the help line at 20 + 258 = 278.
    setBounds(left(), top(), 298, 127);
    setMinimumSize(64, 64);

    importButton_ = fw::place(new fw::PushButton(this, QStringLiteral("Import")), 20, 86, 80, 25);
    importButton_->setObjectName(QStringLiteral("ImportButton"));
    importButton_->setTextSize(12);
    setDefaultButton(importButton_);
    fw::connectHandler(QStringLiteral("ImportButton_Action"), importButton_->action,
                       [this] { ImportButton_Action(ImportButton()); });

    cancelButton_ = fw::place(new fw::PushButton(this, QStringLiteral("Cancel")), 197, 87, 80, 25);
    cancelButton_->setObjectName(QStringLiteral("CancelButton"));
    cancelButton_->setTextSize(12);
    fw::connectHandler(QStringLiteral("CancelButton_Action"), cancelButton_->action,
                       [this] { CancelButton_Action(CancelButton()); });

    serviceTitleText_ = fw::place(new fw::Label(this), 20, 15, 170, 20);
    serviceTitleText_->setObjectName(QStringLiteral("ServiceTitleText"));
    serviceTitleText_->setTextSize(12);
    serviceTitleText_->setText(QStringLiteral("Master Password Of File:"));

    masterPasswordField_ = fw::place(new fw::TextField(this), 20, 35, 170, 22);
    masterPasswordField_->setObjectName(QStringLiteral("MasterPasswordField"));
    masterPasswordField_->setTextSize(12);
    masterPasswordField_->setPassword(true);
    // Each change of the text is reported to masterPassword_, which is created only at the end of
    // this method. Setting text in the field before that would reach a null pointer if it raised
    // textChange.
    fw::connectHandler(QStringLiteral("MasterPasswordField_TextChange"), masterPasswordField_->textChange,
                       [this] { masterPassword_->noteEdit(); });

    unmaskButton_ = detail::makeUnmaskButton(this, "UnmaskButton", 196, 33, 26);
    fw::connectHandler(QStringLiteral("UnmaskButton_MouseDown"), unmaskButton_->mouseDown,
                       [this](int x, int y) { return UnmaskButton_MouseDown(UnmaskButton(), x, y); });
    fw::connectHandler(QStringLiteral("UnmaskButton_MouseUp"), unmaskButton_->mouseUp,
                       [this](int x, int y) { UnmaskButton_MouseUp(UnmaskButton(), x, y); });
    fw::connectHandler(QStringLiteral("UnmaskButton_Action"), unmaskButton_->action,
                       [this] { UnmaskButton_Action(UnmaskButton()); });

    displayPasswordTimer_ = new fw::Timer(this, QStringLiteral("DisplayPasswordTimer"));
    // In milliseconds, so 15 s. The timer begins switched off, and its action masks the field
    // again.
    displayPasswordTimer_->setPeriod(15000);
    displayPasswordTimer_->setMode(fw::Timer::Off);
    fw::connectHandler(QStringLiteral("DisplayPasswordTimer_Action"), displayPasswordTimer_->actionEvent,
                       [this](fw::Timer& t) { DisplayPasswordTimer_Action(t); });
    // The line between the field and the buttons tells why the unmask
    // button shows nothing.
    helpText_ = fw::place(new fw::Label(this), 20, 60, 258, 20);
    helpText_->setObjectName(QStringLiteral("HelpText"));
    helpText_->setTextSize(11);
    helpText_->setTextColor(QColor(170, 0, 0));
    // Takes references to the field and the timer, so both must exist by now. Its explanations
    // arrive through the callback and go into the help line.
    masterPassword_ = std::make_unique<lock::PrefilledPasswordField>(
        *masterPasswordField_, *displayPasswordTimer_, [this](const QString& why) { HelpText().setText(why); });
    // Each showing starts in the field, its text selected.
    setFocusAtShowing(masterPasswordField_);
}

void ImportQNDataDialog::ImportButton_Action(fw::PushButton&)
{
    // An empty field leaves the prompt open and the modal flag untouched, so the user can type a
    // password and try again.
    if (MasterPasswordField().text().isEmpty()) {
        store::reportError(QStringLiteral("Please enter the master password of the file you are importing."));
        return;
    }
    state().isModalDialogOpen = false;
    hide();
    // Reads the field after hiding, which works because hiding does not destroy the controls. The
    // text is not cleared here, so a later showing can find it.
    importServicesFromFile(MasterPasswordField().text());
}

void ImportQNDataDialog::CancelButton_Action(fw::PushButton&)
{
    state().isModalDialogOpen = false;
    hide();
}

void ImportQNDataDialog::onClose()
{
    // The close box bypasses both button handlers, so the flag has to be cleared here too.
    state().isModalDialogOpen = false;
}

bool ImportQNDataDialog::UnmaskButton_MouseDown(app::CanvasButtonClass& button, int x, int y)
{
    return button.setButtonDownPict(x, y);
}

void ImportQNDataDialog::UnmaskButton_MouseUp(app::CanvasButtonClass& button, int x, int y)
{
    button.setButtonUpPict(x, y);
}

void ImportQNDataDialog::UnmaskButton_Action(app::CanvasButtonClass&)
{
    masterPassword_->toggle();
}

void ImportQNDataDialog::DisplayPasswordTimer_Action(fw::Timer&)
{
    displayPWTimerAction();
}

void ImportQNDataDialog::displayPWTimerAction()
{
    // Only the display changes; the text stays in the field and can still be imported.
    MasterPasswordField().setPassword(true);
}

void ImportQNDataDialog::prefillMasterPassword(const QString& masterPassword)
{
    // Removes an explanation left from an earlier showing.
    HelpText().setText(QString());
    const QString kept = MasterPasswordField().text();
    // Text left in the field wins over the argument: with "abc" kept and "xyz" passed in, "abc" is
    // filled in again. Passing it through prefill makes it count as pre-filled, no longer as
    // typed.
    masterPassword_->prefill(kept.isEmpty() ? masterPassword : kept);
}

ImportQNDataDialog& importQNDataDialogInstance()
{
    return fw::instance<ImportQNDataDialog>();
}

void showImportQNDataDialog()
{
    // Centred over the window that asks, as every question (showModal).
    ImportQNDataDialog& prompt = importQNDataDialogInstance();
    // Must come before showModal, so the prompt appears with its field already filled and the help
    // line empty.
    prompt.prefillMasterPassword(store::state().MasterPassword);
    fw::showModal(prompt);
}

} // namespace transfer
