// The help line and the key filters of the service editor.
#include <QCursor>

#include "app/ui/app_state.h"
#include "editor/password_generator.h"
#include "editor/ui/add_service_dialog.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "framework/ui/builders.h"
#include "store/store_state.h"

namespace editor {

namespace t = fw::text;

namespace {

const char16_t kCategorySentence[] =
    u"Type in a new category name here (ie. into this groupbox), or select an existing category for "
    u"the service from this menu.";

// A title menu's row without its closing colon.
QString titleOf(const fw::PopupMenu& menu)
{
    const QString row = menu.text();
    return t::left(row, t::len(row) - 1);
}

QString generatorSentence()
{
    const store::StoreState& s = store::state();
    const QString size = fw::format(effectivePasswordSize(s.PasswordSize), u"#");
    QString kind = QStringLiteral("hexadecimal");
    if (t::eq(s.PasswordGeneratorType, u"Alphanumeric"))
        kind = QStringLiteral("alphanumeric");
    else if (t::eq(s.PasswordGeneratorType, u"Numeric"))
        kind = QStringLiteral("numeric");
    return QStringLiteral("Generate a ") + size + QStringLiteral(" character random ") + kind
           + QStringLiteral(" password for the service. Right-Click this button to select alternative "
                            "password types and sizes.");
}

} // namespace

void AddServiceDialog::helpEnterText(const QString& text, bool enabled)
{
    if (!ForeMost)
        return;
    limitToldFor_ = nullptr;
    HelpText().setText(text);
    HelpText().setTextColor(enabled ? app::state().HelpTextColor : app::state().HelpTextAlertColor);
}

void AddServiceDialog::helpExitText()
{
    // Leaving a control for a blank part of the window keeps the word on a
    // cut: it is still true of the field.
    if (!limitToldFor_)
        HelpText().setText(QString());
}

void AddServiceDialog::helpEnterControl(const QWidget& control)
{
    // The word on a cut gives way to the sentence of another control the
    // user moved onto; not to the field it speaks of (the pointer's return
    // to the field a drop filled may be handled after the drop), nor to a
    // control that came under a pointer that stood still (the window
    // opened under it).
    if (limitToldFor_ && (&control == limitToldFor_ || QCursor::pos() == limitToldAt_))
        return;
    helpEnterText(helpSentence(&control), control.isEnabled());
}

void AddServiceDialog::clearHelpLine()
{
    HelpText().setText(QString());
    limitToldFor_ = nullptr;
}

QString AddServiceDialog::helpSentence(const QWidget* c) const
{
    if (c == ServiceNameField_)
        return QStringLiteral("Enter the name of the service.");
    if (c == ServiceCategoryComboBox_ || c == CategoryMSBSubComboBox_ || c == CategoryLSBSubComboBox_)
        return QString::fromUtf16(kCategorySentence);
    if (c == UsernameField_)
        return QStringLiteral("Enter the '") + titleOf(UsernameTypeMenu())
               + QStringLiteral("' for the service. To auto-fill Web forms, put ' # ' between text entries "
                                "here to auto-paste them in order in 'Timed Paste' mode (set in "
                                "preferences), with ' #' at end to include '")
               + titleOf(PasswordTypeMenu()) + QStringLiteral("'. See user manual for details.");
    if (c == PasswordField_)
        return QStringLiteral("Enter the '") + titleOf(PasswordTypeMenu()) + QStringLiteral("' for the service.");
    if (c == WebAddressField_)
        return QStringLiteral("Enter the web or FTP address for the service.");
    if (c == NotesField_) {
        if (TextclipCheckBox().value())
            return QStringLiteral(
                "Enter the text to be copied to the clipboard (or pasted in) when the 'Textclip' button "
                "action is performed (this button replaces the 'Web Address' button when a textclip is "
                "selected).");
        return QStringLiteral("Enter any additional notes which are to be included with the service "
                              "information. This area is used to enter a textclip, if the 'Textclip' "
                              "checkbox above is checked.");
    }
    if (c == CancelButton_)
        return QStringLiteral("Close this window without saving any changes.");
    if (c == SaveButton_) {
        if (t::eq(SaveButton().caption(), u"Update"))
            return QStringLiteral("Update the information for the service, and close this window.");
        return QStringLiteral("Save the information for the service. Hold down the 'Ctrl' key to save the "
                              "service and then clear this dialog, ready for a new entry.");
    }
    if (c == UsernameTypeMenu_)
        return QStringLiteral("Select the 'Username' title of the service.");
    if (c == PasswordTypeMenu_)
        return QStringLiteral("Select the 'Password' title of the service.");
    if (c == DisplayPasswordButton_)
        return QStringLiteral("Unmask the password for 15 seconds.");
    if (c == GenerateRandomButton_)
        return generatorSentence();
    if (c == TextclipCheckBox_)
        return QStringLiteral("Mark this service as a 'Textclip' - textclips allow easy storage and pasting of "
                              "snippets of text for construction of standardized emails, text documents, etc.");
    return QString();
}

// Each explained control shows its sentence while the mouse is on it.
#define QUENDREL_EDITOR_HELP(Control, Type)                                                                            \
    void AddServiceDialog::Control##_MouseEnter(Type& c)                                                               \
    {                                                                                                                  \
        helpEnterControl(c);                                                                                           \
    }                                                                                                                  \
    void AddServiceDialog::Control##_MouseExit(Type&)                                                                  \
    {                                                                                                                  \
        helpExitText();                                                                                                \
    }

QUENDREL_EDITOR_HELP(ServiceNameField, fw::TextField)
QUENDREL_EDITOR_HELP(ServiceCategoryComboBox, fw::ComboBox)
QUENDREL_EDITOR_HELP(UsernameField, fw::TextField)
QUENDREL_EDITOR_HELP(PasswordField, fw::TextField)
QUENDREL_EDITOR_HELP(WebAddressField, fw::TextField)
QUENDREL_EDITOR_HELP(NotesField, fw::TextArea)
QUENDREL_EDITOR_HELP(CancelButton, fw::PushButton)
QUENDREL_EDITOR_HELP(SaveButton, fw::PushButton)
QUENDREL_EDITOR_HELP(UsernameTypeMenu, fw::PopupMenu)
QUENDREL_EDITOR_HELP(PasswordTypeMenu, fw::PopupMenu)
QUENDREL_EDITOR_HELP(DisplayPasswordButton, CanvasButtonClass)
QUENDREL_EDITOR_HELP(GenerateRandomButton, CanvasButtonClass)
QUENDREL_EDITOR_HELP(CategoryMSBSubComboBox, fw::ComboBox)
QUENDREL_EDITOR_HELP(CategoryLSBSubComboBox, fw::ComboBox)
QUENDREL_EDITOR_HELP(TextclipCheckBox, fw::CheckBox)

#undef QUENDREL_EDITOR_HELP

bool AddServiceDialog::ServiceNameField_KeyDown(fw::TextField&, const QString& key)
{
    return key == u"_";
}

bool AddServiceDialog::NotesField_KeyDown(fw::TextArea&, const QString& key)
{
    return key == u"<" || key == u">";
}

} // namespace editor
