/*
 * Builds the online-sync window and handles its controls. Two kinds of work start here: account
 * requests, posted on SyncSocket and answered in SyncSocket_PageReceived, and syncs, queued
 * through transfer::addOnlineSyncJobs. Both use SocketTimeoutTimer, and accountRequestOut_ and
 * stopTimeoutArmed_ record what it is running for. The login and PIN live in the text fields and
 * are copied to store::state() by Sync Now and by Close, of which Close also saves the data file.
 * layoutControls must have run before an accessor is used, because the accessors dereference the
 * pointers it sets.
 */
#include "sync/ui/online_sync_dialog.h"

#include "app/ui/bundle_pictures.h"
#include "app/ui/utilities.h"
#include "config/build_settings.h"
#include "framework/loop/dispatch.h"
#include "framework/platform.h"
#include "framework/system/message_box.h"
#include "framework/system/print_dialog.h"
#include "framework/text/random.h"
#include "framework/time/clock.h"
#include "framework/ui/builders.h"
#include "lock/ui/control_helpers.h"
#include "store/data_text_writer.h"
#include "store/links.h"
#include "store/store_state.h"
#include "sync/online_pin.h"
#include "sync/online_protocol.h"
#include "transfer/online_sync_jobs.h"
#include "transfer/ui/unmask_toggle.h"

namespace onlinesync {

namespace {

constexpr int kWindowWidth = 458;
constexpr int kWindowHeight = 578;
// Serves both uses of SocketTimeoutTimer: the wait for an account reply and the time a sync gets
// after Stop.
constexpr int kAccountTimeoutMs = 20000;
constexpr int kLoginFieldLimit = 40;
// Eight numbers up to 65535 take at most 8 x 5 digits and 7 commas, 47 characters, so a full PIN
// fits.
constexpr int kPinFieldLimit = 60;
// The pad's group box, whose keys are placed by window coordinates.
constexpr int kPadBoxLeft = 337;
constexpr int kPadBoxTop = 115;

// Returns the control with its own type, so creating, naming, placing and assigning it to a member
// fit in one expression. The position is relative to the control's parent, which matters for the
// pad keys inside GroupBox1_.
template <class C>
C* placed(C* control, const char* name, int left, int top, int width, int height)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setTextFont(QStringLiteral("System"));
    control->setTextSize(12);
    return fw::place(control, left, top, width, height);
}

fw::Label* makeLabel(QWidget* parent, const char* name, int left, int top, int width, int height, const QString& text,
                     bool wraps)
{
    auto* label = placed(new fw::Label(parent), name, left, top, width, height);
    label->setMultiline(wraps);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextColor(Qt::black);
    label->setText(text);
    return label;
}

// The masked flag sets just the starting state; the unmask buttons and their timers change it
// later through setPassword.
fw::TextField* makeField(QWidget* parent, const char* name, int left, int top, int width, int limit, bool masked)
{
    auto* field = placed(new fw::TextField(parent), name, left, top, width, 22);
    field->setLimitText(limit);
    field->setPassword(masked);
    return field;
}

// The mode is Off, so nothing fires until other code switches it on, as sendAccountRequest does
// with Single.
fw::Timer* makeTimer(QObject* owner, const char* name, int periodMs)
{
    auto* timer = new fw::Timer(owner, QString::fromLatin1(name));
    timer->setPeriod(periodMs);
    timer->setMode(fw::Timer::Off);
    return timer;
}

} // namespace

// Without a close box the user leaves through MyCloseButton, whose handler stores the fields
// before hiding the window, or stops the sync while the caption is "Stop".
OnlineSyncDialog::OnlineSyncDialog()
    : fw::Window(fw::WindowKind::MovableModal, /*hasCloseBox=*/false)
{
}

