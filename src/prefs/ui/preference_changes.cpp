// What the user does in the preferences window: check boxes and radio
// buttons change their setting at once, the number fields filter their keys
// and are taken over by the Close button, and the help line explains the
// control under the pointer.
#include "framework/ui/builders.h"
#include "prefs/ui/preferences_dialog.h"

#include <QHash>

#include "app/ui/app_state.h"
#include "app/ui/utilities.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "mainwindow/ui/main_window.h"
#include "store/data_text_writer.h"
#include "store/error_reporter.h"
#include "store/store_state.h"
#include "transfer/transfer_state.h"

namespace prefs {

namespace t = fw::text;

namespace {

const char kDigits[] = "0123456789";
const char kAccountCharacters[] = "abcdefghijklmnopqrstuvwxyz01234567890 ";

// The key's text is one of the accepted characters, letter case ignored.
bool isAmong(const QString& key, const char* accepted)
{
    return !key.isEmpty() && t::inStr(QString::fromLatin1(accepted), key) > 0;
}

// Tab, Return and Enter type nothing into a field: they move the focus or
// press the default button (Close), so the number filters pass them on.
bool movesOn(const QString& key)
{
    return key == QLatin1String("\t") || app::pressesTheDefaultButton(key);
}

const QHash<QString, QString>& helpTexts()
{
    // clang-format off
    static const QHash<QString, QString> texts = {
        { "UserAccountPopupMenu", "Select the name of the user to delete (enabled for 'Default' user only)." },
        { "AddUserAccountButton",
          "Add the user whose name is entered in the textbox (enabled for 'Default' user only)." },
        { "UserAccountField",
          "The name of the new user to add (enabled for 'Default' user only). Initial password is the same as the "
          "username, and is case sensitive." },
        { "DeleteUserAccountButton", "Delete the user selected in the popup menu (enabled for 'Default' user only)." },
        { "SkinMenu", "Allows you to select from a range of backdrops (skins) for the main window." },
        { "MaskPasswordsCheckBox", "Replaces any passwords displayed on the main window with asterixes." },
        { "AutoSyncCheckBox",
          "Automatically synchronizes your service data between the portable and desktop versions of Quendrel." },
        { "PrefCloseButton", "Save your settings and close this window." },
        { "AutoLockTimeField",
          "The time from the last activity before the automatic lock is activated (use '0' to disable the "
          "auto-lock). The clipboard is also cleared." },
        { "PasswordSizeField",
          "Sets the length of the generated password. Passwords can be from 1-1000 characters in length." },
        { "HexadecimalRadioButton",
          "Characters from 0-9 and A-F are included in the generated password. Encryption keys up to 1000 "
          "hexadecimal characters (4000 bits) long can be generated." },
        { "AlphanumericRadioButton", "Characters from a-z, A-Z and 0-9 are included in the generated password." },
        { "NumericRadioButton", "Characters from 0-9 are included in the generated password." },
        { "CopyToClipboardRadioButton",
          "The username/password is copied into the clipboard, ready for you to paste into your web browser." },
        { "DragAndDropRadioButton", "The username/password can be dragged directly into your web browser." },
        { "TimedPasteRadioButton",
          "The username/password is pasted after the selected delay time into the position you select in your Web "
          "browser." },
        { "TimedPasteField",
          "Sets the time delay before the automatic paste occurs. Set the cursor for the paste first and a '0' delay "
          "time can be used." },
        { "AutoEnterKeyPressCheckBox",
          "If there is an Auto-Tab (' # ') at the end of the username text, the password is included in the "
          "multiple paste and the Enter/Return key pressed automatically." },
        { "GetNewsOnLaunchCheckBox",
          "Automatically get the latest news about Quendrel software updates, etc. from the Internet on launch." },
        { "ButtonStyleMenu", "Allows you to select a button style for the main window." },
        { "TransparencySlider", "Set the level of transparency of the global floating window." },
    };
    // clang-format on
    return texts;
}

} // namespace

QString PreferencesDialog::helpSentence(const QString& controlName)
{
    return helpTexts().value(controlName);
}

// --- Closing ---

QString PreferencesDialog::refusalOfFields()
{
    const int32_t seconds = fw::toInt32(fw::val(AutoLockTimeField().text()));
    if ((seconds < 20 || seconds > 1800) && seconds != 0)
        return QStringLiteral("The minimum auto-lock time is 20 seconds, and the maximum is 1800 seconds "
                              "(30 minutes). Enter '0' to disable the auto-lock.");
    // A size the generator cannot make (an empty field reads 0) is refused
    // like the auto-lock time, before anything is stored.
    const int32_t size = fw::valInt32(PasswordSizeField().text());
    if (size < 1 || size > 1000)
        return QStringLiteral("The generated password size can be from 1 to 1000 characters. Enter the size of "
                              "the passwords to generate.");
    return QString();
}

void PreferencesDialog::PrefCloseButton_Action(fw::PushButton&)
{
    const QString refusal = refusalOfFields();
    if (!refusal.isEmpty()) {
        store::reportError(refusal);
        return;
    }
    const double autoLockSeconds = fw::val(AutoLockTimeField().text());
    const int32_t size = fw::valInt32(PasswordSizeField().text());
    store::StoreState& s = store::state();
    s.AutoLockTime = autoLockSeconds * 1000.0;
    s.PasswordSize = size;
    s.TimedPasteTime = fw::valInt32(TimedPasteField().text());
    s.ButtonStyle = ButtonStyleMenu().text();
    store::saveDataFile();
    UserAccountField().setText(QString());
    transfer::state().isModalDialogOpen = false;
    hide();
}

bool PreferencesDialog::onCancelClose(bool appQuitting)
{
    // A quit has stored the fields already (onSettleEditsForQuit).
    if (appQuitting)
        return false;
    PrefCloseButton_Action(PrefCloseButton());
    return isVisible();
}

bool PreferencesDialog::onSettleEditsForQuit(bool mayAsk)
{
    if (!isVisible())
        return true;
    // Without leave to tell the user what is wrong, the window stays as it
    // is, and so does the program.
    if (!mayAsk && !refusalOfFields().isEmpty())
        return false;
    PrefCloseButton_Action(PrefCloseButton());
    return !isVisible();
}

// --- Check boxes ---

void PreferencesDialog::MaskPasswordsCheckBox_Action(fw::CheckBox& c)
{
    store::state().MaskPasswords = c.value();
    // The password shown on the main window follows at once.
    mainwindow::mainWindowInstance().changeServiceLabels();
}

void PreferencesDialog::AutoSyncCheckBox_Action(fw::CheckBox& c)
{
    store::state().AutoSyncToDesktop = c.value();
}

void PreferencesDialog::AutoEnterKeyPressCheckBox_Action(fw::CheckBox& c)
{
    store::state().AutoEnterKeyPress = c.value();
}

void PreferencesDialog::GetNewsOnLaunchCheckBox_Action(fw::CheckBox& c)
{
    store::state().GetNewsOnLaunch = c.value();
}

// --- Radio buttons ---

void PreferencesDialog::HexadecimalRadioButton_Action(fw::RadioButton&)
{
    store::state().PasswordGeneratorType = QStringLiteral("Hexadecimal");
}

void PreferencesDialog::AlphanumericRadioButton_Action(fw::RadioButton&)
{
    // Readers compare the word ignoring case, so this and the defaults'
    // "Alphanumeric" name one type.
    store::state().PasswordGeneratorType = QStringLiteral("AlphaNumeric");
}

void PreferencesDialog::NumericRadioButton_Action(fw::RadioButton&)
{
    store::state().PasswordGeneratorType = QStringLiteral("Numeric");
}

void PreferencesDialog::CopyToClipboardRadioButton_Action(fw::RadioButton&)
{
    store::state().UsernamePasswordTransferType = QStringLiteral("CopyToClipboard");
}

void PreferencesDialog::DragAndDropRadioButton_Action(fw::RadioButton&)
{
    store::state().UsernamePasswordTransferType = QStringLiteral("DragAndDrop");
}

void PreferencesDialog::TimedPasteRadioButton_Action(fw::RadioButton&)
{
    store::state().UsernamePasswordTransferType = QStringLiteral("TimedPaste");
}

// --- Key filters: true refuses the key ---

bool PreferencesDialog::AutoLockTimeField_KeyDown(fw::TextField&, const QString& key)
{
    return !(isAmong(key, kDigits) || itsAControlKey(key) || movesOn(key));
}

bool PreferencesDialog::UserAccountField_KeyDown(fw::TextField&, const QString& key)
{
    return !(isAmong(key, kAccountCharacters) || itsAControlKey(key) || movesOn(key));
}

bool PreferencesDialog::PasswordSizeField_KeyDown(fw::TextField&, const QString& key)
{
    // Digits only: a value is changed by selecting it and typing over it.
    return !(isAmong(key, kDigits) || movesOn(key));
}

bool PreferencesDialog::TimedPasteField_KeyDown(fw::TextField&, const QString& key)
{
    return !(isAmong(key, kDigits) || movesOn(key));
}

// --- Help line ---

void PreferencesDialog::helpPrefsEnterText(const QString& text, bool enabled)
{
    HelpText().setText(text);
    const app::ShellState& shell = app::state();
    HelpText().setTextColor(enabled ? shell.HelpTextColor : shell.HelpTextAlertColor);
}

void PreferencesDialog::helpPrefsExitText()
{
    HelpText().setText(QString());
}

#define QW_PREF_HELP(Name, Type)                                                                                       \
    FW_HOVER_HELP(PreferencesDialog, Name, Type, helpPrefsEnterText, helpPrefsExitText,                                \
                  helpSentence(QStringLiteral(#Name)))

QW_PREF_HELP(UserAccountPopupMenu, fw::PopupMenu)
QW_PREF_HELP(AddUserAccountButton, fw::BevelButton)
QW_PREF_HELP(UserAccountField, fw::TextField)
QW_PREF_HELP(DeleteUserAccountButton, fw::BevelButton)
QW_PREF_HELP(SkinMenu, fw::PopupMenu)
QW_PREF_HELP(MaskPasswordsCheckBox, fw::CheckBox)
QW_PREF_HELP(AutoSyncCheckBox, fw::CheckBox)
QW_PREF_HELP(PrefCloseButton, fw::PushButton)
QW_PREF_HELP(AutoLockTimeField, fw::TextField)
QW_PREF_HELP(PasswordSizeField, fw::TextField)
QW_PREF_HELP(HexadecimalRadioButton, fw::RadioButton)
QW_PREF_HELP(AlphanumericRadioButton, fw::RadioButton)
QW_PREF_HELP(NumericRadioButton, fw::RadioButton)
QW_PREF_HELP(CopyToClipboardRadioButton, fw::RadioButton)
QW_PREF_HELP(DragAndDropRadioButton, fw::RadioButton)
QW_PREF_HELP(TimedPasteRadioButton, fw::RadioButton)
QW_PREF_HELP(TimedPasteField, fw::TextField)
QW_PREF_HELP(AutoEnterKeyPressCheckBox, fw::CheckBox)
QW_PREF_HELP(GetNewsOnLaunchCheckBox, fw::CheckBox)
QW_PREF_HELP(ButtonStyleMenu, fw::PopupMenu)
QW_PREF_HELP(TransparencySlider, fw::Slider)
#undef QW_PREF_HELP

} // namespace prefs
