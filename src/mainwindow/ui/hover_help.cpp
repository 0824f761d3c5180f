// The help line: each control's sentence while the pointer is over it.
#include "framework/platform.h"
#include "framework/ui/builders.h"
#include "framework/ui/input/keyboard.h"
#include "mainwindow/maker_addresses.h"
#include "mainwindow/ui/guard.h"
#include "mainwindow/ui/links.h"
#include "mainwindow/ui/main_window.h"

namespace mainwindow {

namespace help {

// These constants are local to this file, and the help line shows them unchanged. A longer
// sentence has to be checked against the fixed 350 by 56 box that CreateControls0 gives HelpText_,
// because the label does not grow with its text.
const QString kNotes =
    QStringLiteral("Displays notes included with the selected service information. Any text from the notes can be "
                   "highlighted and copied to the clipboard.");
const QString kServiceMenu = QStringLiteral("Allows you to select the service you need information on.");
const QString kCategory = QStringLiteral(
    "Show services in the selected category. Selecting 'All' shows all services. Hold down the 'Ctrl' key "
    "to keep the existing service type when changing categories.");
const QString kLogo =
    QStringLiteral("Displays the Brindlecote home page (containing more information on Quendrel as well as our other "
                   "products) in your Web browser.");
const QString kExpand = QStringLiteral(
    "Minimizes and maximizes the main window. The minimum size takes up very little screen area and floats "
    "above all other windows.");
const QString kLock = QStringLiteral(
    "Hides the main window instantly to protect your data from view. You then need to re-enter your master "
    "password to continue.");
const QString kAdd = QStringLiteral("Add a new service.");
// Chosen by RemoveButton_MouseEnter when Ctrl and Shift are both down; kRemove is the sentence in
// every other case.
const QString kRemoveFlush = QStringLiteral(
    "Flush all services cached in the hidden 'Deleted' category (this special caching is needed to ensure "
    "proper service deletion during multi-user sync).");
const QString kRemove =
    QStringLiteral("Remove the service selected in the popup menu (hold down 'Ctrl-Shift' for advanced help).");
const QString kEdit = QStringLiteral("Edit the service selected in the popup menu.");
const QString kMasterPassword = QStringLiteral(
    "Displays the 'Master Password Preferences' dialog, so you can change your master password and clues "
    "for the master password recovery system.");
const QString kWeb = QStringLiteral(
    "Makes your Web browser go to the 'Web Address' set for this service. Hold 'Ctrl' key (or 'Shift' key) "
    "down to copy it to the clipboard instead.");
// The 15 seconds repeat the 15000 ms period given to DisplayPasswordTimer in CreateControls0, so
// the two have to be changed together.
const QString kUnmask =
    QStringLiteral("Unmask the password for 15 seconds. Pressing the button again before this timeout masks it "
                   "immediately.");
// The field accepts 8 characters and a leading '%' counts as one of them, which leaves seven for
// the text to find. The example '%foru' uses five.
const QString kSearch =
    QStringLiteral("Enter the first characters of a service name to filter the results. Start with '%' to display all "
                   "service names containing the text eg. '%foru' finds 'Yo forums'. Double-click clears it.");
const QString kSubCategory =
    QStringLiteral("Select a service sub-category. Sub-categories allow you to organize and locate services more "
                   "effectively.");
const QString kSortBy = QStringLiteral(
    "Sort the displayed services. For example, this allows you to have recently used services shown at the "
    "top of the list.");
const QString kServiceTypeArrow = QStringLiteral(
    "Show all services, or only a particular type of service in the selected category. For example, choose "
    "'Show Textclips' when constructing a standardized email.");
const QString kServiceTypeCanvas =
    QStringLiteral("Show only one service type in the selected category. For example, choose 'Show Textclips' when "
                   "constructing a standardized email.");
const QString kOrganize = QStringLiteral("Organize services by category and subcategory.");
const QString kDropBox = QStringLiteral(
    "To add a new service, drag a web address (URL) from a web browser onto this dropbox, or right-click "
    "this dropbox and select 'Paste URL'.");

} // namespace help

// Writes one sentence to the help line and colours it by the control's state. While ForeMost is
// false it changes nothing, so the line keeps the text it had.
void MainWindow::helpEnterText(const QString& text, bool enabled)
{
    // The return inside leaves only the lambda, not helpEnterText itself.
    guardedBody("11", [&] {
        if (!ForeMost)
            return;
        HelpText().setText(text);
        // The shell is dereferenced without a test, so links().shell has to be installed before
        // the pointer can reach a control.
        ShellServices& shell = *links().shell;
        // The colour is chosen again on each entry, so the alert colour of a disabled control does
        // not carry over to the next enabled one.
        HelpText().setTextColor(enabled ? shell.helpTextColor() : shell.helpTextAlertColor());
    });
}

// Unlike helpEnterText this does not look at ForeMost: a sentence shown earlier is removed even if
// ForeMost has become false since. The colour stays as it was, which does not show on an empty
// line.
void MainWindow::helpExitText()
{
    HelpText().setText(QString());
}

// MouseEnter shows the control's sentence, MouseExit empties the line.
#define QW_HOVER(control, Kind, sentence)                                                                              \
    FW_HOVER_HELP(MainWindow, control, Kind, helpEnterText, helpExitText, sentence)

// Each row supplies the MouseEnter and MouseExit handlers that CreateControls0 or CreateControls1
// binds for that control. A pop-up's arrow and its small canvas are separate controls, so both
// need a row, or the line would stay empty over one half. RemoveButton and Canvas1 are written out
// below because they do more than show one fixed sentence.
QW_HOVER(NotesField, fw::TextArea, help::kNotes)
QW_HOVER(ServiceMenu, fw::PopupMenu, help::kServiceMenu)
QW_HOVER(CategoryPopupMenu, fw::PopupMenu, help::kCategory)
QW_HOVER(ExpandButton, CanvasButtonClass, help::kExpand)
QW_HOVER(LockButton, CanvasButtonClass, help::kLock)
QW_HOVER(AddButton, CanvasButtonClass, help::kAdd)
QW_HOVER(EditButton, CanvasButtonClass, help::kEdit)
QW_HOVER(MasterPasswordButton, CanvasButtonClass, help::kMasterPassword)
QW_HOVER(WebButton, CanvasButtonClass, help::kWeb)
QW_HOVER(UnmaskButton, CanvasButtonClass, help::kUnmask)
QW_HOVER(SearchEditField, fw::TextField, help::kSearch)
QW_HOVER(SubCategoryPopupArrow, fw::PopupArrow, help::kSubCategory)
QW_HOVER(SubCategoryPopupCanvas, fw::Canvas, help::kSubCategory)
QW_HOVER(SortByPopupArrow, fw::PopupArrow, help::kSortBy)
QW_HOVER(SortByPopupCanvas, fw::Canvas, help::kSortBy)
QW_HOVER(ServiceTypePopupArrow, fw::PopupArrow, help::kServiceTypeArrow)
QW_HOVER(ServiceTypePopupCanvas, fw::Canvas, help::kServiceTypeCanvas)
QW_HOVER(OrganizeServiceButton, CanvasButtonClass, help::kOrganize)
QW_HOVER(DropCanvas, fw::Canvas, help::kDropBox)
#undef QW_HOVER

// The handover buttons' sentences depend on the handover method and come
// with their feature; leaving them empties the line as for the others.
void MainWindow::UsernameClipBButton_MouseExit(CanvasButtonClass&)
{
    helpExitText();
}
void MainWindow::PasswordClipBButton_MouseExit(CanvasButtonClass&)
{
    helpExitText();
}
void MainWindow::TextclipButton_MouseExit(CanvasButtonClass&)
{
    helpExitText();
}

// Written by hand because the sentence depends on the keyboard as well as on the button.
void MainWindow::RemoveButton_MouseEnter(CanvasButtonClass& b)
{
    // The keys as they are when the pointer enters.
    const auto& keyboard = fw::platform().keyboard;
    // Without a keyboard object the test stops at the first term and the plain sentence is used.
    // Ctrl alone also gives kRemove; only Ctrl with Shift gives kRemoveFlush. Pressing the keys
    // while the pointer is already inside does not change the line until it enters again.
    const bool flush = keyboard && keyboard->control() && keyboard->shift();
    helpEnterText(flush ? help::kRemoveFlush : help::kRemove, b.isEnabled());
}

void MainWindow::RemoveButton_MouseExit(CanvasButtonClass&)
{
    helpExitText();
}

// Makes the logo behave like a link: the pointer changes along with the help line.
void MainWindow::Canvas1_MouseEnter(fw::Canvas& c)
{
    // The cursor is set on the window and not on the canvas, so it would stay a link cursor
    // everywhere if Canvas1_MouseExit did not put the arrow back. It changes even when
    // helpEnterText shows nothing because ForeMost is false.
    setCursor(links().shell->linkCursor());
    helpEnterText(help::kLogo, c.isEnabled());
}

void MainWindow::Canvas1_MouseExit(fw::Canvas&)
{
    setCursor(Qt::ArrowCursor);
    helpExitText();
}

bool MainWindow::Canvas1_MouseDown(fw::Canvas&, int32_t, int32_t)
{
    // The manual's folder is passed along because maker::homePage works out the address from it.
    // userManualFolder asks the shell for it, so this too needs links().shell installed.
    openAddress(maker::homePage(userManualFolder()));
    return false;
}

} // namespace mainwindow