// Each control is created before it is bound or used in a callback, since the member pointers are
// null until then. Keep that order when moving blocks.
void OnlineSyncDialog::layoutControls()
{
    setObjectName(QStringLiteral("OnlineSyncDialog"));
    setTitle(QStringLiteral("Online Synchronization"));
    setBounds(left(), top(), kWindowWidth, kWindowHeight);
    // The controls sit at fixed coordinates and would not follow a change of size.
    setFixedSize(kWindowWidth, kWindowHeight);

    MyCloseButton_ = placed(new fw::PushButton(this, QStringLiteral("Close")), "MyCloseButton", 337, 434, 101, 25);
    setDefaultButton(MyCloseButton_);
    FW_BIND(MyCloseButton, Action, action);

    SyncEveryDayCheckBox_ =
        placed(new fw::CheckBox(this, QStringLiteral("Sync Every Day At:")), "SyncEveryDayCheckBox", 20, 393, 188, 20);
    FW_BIND(SyncEveryDayCheckBox, Action, action);
    // The press has to be seen apart from the action: it sets the flag by which
    // SyncEveryDayCheckBox_Action tells a user's click from a value set by code.
    fw::raisePresses(SyncEveryDayCheckBox_, QStringLiteral("SyncEveryDayCheckBox_MouseDown"),
                     [this](int x, int y) { return SyncEveryDayCheckBox_MouseDown(SyncEveryDayCheckBox(), x, y); });

    SyncTimePopupMenu_ = placed(new fw::PopupMenu(this), "SyncTimePopupMenu", 220, 392, 100, 20);
    SyncTimePopupMenu_->addRows(syncTimeRows());
    // Done before Change is bound, so selecting the first row here does not reach the handler.
    SyncTimePopupMenu_->setListIndex(0);
    FW_BIND(SyncTimePopupMenu, Change, change);
    FW_BIND(SyncTimePopupMenu, MouseDown, mouseDown);

    SyncNowButton_ = placed(new fw::PushButton(this, QStringLiteral("Sync Now")), "SyncNowButton", 20, 434, 140, 25);
    FW_BIND(SyncNowButton, Action, action);

    ExportCategoriesTitleText1_ =
        makeLabel(this, "ExportCategoriesTitleText1", 20, 14, 140, 20, QStringLiteral("Login Username:"), true);
    UsernameField_ = makeField(this, "UsernameField", 20, 34, 140, kLoginFieldLimit, false);
    FW_BIND(UsernameField, KeyDown, keyDown);

    ExportCategoriesTitleText11_ =
        makeLabel(this, "ExportCategoriesTitleText11", 220, 14, 140, 20, QStringLiteral("Login Password:"), true);
    PasswordField_ = makeField(this, "PasswordField", 220, 34, 140, kLoginFieldLimit, true);
    FW_BIND(PasswordField, KeyDown, keyDown);

    VerifyLoginButton_ =
        placed(new fw::PushButton(this, QStringLiteral("Verify Login")), "VerifyLoginButton", 220, 70, 140, 25);
    FW_BIND(VerifyLoginButton, Action, action);

    StatusText_ = makeLabel(this, "StatusText", 20, 478, 418, 80, QStringLiteral("Status:"), true);

    CreateAccountButton_ =
        placed(new fw::PushButton(this, QStringLiteral("Create Account")), "CreateAccountButton", 20, 70, 140, 25);
    FW_BIND(CreateAccountButton, Action, action);

    SyncSocket_ = new fw::HttpSocket(false, this);
    SyncSocket_->setObjectName(QStringLiteral("SyncSocket"));
    // Replies reach the handler through the framework's dispatch, so an
    // exception in it never leaves Qt's slot.
    connect(SyncSocket_, &fw::HttpSocket::pageReceived, this,
            [this](const QString& url, int status, const fw::HttpHeaders& headers, const QByteArray& content) {
                // The inner lambda holds the slot's arguments by reference, so it has to run
                // before the slot returns. The bytes are decoded as UTF-8 here, and the handler
                // works on text.
                fw::dispatch(QStringLiteral("OnlineSyncDialog.SyncSocket_PageReceived"), [&] {
                    SyncSocket_PageReceived(SyncSocket(), url, status, headers, QString::fromUtf8(content));
                });
            });

    SocketTimeoutTimer_ = makeTimer(this, "SocketTimeoutTimer", kAccountTimeoutMs);
    fw::connectHandler(QStringLiteral("SocketTimeoutTimer_Action"), SocketTimeoutTimer_->actionEvent,
                       [this](fw::Timer& t) { SocketTimeoutTimer_Action(t); });

    SyncProgressWheel_ = placed(new fw::ProgressWheel(this), "SyncProgressWheel", 170, 438, 16, 16);
    // Shown by enableControls(false) and hidden again by enableControls(true).
    SyncProgressWheel_->hide();

    DisplayPasswordButton_ = transfer::detail::makeUnmaskButton(this, "DisplayPasswordButton", 366, 31, 26);
    FW_BIND(DisplayPasswordButton, MouseDown, mouseDown);
    FW_BIND(DisplayPasswordButton, MouseUp, mouseUp);
    FW_BIND(DisplayPasswordButton, Action, action);
    // 15 s for the password, against 60 s for the PIN below; when a timer fires, its handler masks
    // its field again.
    DisplayPasswordTimer_ = makeTimer(this, "DisplayPasswordTimer", 15000);
    fw::connectHandler(QStringLiteral("DisplayPasswordTimer_Action"), DisplayPasswordTimer_->actionEvent,
                       [this](fw::Timer& t) { DisplayPasswordTimer_Action(t); });

    ExportCategoriesTitleText111_ =
        makeLabel(this, "ExportCategoriesTitleText111", 20, 113, 218, 20, QStringLiteral("Encryption PIN:"), false);
    EncryptPasswordField_ = makeField(this, "EncryptPasswordField", 20, 131, 258, kPinFieldLimit, true);
    // The pad and Generate PIN fill it; typing and pasting do not.
    EncryptPasswordField_->setReadOnly(true);
    // Turns off the focus ring that macOS draws around a focused field.
    EncryptPasswordField_->setAttribute(Qt::WA_MacShowFocusRect, false);
    FW_BIND(EncryptPasswordField, KeyDown, keyDown);
    DisplayEncryptPasswordTimer_ = makeTimer(this, "DisplayEncryptPasswordTimer", 60000);
    fw::connectHandler(QStringLiteral("DisplayEncryptPasswordTimer_Action"), DisplayEncryptPasswordTimer_->actionEvent,
                       [this](fw::Timer& t) { DisplayEncryptPasswordTimer_Action(t); });
    DisplayEncryptPasswordButton_ =
        transfer::detail::makeUnmaskButton(this, "DisplayEncryptPasswordButton", 285, 128, 27);
    // The callback uses both fields and both timers, so it is set up after all four exist.
    // Stopping a timer along with masking keeps an old countdown from cutting short a later
    // unmasking.
    maskWhenHidden_ = std::make_unique<lock::MaskWhenHidden>(*this, [this] {
        PasswordField().setPassword(true);
        DisplayPasswordTimer().setMode(fw::Timer::Off);
        EncryptPasswordField().setPassword(true);
        DisplayEncryptPasswordTimer().setMode(fw::Timer::Off);
    });
    FW_BIND(DisplayEncryptPasswordButton, MouseDown, mouseDown);
    FW_BIND(DisplayEncryptPasswordButton, MouseUp, mouseUp);
    FW_BIND(DisplayEncryptPasswordButton, Action, action);

    ClearOnlineFileButton_ = placed(new fw::PushButton(this, QStringLiteral("Clear Online File")),
                                    "ClearOnlineFileButton", 20, 266, 140, 25);
    FW_BIND(ClearOnlineFileButton, Action, action);

    ExportCategoriesTitleText1111_ =
        makeLabel(this, "ExportCategoriesTitleText1111", 20, 163, 292, 91,
                  QStringLiteral("This PIN must be the same on each computer which synchronizes using this 'Login "
                                 "Username', and is made up of 8 numbers from 0-65535 separated by commas (similar "
                                 "to a banking PIN)."),
                  true);

    GroupBox1_ =
        placed(new fw::GroupBox(this, QStringLiteral("Enter PIN")), "GroupBox1", kPadBoxLeft, kPadBoxTop, 101, 141);
    // Takes the member pointer by reference, so one call creates the key and stores it. Positions
    // are given in window coordinates and turned into box coordinates: key 1 at 348, 140 lands at
    // 348 - 337 = 11 and 140 - 115 = 25 inside the box. Columns are 29 apart and rows 28.
    const auto padKey = [this](fw::BevelButton*& key, const char* name, const char* caption, int left, int top) {
        key = placed(new fw::BevelButton(GroupBox1_, QString::fromLatin1(caption)), name, left - kPadBoxLeft,
                     top - kPadBoxTop, 22, 22);
    };
    padKey(PINPadButton1_, "PINPadButton1", "1", 348, 140);
    padKey(PINPadButton2_, "PINPadButton2", "2", 377, 140);
    padKey(PINPadButton3_, "PINPadButton3", "3", 406, 140);
    padKey(PINPadButton4_, "PINPadButton4", "4", 348, 168);
    padKey(PINPadButton5_, "PINPadButton5", "5", 377, 168);
    padKey(PINPadButton6_, "PINPadButton6", "6", 406, 168);
    padKey(PINPadButton9_, "PINPadButton9", "9", 406, 196);
    padKey(PINPadButton8_, "PINPadButton8", "8", 377, 196);
    padKey(PINPadButton7_, "PINPadButton7", "7", 348, 196);
    padKey(PINPadButton0_, "PINPadButton0", "0", 348, 224);
    padKey(PINPadButtonComma_, "PINPadButtonComma", ",", 377, 224);
    padKey(PINPadButtonBack_, "PINPadButtonBack", "<", 406, 224);
    FW_BIND(PINPadButton1, Action, action);
    FW_BIND(PINPadButton2, Action, action);
    FW_BIND(PINPadButton3, Action, action);
    FW_BIND(PINPadButton4, Action, action);
    FW_BIND(PINPadButton5, Action, action);
    FW_BIND(PINPadButton6, Action, action);
    FW_BIND(PINPadButton9, Action, action);
    FW_BIND(PINPadButton8, Action, action);
    FW_BIND(PINPadButton7, Action, action);
    FW_BIND(PINPadButton0, Action, action);
    FW_BIND(PINPadButtonComma, Action, action);
    FW_BIND(PINPadButtonBack, Action, action);
    // palette() gives read-only access, so each key's colours are changed in a copy and set back.
    for (fw::BevelButton* key :
         { PINPadButton1_, PINPadButton2_, PINPadButton3_, PINPadButton4_, PINPadButton5_, PINPadButton6_,
           PINPadButton9_, PINPadButton8_, PINPadButton7_, PINPadButton0_, PINPadButtonComma_, PINPadButtonBack_ }) {
        QPalette palette = key->palette();
        palette.setColor(QPalette::ButtonText, Qt::black);
        key->setPalette(palette);
    }

    GeneratePINButton_ =
        placed(new fw::PushButton(this, QStringLiteral("Generate PIN")), "GeneratePINButton", 179, 266, 140, 25);
    FW_BIND(GeneratePINButton, Action, action);

    ExportCategoriesTitleText_ =
        makeLabel(this, "ExportCategoriesTitleText", 20, 303, 305, 86,
                  QStringLiteral("To set a new PIN, press 'Clear Online File' and then 'Generate PIN'. Press 'Print "
                                 "Details' to help set up sync on another computer, or use the online file as a "
                                 "remote data backup (in case your hard disk fails)."),
                  true);

    ClearPINButton_ =
        placed(new fw::PushButton(this, QStringLiteral("Clear PIN")), "ClearPINButton", 337, 266, 101, 25);
    FW_BIND(ClearPINButton, Action, action);

    PrintDetailsButton_ =
        placed(new fw::PushButton(this, QStringLiteral("Print Details")), "PrintDetailsButton", 337, 320, 101, 25);
    FW_BIND(PrintDetailsButton, Action, action);
}

