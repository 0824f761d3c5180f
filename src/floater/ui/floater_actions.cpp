// The floater's commands: the handover buttons (through the main window's
// one implementation of copy, drag and timed paste), the web, lock and
// expand buttons, the move-follow, the drop box, the transparency while the
// pointer is outside, and the two menu items it handles itself.
#include <QPoint>

#include "app/ui/app_state.h"
#include "app/ui/utilities.h"
#include "floater/ui/floater_window.h"
#include "framework/platform.h"
#include "framework/system/popup_chooser.h"
#include "framework/text/text.h"
#include "framework/ui/input/clipboard.h"
#include "framework/ui/input/keyboard.h"
#include "framework/ui/url_opener.h"
#include "mainwindow/service_list_state.h"
#include "mainwindow/ui/handover.h"
#include "mainwindow/ui/links.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/timed_paste.h"
#include "store/data_text_writer.h"
#include "store/store_state.h"

namespace floater {

namespace t = fw::text;
using mainwindow::PasteField;

namespace {

const QString kPasteItem = QStringLiteral("Paste URL or Textclip");

void resetAutoLock()
{
    mainwindow::links().shell->resetAutoLockTimer();
}

// A title label's text without its colon.
QString titleOf(const fw::Label& label)
{
    const QString text = label.text();
    return t::left(text, t::len(text) - 1);
}

// The hover sentence for the current method and delay, set only when it
// differs from the tag the button has.
void showHandoverHelp(CanvasButtonClass& button, PasteField field, const QString& title)
{
    const store::StoreState& s = store::state();
    const QString help = mainwindow::handoverHoverText(field, s.UsernamePasswordTransferType, title, s.TimedPasteTime);
    if (help != button.helpTag())
        button.setHelpTag(help);
}

// A drop or a paste on the floater's drop box: the editor opens over the
// main window, and the floater comes back when it closes.
void addFromFloaterDropBox(const QString& text)
{
    mainwindow::ServiceListState& ls = mainwindow::listState();
    ls.EditorFromDropBox = true;
    ls.DropBoxOnFloater = true;
    resetAutoLock();
    app::bringQNProcessToFront();
    mainwindow::mainWindowInstance().doAddButtonAction(text, true);
}

} // namespace

// --- Handover buttons ---

bool FloaterWindow::PasswordClipBButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y)
{
    return mainwindow::pressHandoverButton(PasteField::Password, b, x, y);
}

bool FloaterWindow::UsernameClipBButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y)
{
    return mainwindow::pressHandoverButton(PasteField::Username, b, x, y);
}

bool FloaterWindow::TextclipButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y)
{
    return mainwindow::pressHandoverButton(PasteField::Textclip, b, x, y);
}

void FloaterWindow::PasswordClipBButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y)
{
    b.setButtonUpPict(x, y);
}

void FloaterWindow::UsernameClipBButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y)
{
    b.setButtonUpPict(x, y);
}

void FloaterWindow::TextclipButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y)
{
    b.setButtonUpPict(x, y);
}

void FloaterWindow::PasswordClipBButton_Action(CanvasButtonClass&)
{
    mainwindow::actOnHandoverButton(PasteField::Password, mainwindow::HandoverOrigin::Floater);
}

void FloaterWindow::UsernameClipBButton_Action(CanvasButtonClass&)
{
    mainwindow::actOnHandoverButton(PasteField::Username, mainwindow::HandoverOrigin::Floater);
}

void FloaterWindow::TextclipButton_Action(CanvasButtonClass&)
{
    mainwindow::actOnHandoverButton(PasteField::Textclip, mainwindow::HandoverOrigin::Floater);
}

void FloaterWindow::PasswordClipBButton_MouseEnter(CanvasButtonClass& b)
{
    showHandoverHelp(b, PasteField::Password, titleOf(mainwindow::mainWindowInstance().PasswordTitleText()));
}

void FloaterWindow::UsernameClipBButton_MouseEnter(CanvasButtonClass& b)
{
    showHandoverHelp(b, PasteField::Username, titleOf(mainwindow::mainWindowInstance().UsernameTitleText()));
}

void FloaterWindow::TextclipButton_MouseEnter(CanvasButtonClass& b)
{
    showHandoverHelp(b, PasteField::Textclip, QStringLiteral("Textclip"));
}

void FloaterWindow::PasswordClipBButton_Open(CanvasButtonClass&) {}
void FloaterWindow::UsernameClipBButton_Open(CanvasButtonClass&) {}
void FloaterWindow::TextclipButton_Open(CanvasButtonClass&) {}

