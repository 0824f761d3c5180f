/*
 * Turns a service's stored fields into key strokes for another program, in stages spread over
 * timers. prepareTimedPaste stores the whole text, splitTimedPaste cuts it into the queue
 * PacedArray, and postNextPasteChunk takes one chunk per tick, arming its timer again until the
 * queue has run dry and the clipboard is cleared. The text, the queue and the timers are shared,
 * so there is one paste at a time and cancelTimedPaste can end it at any stage.
 */
#include "mainwindow/ui/timed_paste.h"

#include <memory>

#include "framework/platform.h"
#include "framework/text/text.h"
#include "framework/ui/input/clipboard.h"
#include "framework/ui/input/keystrokes.h"
#include "mainwindow/service_list_state.h"
#include "mainwindow/ui/handover.h"
#include "mainwindow/ui/main_window.h"
#include "store/category_helpers.h"
#include "store/error_reporter.h"
#include "store/store_state.h"

namespace mainwindow {

namespace t = fw::text;

namespace {

// Function-local, so that these routines work from any static initialiser.
QString tab()
{
    return QStringLiteral("\t");
}

QString cr()
{
    return QStringLiteral("\r");
}

// The field markers of a user name become TABs, in this order: " # " first,
// so that a second field keeps no blank in front.
QString markersToTabs(const QString& name)
{
    // "ann # 42" becomes "ann", TAB, "42"; replacing " #" first would leave a blank before 42. A #
    // with no blank on either side, as in "a#b", is kept.
    QString s = t::replaceAllExact(name, u" # ", tab());
    s = t::replaceAllExact(s, u" #", tab());
    return t::replaceAllExact(s, u"# ", tab());
}

// White space at both ends, but not the TABs that now mark fields.
QString trimKeepingTabs(const QString& s)
{
    auto blank = [](QChar c) { return c.isSpace() && c != u'\t'; };
    qsizetype from = 0;
    qsizetype to = s.size();
    // The bound from < to also ends the scan on a text of blanks alone, which then yields an empty
    // string.
    while (from < to && blank(s[from]))
        ++from;
    while (to > from && blank(s[to - 1]))
        --to;
    return s.mid(from, to - from);
}

// The paste cannot go on: no key stroke reaches the other program. Stop
// at once rather than retrying, take the program's chunk (possibly a
// password) off the clipboard, and say why.
void stopForUnpostableStrokes(const QString& why)
{
    // The timers stop before the error is reported, so no further tick posts a chunk while the
    // message is up.
    cancelTimedPaste();
    mainWindowInstance().clearClipboard();
    const QString& br = store::state().MessageLineEnd;
    store::reportError(QStringLiteral("The timed paste has stopped.") + br + br
                       + QStringLiteral("Key strokes cannot be sent to other programs on this desktop (")
                       + (why.isEmpty() ? QStringLiteral("no key-stroke support") : why)
                       + QStringLiteral("). Use Copy-To-Clipboard or Drag-And-Drop instead."));
}

} // namespace

QString firstUsernameField(const QString& username)
{
    const QString s = trimKeepingTabs(markersToTabs(username));
    const qsizetype tab = s.indexOf(u'\t');
    // "ann # 42" gives "ann"; a name that starts with a marker, such as "# 42", gives an empty
    // string.
    return tab < 0 ? s : s.left(tab);
}

QString usernamePasteText(const QString& username, const QString& password, bool autoEnter)
{
    QString s = markersToTabs(t::trim(username));
    // Catches a closing # with no blank before it: "ann#" passes the replacements unchanged and
    // becomes "ann" and a TAB here.
    if (s.endsWith(u'#')) {
        s.chop(1);
        s += tab();
    }
    if (!s.endsWith(u'\t') && autoEnter)
        s += tab();
    // A TAB at the end is the sign that the password follows. "ann" stays "ann" without auto-enter
    // and becomes "ann", TAB, password with it; "ann #" takes the password either way.
    if (s.endsWith(u'\t'))
        s += password;
    return s;
}

QStringList pasteChunks(const QString& text, bool autoEnter, bool controlKeyDown)
{
    QStringList chunks;
    const long n = t::countFields(text, tab());
    for (long i = 1; i <= n; ++i) {
        const QString field = t::nthField(text, tab(), i);
        // An empty field is dropped together with its TAB, so "a", two TABs and "b" give the
        // chunks a, TAB, b.
        if (field.isEmpty())
            continue;
        chunks.append(field);
        if (n >= 2 && i != n)
            chunks.append(tab());
    }
    // n counts empty fields too. A text without a TAB has one field and gets no Return.
    if (autoEnter && !controlKeyDown && n > 1)
        chunks.append(cr());
    return chunks;
}

void cancelTimedPaste()
{
    MainWindow& mw = mainWindowInstance();
    mw.PasteTimer().setMode(fw::Timer::Off);
    mw.PacedPasteTimer().setMode(fw::Timer::Off);
    ServiceListState& ls = listState();
    ls.PacedArray.clear();
    ls.TimedPasteText.clear();
}

void endHandoversForLock()
{
    // Cancelling comes first; a tick after the clearing could put another chunk on the clipboard.
    cancelTimedPaste();
    mainWindowInstance().clearClipboard();
}

bool prepareTimedPaste(PasteField field)
{
    const int32_t i = store::findSelectedServiceIndex();
    if (i < 0)
        return false;
    const store::StoreState& s = store::state();
    QString text;
    switch (field) {
    case PasteField::Username:
        text =
            usernamePasteText(s.Services.at(i).ServiceUsername, s.Services.at(i).ServicePassword, s.AutoEnterKeyPress);
        break;
    case PasteField::Password:
    case PasteField::Textclip: text = handoverText(field, i); break;
    }
    listState().TimedPasteText = text;
    return true;
}

void splitTimedPaste()
{
    ServiceListState& ls = listState();
    const QStringList chunks = pasteChunks(ls.TimedPasteText, store::state().AutoEnterKeyPress, ls.PasteControlKeyDown);
    ls.PacedArray = fw::Array<QString>(std::vector<QString>(chunks.begin(), chunks.end()));
    ls.TimedPasteText.clear();
    // An empty text gives an empty queue; the timer then stays off and the clipboard is not
    // touched.
    if (!ls.PacedArray.isEmpty())
        mainWindowInstance().PacedPasteTimer().setMode(fw::Timer::Single);
}

void postNextPasteChunk()
{
    MainWindow& mw = mainWindowInstance();
    ServiceListState& ls = listState();

    QString why;
    std::unique_ptr<fw::KeyStrokeSink> sink;
    // The sink is made anew for each chunk. Without a factory why stays empty, and the report
    // supplies its own reason.
    if (const auto& factory = fw::platform().keyStrokes)
        sink = factory->make(&why);
    if (!sink) {
        stopForUnpostableStrokes(why);
        return;
    }

    QString chunk;
    const bool took = !ls.PacedArray.isEmpty();
    if (took) {
        chunk = ls.PacedArray.at(0);
        ls.PacedArray.remove(0);
    } else {
        // The tick after the last chunk.
        mw.clearClipboard();
        ls.PasteControlKeyDown = false;
    }

    bool posted = true;
    if (chunk == tab()) {
        posted = sink->post(fw::KeyStroke::Tab);
    } else if (chunk == cr()) {
        // On the closing tick chunk is empty and matches no branch, so nothing is posted and
        // posted stays true.
        posted = sink->post(fw::KeyStroke::Return);
    } else if (!chunk.isEmpty()) {
        fw::platform().clipboard->setText(chunk, true);
        // Remembered so that clearClipboard can tell the program's own text from something the
        // user has copied since.
        mw.LastClipboardCopy = chunk;
        posted = sink->post(fw::KeyStroke::PasteShortcut);
    }
    if (!posted) {
        stopForUnpostableStrokes(QStringLiteral("the key stroke was refused"));
        return;
    }

    // Arms the timer even after the last chunk, giving the other program one interval to read the
    // clipboard before it is cleared. Three chunks thus take four ticks, and the fourth does not
    // arm it again.
    if (took || !ls.PacedArray.isEmpty())
        mw.PacedPasteTimer().setMode(fw::Timer::Single);
}

} // namespace mainwindow