// --- states, Close and Stop ---

void OnlineSyncDialog::enableControls(bool enable)
{
    // With the fields disabled the user cannot edit the login or PIN away from what
    // SyncNowButton_Action has just copied into the store.
    for (QWidget* control : std::initializer_list<QWidget*> {
             UsernameField_, PasswordField_, CreateAccountButton_, VerifyLoginButton_, ClearOnlineFileButton_,
             SyncEveryDayCheckBox_, SyncTimePopupMenu_, SyncNowButton_, EncryptPasswordField_ })
        control->setEnabled(enable);
    SyncProgressWheel_->setVisible(!enable);
    for (QWidget* control : std::initializer_list<QWidget*> {
             GeneratePINButton_, PINPadButton0_, PINPadButton1_, PINPadButton2_, PINPadButton3_, PINPadButton4_,
             PINPadButton5_, PINPadButton6_, PINPadButton7_, PINPadButton8_, PINPadButton9_, PINPadButtonComma_,
             PINPadButtonBack_, ClearPINButton_ })
        control->setEnabled(enable);
    // The caption doubles as the window's state: MyCloseButton_Action compares it with "Stop" to
    // choose what a click does, so the wording must match there.
    MyCloseButton_->setCaption(enable ? QStringLiteral("Close") : QStringLiteral("Stop"));
    // Undoes the disabling done by a press on Stop, whichever state is being entered.
    MyCloseButton_->setEnabled(true);
}