// --- Web, lock and expand ---

bool FloaterWindow::WebButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y)
{
    return b.setButtonDownPict(x, y);
}

bool FloaterWindow::LockButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y)
{
    return b.setButtonDownPict(x, y);
}

bool FloaterWindow::ExpandButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y)
{
    return b.setButtonDownPict(x, y);
}

void FloaterWindow::WebButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y)
{
    b.setButtonUpPict(x, y);
}

void FloaterWindow::LockButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y)
{
    b.setButtonUpPict(x, y);
}

void FloaterWindow::ExpandButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y)
{
    b.setButtonUpPict(x, y);
}

void FloaterWindow::WebButton_Open(CanvasButtonClass&) {}
void FloaterWindow::LockButton_Open(CanvasButtonClass&) {}
void FloaterWindow::ExpandButton_Open(CanvasButtonClass&) {}

void FloaterWindow::WebButton_Action(CanvasButtonClass&)
{
    mainwindow::mainWindowInstance().webButtonAction();
    resetAutoLock();
}

void FloaterWindow::LockButton_Action(CanvasButtonClass&)
{
    // The lock hides both windows and, after the unlock, shows the one that
    // was in use.
    mainwindow::mainWindowInstance().lockSession();
}

void FloaterWindow::ExpandButton_Action(CanvasButtonClass&)
{
    mainwindow::mainWindowInstance().show();
    store::state().MainWindowExpanded = true;
    hide();
    resetAutoLock();
    app::bringQNProcessToFront();
}

// --- Move-follow ---

void FloaterWindow::Event_Moved()
{
    WindowMoveTimer().setMode(fw::Timer::Single);
}

void FloaterWindow::WindowMoveTimer_Action(fw::Timer&)
{
    // Only the window in use leads: a hidden floater moved by the main
    // window moves nothing back.
    FloaterWindow& self = floaterWindowInstance();
    if (!self.isVisible())
        return;
    mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
    main.setLeft(self.left());
    main.setTop(self.top());
    mainwindow::MasterPasswordEditorWindow& editor = *mainwindow::links().masterPasswordEditor;
    editor.setLeft(main.left() + 40);
    editor.setTop(main.top() + 40);
    store::saveWindowPositions();
}

// --- Transparency ---

void FloaterWindow::Event_MouseEnter()
{
    if (app::isMacOSX())
        fw::setWindowOpacity(this, 1.0);
}

void FloaterWindow::Event_MouseExit()
{
    if (app::isMacOSX())
        fw::setWindowOpacity(this, double(10 - store::state().WindowTransparency) / 10.0);
}

// --- Drop box ---

void FloaterWindow::DropCanvas_DropObject(fw::Canvas&, const QString& text, int32_t)
{
    addFromFloaterDropBox(text);
}

bool FloaterWindow::DropCanvas_MouseDown(fw::Canvas&, int32_t x, int32_t y)
{
    fw::MenuSpec menu;
    menu.add(kPasteItem);
    const QPoint at(left() + DropCanvas().x() + x - 8, top() + DropCanvas().y() + y - 8);
    const std::optional<fw::ChosenMenuItem> chosen = fw::choosePopup(menu, at);
    if (chosen && t::eq(chosen->text, kPasteItem)) {
        const fw::Clipboard& clipboard = *fw::platform().clipboard;
        if (clipboard.hasText()) {
            const QString pasted = clipboard.text();
            if (!pasted.isEmpty())
                addFromFloaterDropBox(pasted);
        }
    }
    return true;
}

// --- Menu items ---

bool FloaterWindow::HelpUserManual_Action()
{
    mainwindow::ShellServices& shell = *mainwindow::links().shell;
    shell.resetAutoLockTimer();
    const auto& keyboard = fw::platform().keyboard;
    if (keyboard && keyboard->control() && keyboard->shift()) {
        mainwindow::MonitorWindow& monitor = *mainwindow::links().monitor;
        monitor.show();
        monitor.clearLog();
        return false;
    }
    // Tested now, not at start-up: a manual put in place later opens.
    const fw::FolderItem manual = shell.userManualFile();
    if (manual && manual.exists()) {
        if (const auto& opener = fw::platform().urlOpener)
            opener->openFile(manual.absolutePath());
    }
    return false;
}

bool FloaterWindow::FileQuit_Action()
{
    app::state().QuitRequested = true;
    return false;
}

} // namespace floater
