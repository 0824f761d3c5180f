/*
 * Asks for a desktop account, its master password and an auto-sync choice in a modal window, and
 * returns the answer to the caller. askForDesktopAccount sets the flags, refills the account list
 * and waits in showModal; Continue checks the input, writes it to one shared DesktopAccountChoice
 * and hides the window. The waiting function then copies that object and clears the password in
 * it. Closing the window without Continue writes nothing, so an earlier account name and sync
 * choice remain until resetDesktopAccountChoice is called.
 */
#include "prefs/ui/desktop_account_dialog.h"

#include <QWidget>

#include <exception>

#include "app/ui/app_state.h"
#include "framework/ui/builders.h"
#include "framework/ui/modal.h"
#include "store/error_reporter.h"
#include "themes/ui/button_style.h"
#include "transfer/transfer_state.h"

namespace prefs {

namespace {

// In milliseconds: an unmasked password stays readable for 15 seconds.
constexpr int kUnmaskedMs = 15000;

// A label of the window, 12-point, anchored at the top left.
fw::Label* makeText(QWidget* parent, const char* name, int left, int top, int width, int height, const QString& text,
                    bool multiline)
{
    auto* label = fw::place(new fw::Label(parent), left, top, width, height);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextSize(12);
    label->setMultiline(multiline);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(text);
    return label;
}

// Raised by askForDesktopAccount before the window shows, and lowered on both ways out, in
// ContinueButton_Action and in Event_Close. A new way of leaving the window must lower it too.
void setModalDialogOpen(bool open)
{
    transfer::state().isModalDialogOpen = open;
}

} // namespace

// One object for the whole program, created at the first call. Callers get a reference, so what
// Continue writes is what askForDesktopAccount reads.
DesktopAccountChoice& desktopAccountChoice()
{
    static DesktopAccountChoice choice;
    return choice;
}

// Assigning a fresh object empties both strings and sets the sync choice to false.
void resetDesktopAccountChoice()
{
    desktopAccountChoice() = DesktopAccountChoice();
}

CopyPrefsDialog::CopyPrefsDialog()
    : fw::Window(fw::WindowKind::Document, true)
{
}

CopyPrefsDialog::~CopyPrefsDialog() = default;

// Creates the controls as children of the window, which deletes them, so the raw member pointers
// need no cleanup. The accessors dereference these pointers and are valid only after this has run.
void CopyPrefsDialog::layoutControls()
{
    setTitle(QStringLiteral("Desktop Installation Detected"));
    setBounds(left(), top(), 420, 288);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);

    PasswordField_ = fw::place(new fw::TextField(this), 156, 131, 114, 22);
    PasswordField_->setObjectName(QStringLiteral("PasswordField"));
    PasswordField_->setTextSize(12);
    PasswordField_->setPassword(true);
    PasswordField_->setLimitText(0);
    setFocusAtShowing(PasswordField_);

    MasterPasswordTitleText_ =
        makeText(this, "MasterPasswordTitleText", 156, 110, 114, 20, QStringLiteral("Master Password:"), false);
    StaticText1_ = makeText(this, "StaticText1", 24, 17, 375, 80,
                            QStringLiteral("A desktop installation of Quendrel was detected.\r\rIf you would like the "
                                           "preferences from your desktop installation copied to QuendrelPocket, "
                                           "select your username and enter your master password below. Otherwise, "
                                           "leave it blank."),
                            true);

    ContinueButton_ = fw::place(new fw::PushButton(this, QStringLiteral("Continue")), 299, 245, 100, 25);
    ContinueButton_->setObjectName(QStringLiteral("ContinueButton"));
    ContinueButton_->setTextSize(12);
    setDefaultButton(ContinueButton_);
    FW_BIND(ContinueButton, Action, action);

    StaticText2_ = makeText(this, "StaticText2", 24, 171, 375, 65,
                            QStringLiteral("If you would like to automatically synchronize QuendrelPocket to your "
                                           "desktop installation, check the checkbox below. This setting can be "
                                           "changed later in the preferences."),
                            true);

    AutoSyncCheckBox_ = fw::place(new fw::CheckBox(this, QStringLiteral("Auto-Sync To Desktop")), 24, 248, 200, 20);
    AutoSyncCheckBox_->setObjectName(QStringLiteral("AutoSyncCheckBox"));
    AutoSyncCheckBox_->setTextSize(12);
    // Starts checked, so Continue is refused until the user either enters a password or clears
    // this box.
    AutoSyncCheckBox_->setValue(true);

    UserNameTitleText_ =
        makeText(this, "UserNameTitleText", 26, 110, 125, 20, QStringLiteral("Sync To Username:"), false);

    UserAccountPopupMenu_ = fw::place(new fw::PopupMenu(this), 24, 132, 120, 22);
    UserAccountPopupMenu_->setObjectName(QStringLiteral("UserAccountPopupMenu"));
    UserAccountPopupMenu_->addRow(QStringLiteral("Default"));
    UserAccountPopupMenu_->setListIndex(0);