// If the sync ends 5 s after Stop, the timer is switched off and the remaining 15 s lead to no
// time-out status. If an account request is still out, the timer keeps running for it and just the
// Stop flag is cleared.
void OnlineSyncDialog::endOnlineSync()
{
    enableControls(true);
    // Stop's 20 s were for a sync that has now ended: no time-out follows,
    // unless an account request still waits for its reply.
    if (stopTimeoutArmed_ && !accountRequestOut_)
        SocketTimeoutTimer().setMode(fw::Timer::Off);
    stopTimeoutArmed_ = false;
}

void OnlineSyncDialog::MyCloseButton_Action(fw::PushButton& button)
{
    if (button.caption() == QStringLiteral("Stop")) {
        // One press is enough: a second would start the 20 s again. enableControls makes the
        // button usable once more.
        button.setEnabled(false);
        StopButtonPressed = true;
        StatusText().setText(QStringLiteral("Status: Stopping online synchronization..."));
        stopTimeoutArmed_ = true;
        // If endOnlineSync is not called within 20 s, SocketTimeoutTimer_Action puts the window
        // back into its idle state by itself.
        SocketTimeoutTimer().setMode(fw::Timer::Single);
        return;
    }
    // The settings are copied before saveDataFile so that the file includes them. Nothing is
    // checked here: empty or half-filled fields are stored as they stand, and Sync Now does the
    // checking.
    store::StoreState& s = store::state();
    s.OnlineSyncUsername = UsernameField().text();
    s.OnlineSyncPassword = PasswordField().text();
    s.OnlineEncryptSyncPassword = EncryptPasswordField().text();
    s.OnlineSyncEveryDay = SyncEveryDayCheckBox().value();
    s.OnlineSyncTime = SyncTimePopupMenu().text();
    store::saveDataFile();
    hide();
}

