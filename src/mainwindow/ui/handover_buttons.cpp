// The main window's handover and web buttons and the copy, clipboard and
// timed-paste methods that they (and the floater window's twins) call.
#include "framework/text/text.h"
#include "mainwindow/ui/guard.h"
#include "mainwindow/ui/handover.h"
#include "mainwindow/ui/links.h"
#include "mainwindow/ui/main_window.h"
#include "store/store_state.h"

namespace mainwindow {

namespace {

// A title label's text without its colon.
QString titleOf(const fw::Label& label)
{
    // Drops the last character whatever it is: "Username:" gives "Username". A title label without
    // a closing colon would lose a letter.
    const QString text = label.text();
    return fw::text::left(text, fw::text::len(text) - 1);
}

// Method and delay are read from the store at each mouse entry, so a changed setting shows at the
// next hover. The button's enabled state goes along with the sentence.
void hover(MainWindow& mw, CanvasButtonClass& button, PasteField field, const QString& title)
{
    const store::StoreState& s = store::state();
    mw.helpEnterText(handoverHoverText(field, s.UsernamePasswordTransferType, title, s.TimedPasteTime),
                     button.isEnabled());
}

} // namespace

// --- Copy operations ---

void MainWindow::usernameClipBButtonAction()
{
    // The guard ends an exception here, so actOnHandoverButton() still gets to reset the idle lock
    // after a failed copy.
    guardedBody("MainWindow.usernameClipBButtonAction", [] { copyChosenServiceField(PasteField::Username); });
}

void MainWindow::passwordClipBButtonAction()
{
    guardedBody("MainWindow.passwordClipBButtonAction", [] { copyChosenServiceField(PasteField::Password); });
}

void MainWindow::textclipClipBButtonAction()
{
    guardedBody("MainWindow.textclipClipBButtonAction", [] { copyChosenServiceField(PasteField::Textclip); });
}

void MainWindow::URLClipBButton()
{
    // Copies the first user-name field, as the user-name button does, but passes false so that no
    // use is recorded.
    guardedBody("MainWindow.URLClipBButton", [] { copyChosenServiceField(PasteField::Username, false); });
}

void MainWindow::clearClipboard()
{
    guardedBody("7", [] { clearProgramClipboard(); });
}

QString MainWindow::getFirstUsernameField(const QString& username)
{
    return firstUsernameField(username);
}

// --- Timed paste ---

void MainWindow::setupUsernameTimedPasteAction()
{
    // Prepares the paste without starting it: actOnHandoverButton() arms PasteTimer afterwards,
    // and does so when a service is chosen.
    guardedBody("MainWindow.setupUsernameTimedPasteAction", [] { prepareTimedPaste(PasteField::Username); });
}

void MainWindow::setupPasswordTimedPasteAction()
{
    guardedBody("MainWindow.setupPasswordTimedPasteAction", [] { prepareTimedPaste(PasteField::Password); });
}

void MainWindow::setupTextclipTimedPasteAction()
{
    guardedBody("MainWindow.setupTextclipTimedPasteAction", [] { prepareTimedPaste(PasteField::Textclip); });
}

// First stage of a timed paste: runs when the delay set in actOnHandoverButton() has passed, and
// splits the prepared text into chunks.
void MainWindow::PasteTimer_Action(fw::Timer&)
{
    setupPacedArray();
}

void MainWindow::setupPacedArray()
{
    splitTimedPaste();
}

// Second stage: each tick asks for one more chunk to be posted, so the text goes out in steps
// rather than at once.
void MainWindow::PacedPasteTimer_Action(fw::Timer&)
{
    postNextPasteChunk();
}

// --- The three handover buttons ---

bool MainWindow::UsernameClipBButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y)
{
    // The result has to be passed on: false tells the button that a drag has taken over the press.
    return pressHandoverButton(PasteField::Username, b, x, y);
}

bool MainWindow::PasswordClipBButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y)
{
    return pressHandoverButton(PasteField::Password, b, x, y);
}

bool MainWindow::TextclipButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y)
{
    return pressHandoverButton(PasteField::Textclip, b, x, y);
}

void MainWindow::UsernameClipBButton_Action(CanvasButtonClass&)
{
    // The origin matters when the stored delay is 0: from this window the user name then waits 50
    // ms, from the floater 10 ms.
    actOnHandoverButton(PasteField::Username, HandoverOrigin::MainWindow);
}

void MainWindow::PasswordClipBButton_Action(CanvasButtonClass&)
{
    actOnHandoverButton(PasteField::Password, HandoverOrigin::MainWindow);
}

void MainWindow::TextclipButton_Action(CanvasButtonClass&)
{
    actOnHandoverButton(PasteField::Textclip, HandoverOrigin::MainWindow);
}

void MainWindow::UsernameClipBButton_MouseEnter(CanvasButtonClass& b)
{
    hover(*this, b, PasteField::Username, titleOf(UsernameTitleText()));
}

void MainWindow::PasswordClipBButton_MouseEnter(CanvasButtonClass& b)
{
    hover(*this, b, PasteField::Password, titleOf(PasswordTitleText()));
}

void MainWindow::TextclipButton_MouseEnter(CanvasButtonClass& b)
{
    // No label is read here, since the hover sentence uses the fixed word "Textclip" for this
    // field.
    hover(*this, b, PasteField::Textclip, QStringLiteral("Textclip"));
}

// --- The web button ---

void MainWindow::webButtonAction()
{
    // Does not touch the idle lock itself; WebButton_Action() resets it after the call, and the
    // guard makes sure that step is reached even when opening the address throws.
    guardedBody("19", [] { openChosenServiceAddress(); });
}

void MainWindow::WebButton_Action(CanvasButtonClass&)
{
    webButtonAction();
    links().shell->resetAutoLockTimer();
}

} // namespace mainwindow
