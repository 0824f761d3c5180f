/*
 * Carries a field of the chosen service out of the program by clipboard, drag or timed paste, and
 * opens its web address. A button press first reaches pressHandoverButton(), which starts a drag
 * if that is the path; the Action then goes to actOnHandoverButton(), which runs the copy or
 * timed-paste methods of the main window. Both work out the path afresh from the stored method and
 * the keys held at that moment. LastClipboardCopy links the copying to the later clearing: the
 * clipboard is emptied if it still holds exactly that text.
 */
#include "mainwindow/ui/handover.h"

#include <QUrl>

#include "app/ui/canvas_button.h"
#include "framework/platform.h"
#include "framework/system/message_box.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "framework/ui/input/clipboard.h"
#include "framework/ui/input/drag.h"
#include "framework/ui/input/keyboard.h"
#include "framework/ui/url_opener.h"
#include "mainwindow/service_list_state.h"
#include "mainwindow/ui/links.h"
#include "mainwindow/ui/main_window.h"
#include "store/category_helpers.h"
#include "store/store_state.h"

namespace mainwindow {

namespace t = fw::text;

namespace {

fw::Clipboard& clipboard()
{
    return *fw::platform().clipboard;
}

// Without a keyboard object the key counts as not held, so the stored method alone decides the
// path.
bool shiftHeld()
{
    const auto& k = fw::platform().keyboard;
    return k && k->shift();
}

bool controlHeld()
{
    const auto& k = fw::platform().keyboard;
    return k && k->control();
}

} // namespace

void recordServiceUse(int32_t index)
{
    store::recordUse(store::state().Services.at(index));
}

// The index must be a valid row of the service table; callers here test for a negative result of
// the selection lookup first. Notes hold their line breaks as tabs, so "a<TAB>b" is handed over as
// "a<CR>b".
QString handoverText(PasteField field, int32_t index)
{
    const store::ServiceRecordClass& r = store::state().Services.at(index);
    switch (field) {
    case PasteField::Username: return firstUsernameField(r.ServiceUsername);
    case PasteField::Password: return r.ServicePassword;
    case PasteField::Textclip: return t::replaceAllExact(r.ServiceNotes, u"\t", u"\r");
    }
    return {};
}

void copyChosenServiceField(PasteField field, bool recordUse)
{
    const int32_t i = store::findSelectedServiceIndex();
    if (i < 0)
        return;
    const QString text = handoverText(field, i);
    // The use counts even when the field turns out to be empty and nothing is copied.
    if (recordUse)
        recordServiceUse(i);
    if (!text.isEmpty()) {
        // Remembered so that clearProgramClipboard() can recognise the text as ours. An empty
        // field skips this too, so an earlier copy that is still on the clipboard can still be
        // cleared.
        mainWindowInstance().LastClipboardCopy = text;
        clipboard().setText(text, true);
    }
}

void clearProgramClipboard()
{
    MainWindow& mw = mainWindowInstance();
    // With nothing of ours remembered there is nothing to take back, and
    // another program's clipboard is not even read.
    if (!mw.LastClipboardCopy.isEmpty()) {
        fw::Clipboard& c = clipboard();
        // Exact: a text that differs from ours only in letter case is the
        // user's own.
        if (c.hasText() && c.text() == mw.LastClipboardCopy)
            c.setText(QString());
    }
    mw.LastClipboardCopy.clear();
}

// The order of the tests settles the conflicts. Shift comes first, so Shift with Control copies,
// and "DragAndDrop" with Shift copies too. A stored "CopyToClipboard" also wins over Control: that
// key turns "TimedPaste" into a drag but leaves a copy a copy.
HandoverPath handoverPath(const QString& method, bool shift, bool control)
{
    if (t::eq(method, u"CopyToClipboard") || shift)
        return HandoverPath::Copy;
    if (t::eq(method, u"DragAndDrop") || control)
        return HandoverPath::Drag;
    if (t::eq(method, u"TimedPaste"))
        return HandoverPath::TimedPaste;
    return HandoverPath::None;
}

HandoverPath currentHandoverPath()
{
    return handoverPath(store::state().UsernamePasswordTransferType, shiftHeld(), controlHeld());
}

bool pressHandoverButton(PasteField field, app::CanvasButtonClass& button, int x, int y)
{
    if (currentHandoverPath() != HandoverPath::Drag)
        return button.setButtonDownPict(x, y);
    const int32_t i = store::findSelectedServiceIndex();
    // With no chosen service or no drag support nothing is dragged, yet the press still ends with
    // false and the pressed picture is not shown.
    if (i >= 0 && fw::platform().drag)
        fw::platform().drag->dragText(button.parentWidget(), button.geometry(), handoverText(field, i));
    return false;
}

void actOnHandoverButton(PasteField field, HandoverOrigin origin)
{
    // Comes before the path is chosen, so a new click ends a running timed paste even when it
    // leads to a copy or to no path at all.
    cancelTimedPaste();
    MainWindow& mw = mainWindowInstance();
    switch (currentHandoverPath()) {
    case HandoverPath::Copy:
        // Goes through the main window's methods rather than copying directly, because they catch
        // and report exceptions; they also record the use, so it is not recorded here.
        switch (field) {
        case PasteField::Username: mw.usernameClipBButtonAction(); break;
        case PasteField::Password: mw.passwordClipBButtonAction(); break;
        case PasteField::Textclip: mw.textclipClipBButtonAction(); break;
        }
        break;
    case HandoverPath::Drag: {
        // The drag itself started at the press; the click only counts.
        const int32_t i = store::findSelectedServiceIndex();
        if (i >= 0)
            recordServiceUse(i);
        break;
    }
    case HandoverPath::TimedPaste: {
        const int32_t i = store::findSelectedServiceIndex();
        if (i >= 0)
            recordServiceUse(i);
        switch (field) {
        case PasteField::Username: mw.setupUsernameTimedPasteAction(); break;
        case PasteField::Password: mw.setupPasswordTimedPasteAction(); break;
        case PasteField::Textclip: mw.setupTextclipTimedPasteAction(); break;
        }
        ServiceListState& ls = listState();
        // The Control state is noted for user names and text clips; a password leaves the earlier
        // value in place.
        if (field != PasteField::Password)
            ls.PasteControlKeyDown = controlHeld();
        // Without a chosen service nothing is armed: there is nothing of
        // this press to type.
        if (i < 0)
            break;
        const int32_t delay = store::state().TimedPasteTime;
        // The stored delay is in seconds and the timer takes milliseconds: 3 gives 3000. A delay
        // of 0 would give a period of 0, so a short fixed one takes its place.
        int period = delay * 1000;
        if (delay == 0)
            period = (origin == HandoverOrigin::MainWindow && field != PasteField::Password) ? 50 : 10;
        // The period is set before the mode that arms the timer, so the single shot runs with this
        // press's delay.
        mw.PasteTimer().setPeriod(period);
        mw.PasteTimer().setMode(fw::Timer::Single);
        break;
    }
    case HandoverPath::None: break;
    }
    // Reached on every path, also after the early break for a missing service, so each handled
    // click counts as activity for the idle lock.
    links().shell->resetAutoLockTimer();
}

// The sentence follows the stored method, not the keys held now; the timed-paste text names the
// keys instead. With "TimedPaste", a delay of 5 and the title "Password" it starts "Triggers a
// 'Password' timed paste after 5 seconds." A text clip ignores `title`, and an unknown method
// gives an empty text.
QString handoverHoverText(PasteField field, const QString& method, const QString& title, int32_t delay)
{
    const QString delayText = fw::format(double(delay), u"#");
    const bool clip = field == PasteField::Textclip;
    const QString name = clip ? QStringLiteral("Textclip") : title;
    if (t::eq(method, u"CopyToClipboard")) {
        return QStringLiteral("Copies the '") + name + QStringLiteral("' to the clipboard. ")
               + (clip ? QStringLiteral("Use 'Ctrl-v' to paste it into the email message, text editor window, or "
                                        "console command line.")
                       : QStringLiteral("Use 'Ctrl-v' to paste it into the web browser textbox."));
    }
    if (t::eq(method, u"DragAndDrop")) {
        return QStringLiteral("Drag the '") + name + QStringLiteral("' text directly from here to the ")
               + (clip ? QStringLiteral("email message, text editor window, or console command line. ")
                       : QStringLiteral("web browser textbox. "));
    }
    if (t::eq(method, u"TimedPaste")) {
        const QString hold = QStringLiteral(" Hold 'Ctrl' to force Drag-And-Drop; 'Shift' for Copy-To-Clipboard.");
        if (field == PasteField::Username)
            return QStringLiteral("Triggers a timed paste sequence after ") + delayText
                   + QStringLiteral(" seconds. In that time, place the cursor in the webpage textbox.") + hold;
        return QStringLiteral("Triggers a '") + name + QStringLiteral("' timed paste after ") + delayText
               + (clip ? QStringLiteral(" seconds. In that time, place the cursor in the email message.")
                       : QStringLiteral(" seconds. In that time, place the cursor in the webpage textbox."))
               + hold;
    }
    return {};
}

void openChosenServiceAddress()
{
    const int32_t i = store::findSelectedServiceIndex();
    if (i < 0)
        return;
    store::ServiceRecordClass& r = store::state().Services.at(i);
    const QString address = r.ServiceWebAddress;
    // Recorded before anything is opened, so the use also counts when the address is merely copied
    // or the user declines the confirmation.
    store::recordUse(r, store::isBookmarkService(i) || store::isTextclipOnlyService(i));

    if (controlHeld() || shiftHeld()) {
        // An address is no secret, and a lock leaves it on the clipboard.
        clipboard().setText(address);
        return;
    }
    const QString full = address.contains(QStringLiteral("://")) ? address : QStringLiteral("http://") + address;
    const QUrl url(full, QUrl::TolerantMode);
    if (!fw::opensWithoutAsking(url) && !fw::userConfirmsAddress(full, store::state().MessageLineEnd))
        return;
    if (const auto& opener = fw::platform().urlOpener)
        opener->openUrl(url);
}

} // namespace mainwindow