// --- daily sync ---

bool OnlineSyncDialog::SyncEveryDayCheckBox_MouseDown(fw::CheckBox&, int, int)
{
    isSyncEveryDayCheckbox = true;
    return false;
}

void OnlineSyncDialog::SyncEveryDayCheckBox_Action(fw::CheckBox& box)
{
    // The stamp is reset just when startup is over, the box is being switched on and a mouse press
    // came first. A value set by code, such as a stored setting, leaves the stamp alone.
    if (!store::state().StartupComplete || !box.value() || !isSyncEveryDayCheckbox)
        return;
    // Used up here, so one press leads to at most one reset.
    isSyncEveryDayCheckbox = false;
    store::state().LastOnlineSyncTimeStamp = 0;
}

bool OnlineSyncDialog::SyncTimePopupMenu_MouseDown(fw::PopupMenu&, int, int)
{
    isSyncTimePopupMenu = true;
    return false;
}

void OnlineSyncDialog::SyncTimePopupMenu_Change(fw::PopupMenu&)
{
    // As with the check box, a row selected by code or during startup does not touch the stamp; a
    // change that follows a press does, whichever row is chosen.
    if (!store::state().StartupComplete || !isSyncTimePopupMenu)
        return;
    isSyncTimePopupMenu = false;
    store::state().LastOnlineSyncTimeStamp = 0;
}