    UnmaskButton_ = fw::makePictureButton<app::CanvasButtonClass>(this, 277, 129, 27);
    UnmaskButton_->setObjectName(QStringLiteral("UnmaskButton"));
    UnmaskButton_->setAttribute(Qt::WA_TranslucentBackground);
    // An exception from the style pictures is caught here because the handlers, the timer and the
    // tab order below must still be set up.
    try {
        // The window is not in the style table (nothing else shows it); it
        // takes the style's unmask pictures as it is built.
        themes::applyStylePicture(*UnmaskButton_, themes::StylePicture::Unmask);
    } catch (const std::exception&) {
        // No resources folder: no pictures.
    }
    FW_BIND(UnmaskButton, MouseUp, mouseUp);
    FW_BIND(UnmaskButton, MouseDown, mouseDown);
    FW_BIND(UnmaskButton, Action, action);
    UnmaskButton_Open(*UnmaskButton_);

    DisplayPasswordTimer_ = new fw::Timer(this, QStringLiteral("CopyPrefsDialog.DisplayPasswordTimer"));
    DisplayPasswordTimer_->setPeriod(kUnmaskedMs);
    // Stays off until UnmaskButton_Action starts it.
    DisplayPasswordTimer_->setMode(fw::Timer::Off);
    fw::connectHandler(QStringLiteral("CopyPrefsDialog.DisplayPasswordTimer_Action"),
                       DisplayPasswordTimer_->actionEvent, [this](fw::Timer& t) { DisplayPasswordTimer_Action(t); });
    // Needed when the window goes away before the 15 seconds are over, for example by Continue:
    // without it the field would stay readable and the timer would run on behind a hidden window.
    // It comes after the field and the timer because its callback uses both.
    maskWhenHidden_ = std::make_unique<lock::MaskWhenHidden>(*this, [this] {
        PasswordField().setPassword(true);
        DisplayPasswordTimer().setMode(fw::Timer::Off);
    });

    // Tab order follows the tab indexes.
    QWidget::setTabOrder(PasswordField_, ContinueButton_);
    QWidget::setTabOrder(ContinueButton_, AutoSyncCheckBox_);
    QWidget::setTabOrder(AutoSyncCheckBox_, UserAccountPopupMenu_);

    AddMenuHandlers(*this);
}

void CopyPrefsDialog::ContinueButton_Action(fw::PushButton&)
{
    // Syncing needs the password, so this pair is refused before anything is stored, and the
    // window stays open. A blank password with the box cleared is accepted; it is how the user
    // declines the copy.
    if (AutoSyncCheckBox().value() && PasswordField().text().isEmpty()) {
        store::reportError(QStringLiteral(
            "Please uncheck the 'Auto-Sync To Desktop' checkbox, or enter the master password for the selected "
            "'Sync To Username' account before pressing 'Continue'."));
        return;
    }
    // Filled before hide(), because askForDesktopAccount reads it as soon as showModal returns.
    DesktopAccountChoice& choice = desktopAccountChoice();
    choice.DesktopAccountPassword = PasswordField().text();
    choice.AutoSyncToDesktopChoice = AutoSyncCheckBox().value();
    choice.DesktopAccountName = UserAccountPopupMenu().text();
    setModalDialogOpen(false);
    hide();
}

void CopyPrefsDialog::UnmaskButton_MouseUp(app::CanvasButtonClass& button, int x, int y)
{
    button.setButtonUpPict(x, y);
}

bool CopyPrefsDialog::UnmaskButton_MouseDown(app::CanvasButtonClass& button, int x, int y)
{
    return button.setButtonDownPict(x, y);
}

// Shows the password and starts a single timer run; DisplayPasswordTimer_Action masks it again
// when the period ends.
void CopyPrefsDialog::UnmaskButton_Action(app::CanvasButtonClass&)
{
    PasswordField().setPassword(false);
    DisplayPasswordTimer().setMode(fw::Timer::Single);
}

void CopyPrefsDialog::DisplayPasswordTimer_Action(fw::Timer&)
{
    PasswordField().setPassword(true);
}

// FileQuit_Action does nothing but return true, so the Quit command ends there instead of closing
// the program under the open question.
void CopyPrefsDialog::AddMenuHandlers(fw::Window& window)
{
    window.addMenuHandler(QStringLiteral("FileQuit"), [this] { return FileQuit_Action(); });
}

// Reached through onClose. The shared choice is left alone here, so closing the window does not
// count as an answer.
void CopyPrefsDialog::Event_Close()
{
    setModalDialogOpen(false);
}

CopyPrefsDialog& copyPrefsDialogInstance()
{
    return fw::instance<CopyPrefsDialog>();
}

DesktopAccountChoice askForDesktopAccount()
{
    CopyPrefsDialog& w = copyPrefsDialogInstance();
    w.setLeft(80);
    w.setTop(100);
    // Both flags must be set before showModal, which does not return until the window is gone.
    app::state().AutoLockSuspended = true;
    setModalDialogOpen(true);
    fw::PopupMenu& accounts = w.UserAccountPopupMenu();
    // The window may be an existing one, so the list is rebuilt to hold exactly one row, selected
    // at index 0.
    accounts.deleteAllRows();
    accounts.addRow(QStringLiteral("Default"));
    accounts.setListIndex(0);
    fw::showModal(w);

    // A copy, not a reference: clearing the shared password on the next line leaves the returned
    // one intact. The account name and the sync choice stay in the shared object.
    DesktopAccountChoice choice = desktopAccountChoice();
    desktopAccountChoice().DesktopAccountPassword.clear();
    return choice;
}

} // namespace prefs