// --- Sync Now ---

void OnlineSyncDialog::SyncNowButton_Action(fw::PushButton&)
{
    // Checked before anything is changed: on an error the store, the controls and the job queue
    // stay as they were, and the message in the status line is the sole effect.
    const QString error = syncNowError(UsernameField().text(), PasswordField().text(), EncryptPasswordField().text());
    if (!error.isEmpty()) {
        StatusText().setText(error);
        return;
    }
    store::StoreState& s = store::state();
    // Copied before the jobs are queued. Unlike Close, this does not save the data file.
    s.OnlineSyncUsername = UsernameField().text();
    s.OnlineSyncPassword = PasswordField().text();
    s.OnlineEncryptSyncPassword = EncryptPasswordField().text();
    enableControls(false);
    // Must come before the jobs are queued: a Stop left over from the previous sync would keep
    // this one's download from queuing its upload.
    StopButtonPressed = false;
    StatusText().setText(syncStartingStatus());
    store::links().shell->writeMonitorMessage(true, syncQueuedMonitorLine(s.UserNameAccount));
    // From here the window stays in its synchronising state until endOnlineSync, or the time-out
    // that follows Stop, brings it back.
    transfer::addOnlineSyncJobs();
}

// --- key filters ---

bool OnlineSyncDialog::filterKey(const QString& key, fw::TextField* tabTarget)
{
    // Tab moves the focus by hand and then goes through the same test as other keys.
    if (key == QStringLiteral("\t"))
        tabTarget->setFocus(Qt::TabFocusReason);
    // True holds the key back. Keys of the default button are let through along with the permitted
    // characters, so they still work while a text field has the focus.
    return !(onlineSyncKeyPasses(key) || app::pressesTheDefaultButton(key));
}

bool OnlineSyncDialog::UsernameField_KeyDown(fw::TextField&, const QString& key)
{
    // Tab moves back and forth between the two login fields; the PIN field is not part of that
    // cycle.
    return filterKey(key, PasswordField_);
}

bool OnlineSyncDialog::PasswordField_KeyDown(fw::TextField&, const QString& key)
{
    return filterKey(key, UsernameField_);
}

bool OnlineSyncDialog::EncryptPasswordField_KeyDown(fw::TextField&, const QString& key)
{
    // The field is read-only, so the filter matters here chiefly for Tab, which leads back to the
    // user name.
    return filterKey(key, UsernameField_);
}

// --- account requests ---

void OnlineSyncDialog::sendAccountRequest(int operation)
{
    // On an error this returns before HTTPOperation, the flag or the timer is touched, so a
    // request already waiting is not disturbed.
    const QString error = loginFieldsError(UsernameField().text(), PasswordField().text());
    if (!error.isEmpty()) {
        StatusText().setText(error);
        return;
    }
    // The handlers pass the operation as an int; cast back, it selects the first status, the
    // operation name and the script used below.
    const AccountRequest& request = accountRequest(AccountOperation(operation));
    // The form data has to be in place before post, which is given just the address.
    SyncSocket().setFormData(fw::FormPairs { { QStringLiteral("myusername"), UsernameField().text() },
                                             { QStringLiteral("mypassword"), PasswordField().text() } });
    StatusText().setText(QString::fromUtf16(request.firstStatus));
    // Set before the post because SyncSocket_PageReceived is not told which request a reply
    // belongs to and interprets it by this name.
    HTTPOperation = QString::fromUtf16(request.operation);
    const QString address = transfer::onlineSyncScriptAddress(QString::fromUtf16(request.script));
    accountRequestOut_ = true;
    // Without a server nothing goes out, and the time-out says so.
    if (!address.isEmpty())
        SyncSocket().post(address);
    // Single lets the timer fire once, 20 s from now, unless a reply switches it off first.
    SocketTimeoutTimer().setMode(fw::Timer::Single);
}

void OnlineSyncDialog::VerifyLoginButton_Action(fw::PushButton&)
{
    sendAccountRequest(int(AccountOperation::VerifyAccount));
}

void OnlineSyncDialog::CreateAccountButton_Action(fw::PushButton&)
{
    sendAccountRequest(int(AccountOperation::CreateAccount));
}

void OnlineSyncDialog::ClearOnlineFileButton_Action(fw::PushButton&)
{
    // With unusable login fields there is nothing to confirm. sendAccountRequest repeats the
    // check, shows the error and sends nothing, so the user sees the message and not the question.
    if (!loginFieldsError(UsernameField().text(), PasswordField().text()).isEmpty()) {
        sendAccountRequest(int(AccountOperation::ClearOnlineFile));
        return;
    }
    // The online file may be the only other copy of the data: clearing it
    // is asked for first.
    const fw::MessageBoxRequest question {
        QStringLiteral("Clear the online file of this account on the server?\r\rThe next Sync Now stores a new "
                       "online file, encrypted with the 'Encryption PIN' in use then."),
        QStringLiteral("Clear Online File"),
        { QStringLiteral("Cancel"), QStringLiteral("Clear Online File") },
    };
    // The answer is the button's position counted from 0: Cancel is 0 and Clear Online File is 1.
    // Every result other than 1 leaves the online file alone.
    if (fw::askUser(question) != 1)
        return;
    sendAccountRequest(int(AccountOperation::ClearOnlineFile));
}

void OnlineSyncDialog::SyncSocket_PageReceived(fw::HttpSocket&, const QString&, int32_t httpStatus,
                                               const fw::HttpHeaders&, const QString& content)
{
    // A reply ends the wait whatever its HTTP status; accountReplyStatus judges success or
    // failure.
    accountRequestOut_ = false;
    // After Stop the timer is also limiting the running sync, so a reply to an account request
    // must not switch it off.
    if (!stopTimeoutArmed_)
        SocketTimeoutTimer().setMode(fw::Timer::Off);
    // Without a value the status line keeps its present text.
    if (const std::optional<QString> status = accountReplyStatus(HTTPOperation, httpStatus, content))
        StatusText().setText(*status);
}

void OnlineSyncDialog::SocketTimeoutTimer_Action(fw::Timer&)
{
    // The timer fires for both uses alike, so both flags are cleared and neither use is still
    // thought to be waiting.
    accountRequestOut_ = false;
    stopTimeoutArmed_ = false;
    StatusText().setText(QStringLiteral("Status: Timeout on Internet request."));
    SyncSocket().close();
    // After Stop this ends the synchronising state without the job engine. When an account request
    // alone timed out, the controls were enabled already, as such requests do not disable them.
    enableControls(true);
}

// --- unmask buttons ---

void OnlineSyncDialog::toggleUnmask(fw::TextField& field, fw::Timer& timer)
{
    // Shared by the two unmask buttons. Each passes its own field and timer, so password and PIN
    // are shown and masked independently.
    transfer::detail::toggleUnmask(field, timer, /*holdsPrefill=*/false);
}

bool OnlineSyncDialog::DisplayPasswordButton_MouseDown(app::CanvasButtonClass& button, int x, int y)
{
    return button.setButtonDownPict(x, y);
}

void OnlineSyncDialog::DisplayPasswordButton_MouseUp(app::CanvasButtonClass& button, int x, int y)
{
    button.setButtonUpPict(x, y);
}

void OnlineSyncDialog::DisplayPasswordButton_Action(app::CanvasButtonClass&)
{
    toggleUnmask(PasswordField(), DisplayPasswordTimer());
}

void OnlineSyncDialog::DisplayPasswordTimer_Action(fw::Timer&)
{
    displayPWTimerAction();
}

void OnlineSyncDialog::displayPWTimerAction()
{
    // Masking a field that is already masked changes nothing, so this can be called at any time
    // after layout.
    PasswordField().setPassword(true);
}

bool OnlineSyncDialog::DisplayEncryptPasswordButton_MouseDown(app::CanvasButtonClass& button, int x, int y)
{
    return button.setButtonDownPict(x, y);
}

void OnlineSyncDialog::DisplayEncryptPasswordButton_MouseUp(app::CanvasButtonClass& button, int x, int y)
{
    button.setButtonUpPict(x, y);
}

void OnlineSyncDialog::DisplayEncryptPasswordButton_Action(app::CanvasButtonClass&)
{
    toggleUnmask(EncryptPasswordField(), DisplayEncryptPasswordTimer());
}

void OnlineSyncDialog::DisplayEncryptPasswordTimer_Action(fw::Timer&)
{
    displayEncryptedPWTimerAction();
}

void OnlineSyncDialog::displayEncryptedPWTimerAction()
{
    // The same for the PIN, whose timer runs for 60 s.
    EncryptPasswordField().setPassword(true);
}

// --- PIN pad, Generate PIN, Clear PIN, Print Details ---

void OnlineSyncDialog::appendPadKey(QChar key)
{
    // The read-only flag blocks typing but not setText, so the pad can still fill the field.
    // pinPadAppend gets the whole text and the new key, and its result replaces the text.
    EncryptPasswordField().setText(pinPadAppend(EncryptPasswordField().text(), key));
}

// Defines one handler per key by pasting the name into it: QW_PAD_KEY(1, u'1') gives
// PINPadButton1_Action, which appends '1'. The names must match the declarations in the class. The
// back key has its own handler because it appends nothing.
#define QW_PAD_KEY(name, key)                                                                                          \
    void OnlineSyncDialog::PINPadButton##name##_Action(fw::BevelButton&)                                               \
    {                                                                                                                  \
        appendPadKey(QChar(key));                                                                                      \
    }
QW_PAD_KEY(1, u'1')
QW_PAD_KEY(2, u'2')
QW_PAD_KEY(3, u'3')
QW_PAD_KEY(4, u'4')
QW_PAD_KEY(5, u'5')
QW_PAD_KEY(6, u'6')
QW_PAD_KEY(7, u'7')
QW_PAD_KEY(8, u'8')
QW_PAD_KEY(9, u'9')
QW_PAD_KEY(0, u'0')
QW_PAD_KEY(Comma, u',')
#undef QW_PAD_KEY

void OnlineSyncDialog::PINPadButtonBack_Action(fw::BevelButton&)
{
    // Like the other keys, it replaces the whole text with the helper's result.
    EncryptPasswordField().setText(pinPadBack(EncryptPasswordField().text()));
}

void OnlineSyncDialog::GeneratePINButton_Action(fw::PushButton&)
{
    // Replaces whatever PIN is in the field without asking. The new one reaches the store with the
    // next Sync Now or Close.
    EncryptPasswordField().setText(generateEncryptionPIN(fw::rng()));
}

void OnlineSyncDialog::ClearPINButton_Action(fw::PushButton&)
{
    // Empties just the field. The stored PIN stays until Close copies the empty text over it.
    EncryptPasswordField().setText(QString());
}

void OnlineSyncDialog::PrintDetailsButton_Action(fw::PushButton&)
{
    // There may be no print dialog, or it may return no page; in both cases nothing is printed and
    // no message appears.
    const auto& dialog = fw::platform().printDialog;
    std::unique_ptr<fw::PrintSurface> page = dialog ? dialog->openPrinter() : nullptr;
    if (!page)
        return;
    page->setTextFont(QStringLiteral("Arial"));
    page->setTextSize(14);
    // Read once for both the time and the date, so a printout made around midnight cannot combine
    // the time of one day with the date of the next.
    const fw::Date moment = fw::now();
    // Uses the fields and not the store, so unsaved edits are included. The login password and PIN
    // are passed as readable text even while they are masked on screen.
    page->drawText(onlineSyncPrintout(QString::fromUtf8(config::setting("program.edition")), printoutTime(moment),
                                      printoutDate(moment), UsernameField().text(), PasswordField().text(),
                                      EncryptPasswordField().text()),
                   30, 30);
    // Releasing the page sends it to the printer.
}

OnlineSyncDialog& onlineSyncDialogInstance()
{
    return fw::instance<OnlineSyncDialog>();
}

} // namespace onlinesync
