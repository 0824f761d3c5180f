#include "framework/ui/text_field.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QValidator>

#include <utility>

#include "framework/text/display_text.h"
#include "framework/text/text.h"

namespace fw {

namespace ft = fw::text;

QString keyText(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Backspace: return QString(QChar(8));
    case Qt::Key_Delete: return QString(QChar(127));
    case Qt::Key_Left: return QString(QChar(28));
    case Qt::Key_Right: return QString(QChar(29));
    case Qt::Key_Up: return QString(QChar(30));
    case Qt::Key_Down: return QString(QChar(31));
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return QString(QChar(9));
    case Qt::Key_Return: return QString(QChar(13));
    case Qt::Key_Enter: return QString(QChar(3));
    case Qt::Key_Escape: return QString(QChar(27));
    case Qt::Key_Home: return QString(QChar(1));
    case Qt::Key_End: return QString(QChar(4));
    case Qt::Key_PageUp: return QString(QChar(11));
    case Qt::Key_PageDown: return QString(QChar(12));
    default: break;
    }
    const QString text = e->text();
    if (text.isEmpty() || (text.size() == 1 && text[0].unicode() < 32))
        return QString();
    return text;
}

namespace {

// KeyDown for a key press; true when the handler refused the key.
bool refusedByKeyDown(const Event<bool(QString)>& keyDown, const QKeyEvent* k)
{
    if (!keyDown.isBound() || (k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    const QString text = keyText(k);
    return !text.isEmpty() && keyDown.raise(text);
}

// The text a key press types, if any.
QString typedText(const QKeyEvent* k)
{
    if (k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return QString();
    const QString text = k->text();
    if (text.isEmpty() || text[0].unicode() < 32 || text[0].unicode() == 127)
        return QString();
    return text;
}

// Undo and Redo, as a key or as the shortcut check that comes before it.
bool isHistoryKey(const QEvent* e)
{
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
        return false;
    const auto* k = static_cast<const QKeyEvent*>(e);
    return k->matches(QKeySequence::Undo) || k->matches(QKeySequence::Redo);
}

// Undo or Redo of Qt's context menu: by name where Qt gives one, else by
// its text, which Qt's own translation gives in any language.
bool isHistoryAction(const QAction* action)
{
    const QString name = action->objectName();
    if (name == QLatin1String("edit-undo") || name == QLatin1String("edit-redo"))
        return true;
    return action->text().startsWith(QLineEdit::tr("&Undo")) || action->text().startsWith(QLineEdit::tr("&Redo"));
}

bool overLimit(int limit, long length, long selected, long typed)
{
    return limit > 0 && typed > 0 && length - selected + typed > limit;
}

enum class KeyRefusal { None, KeyDown, Limit };

// The shared key rule of the text controls: KeyDown may refuse the key,
// then the typing limit may (lengths in characters). `lineBreaks` counts
// Return as typed text.
KeyRefusal refuseKeyPress(QEvent* e, const Event<bool(QString)>& keyDown, int limit, QStringView text,
                          QStringView selected, bool lineBreaks)
{
    if (e->type() != QEvent::KeyPress)
        return KeyRefusal::None;
    auto* k = static_cast<QKeyEvent*>(e);
    const bool lineBreak = lineBreaks && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter);
    if (refusedByKeyDown(keyDown, k)) {
        e->accept();
        return KeyRefusal::KeyDown;
    }
    const long typed = lineBreak ? 1 : ft::len(typedText(k));
    if (overLimit(limit, ft::len(text), ft::len(selected), typed)) {
        e->accept();
        return KeyRefusal::Limit;
    }
    return KeyRefusal::None;
}

// The text a key press types into a line edit, by Qt's own rule for a key
// no binding took: a printable or formatting character, with neither Ctrl
// nor Ctrl+Shift alone held (Alt and AltGr type). Empty for any other key.
QString typedByLineEdit(const QKeyEvent* k)
{
    const QString text = k->text();
    if (text.isEmpty())
        return QString();
    if (text.at(0).category() == QChar::Other_Format)
        return text;
    const Qt::KeyboardModifiers mods = k->modifiers();
    if (mods == Qt::ControlModifier || mods == (Qt::ShiftModifier | Qt::ControlModifier))
        return QString();
    return text.at(0).isPrint() ? text : QString();
}

// The edit from `before` to `after` with what it brought in cut so that the
// text holds at most `limit` characters, or as few as the rest of it allows
// (a longer text set from code stays whole). What the edit brought in is
// what lies between the longest shared start and end of the two texts,
// never parting a surrogate pair, and it is cut where it parts no character
// from its marks or joined parts. `cursor` is put after the part kept.
QString cutInsertion(const QString& before, const QString& after, int limit, int& cursor)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before.at(prefix) == after.at(prefix))
        ++prefix;
    if (prefix > 0 && prefix < after.size() && after.at(prefix).isLowSurrogate())
        --prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    if (suffix > 0 && after.at(after.size() - suffix).isLowSurrogate())
        --suffix;
    const QStringView head = QStringView(after).first(prefix);
    const QStringView tail = QStringView(after).last(suffix);
    const QStringView inserted = QStringView(after).sliced(prefix, after.size() - prefix - suffix);
    const long room = std::max(0L, long(limit) - ft::len(head) - ft::len(tail));
    const QString kept = ft::leftWhole(inserted, room);
    cursor = int(prefix + kept.size());
    return head.toString() + kept + tail.toString();
}

} // namespace

// Holds every edit of the user's to the field's limit; Qt asks it after
// each change of the text and takes the text it gives back.
class LimitValidator : public QValidator {
public:
    explicit LimitValidator(TextField& field)
        : QValidator(&field)
        , field_(field)
    {
    }
    State validate(QString& input, int& pos) const override
    {
        int cursor = pos;
        if (field_.cutEditToLimit(input, cursor))
            pos = cursor;
        return Acceptable;
    }

private:
    TextField& field_;
};

// --- TextField ---

TextField::TextField(QWidget* parent)
    : Control<QLineEdit>(parent)
{
    setValidator(new LimitValidator(*this));
    connect(this, &QLineEdit::textChanged, this, [this] {
        heldText_ = QLineEdit::text();
        if (!settingText_)
            textChange.raise();
    });
}

bool TextField::cutEditToLimit(QString& after, int& cursor)
{
    if (settingText_ || limit_ <= 0 || ft::len(after) <= limit_)
        return false;
    const QString cut = cutInsertion(heldText_, after, limit_, cursor);
    if (cut == after)
        return false;
    after = cut;
    if (eventDepth_ > 0) {
        // Told once the event is handled.
        limitCut_ = true;
    } else {
        // An edit outside the field's events (the Edit menu's Paste): told
        // once it is done.
        QMetaObject::invokeMethod(
            this, [this] { limitReached.raise(); }, Qt::QueuedConnection);
    }
    return true;
}

bool TextField::wholeTextSelected() const
{
    const QString held = QLineEdit::text();
    return !held.isEmpty() && hasSelectedText() && selectedText().size() == held.size();
}

void TextField::typeOverAll(const QString& text)
{
    setText(QString());
    // The insertion starts from the empty field.
    editStart_ = EditStart {};
    insert(text);
}

void TextField::setText(const QString& text)
{
    if (text == QLineEdit::text())
        return;
    settingText_ = true;
    const bool blocked = blockSignals(true);
    QLineEdit::setText(text);
    heldText_ = QLineEdit::text();
    blockSignals(blocked);
    settingText_ = false;
    // An edit from code, even inside an event of the user's.
    const bool outer = std::exchange(codeEdit_, true);
    QPointer<TextField> self(this);
    textChange.raise();
    if (self)
        codeEdit_ = outer;
}

int TextField::selStart() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

int TextField::selLength() const
{
    return int(selectedText().size());
}

void TextField::setSelStart(int start)
{
    setCursorPosition(std::clamp(start, 0, int(QLineEdit::text().size())));
}

void TextField::setSelLength(int length)
{
    const int start = selStart();
    const int available = int(QLineEdit::text().size()) - start;
    length = std::clamp(length, 0, available);
    if (length == 0)
        setCursorPosition(start);
    else
        setSelection(start, length);
}

void TextField::setPassword(bool masked)
{
    setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    if (isVisible())
        repaint();
}

bool TextField::event(QEvent* e)
{
    if (!undoable_ && isHistoryKey(e)) {
        e->accept();
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        const KeyRefusal refusal = refuseKeyPress(e, keyDown, limit_, QLineEdit::text(), selectedText(), false);
        if (refusal == KeyRefusal::Limit)
            limitReached.raise();
        if (refusal != KeyRefusal::None)
            return true;
    }
    // What an edit made while this event is handled starts from. An event
    // that comes inside another one (while its menu is open) finds the
    // same text and selection.
    const int start = selStart();
    std::optional<EditStart> outer =
        std::exchange(editStart_, EditStart { QLineEdit::text(), start, start + selLength() });
    const bool outerCut = std::exchange(limitCut_, false);
    QPointer<TextField> self(this);
    bool handled = false;
    const QString typed = e->type() == QEvent::KeyPress ? typedByLineEdit(static_cast<QKeyEvent*>(e)) : QString();
    ++eventDepth_;
    if (emptiesBeforeTypingOverAll_ && !typed.isEmpty() && !isReadOnly() && wholeTextSelected()) {
        typeOverAll(typed);
        e->accept();
        handled = true;
    } else {
        handled = QLineEdit::event(e);
    }
    if (!self)
        return handled;
    --eventDepth_;
    editStart_ = std::move(outer);
    const bool cut = std::exchange(limitCut_, outerCut);
    if (cut)
        limitReached.raise();
    return handled;
}

void TextField::contextMenuEvent(QContextMenuEvent* e)
{
    if (undoable_) {
        QLineEdit::contextMenuEvent(e);
        return;
    }
    // Qt's own menu without Undo and Redo, run while this event is handled
    // so that its Paste and Delete are edits of the user's.
    QPointer<QMenu> menu = createStandardContextMenu();
    for (QAction* action : menu->actions())
        if (isHistoryAction(action))
            menu->removeAction(action);
    while (!menu->actions().isEmpty() && menu->actions().constFirst()->isSeparator())
        menu->removeAction(menu->actions().constFirst());
    menu->exec(e->globalPos());
    delete menu;
}

void TextField::inputMethodEvent(QInputMethodEvent* e)
{
    // A commit over the whole text is typing over it, as a key's.
    if (emptiesBeforeTypingOverAll_ && !e->commitString().isEmpty() && e->preeditString().isEmpty()
        && e->replacementLength() == 0 && !isReadOnly() && wholeTextSelected())
        setText(QString());
    // The limit's cut comes from the field's validator.
    QLineEdit::inputMethodEvent(e);
}

// --- TextArea ---

TextArea::TextArea(QWidget* parent)
    : Control<QPlainTextEdit>(parent)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (settingText_)
            return;
        const QString now = text();
        if (now == lastText_)
            return;
        lastText_ = now;
        textChange.raise();
    });
}

QString TextArea::text() const
{
    return lfToCr(toPlainText());
}

void TextArea::setText(const QString& text)
{
    const QString stored = lfToCr(crToLf(text));
    if (stored == this->text())
        return;
    settingText_ = true;
    const bool blocked = blockSignals(true);
    setPlainText(crToLf(text));
    blockSignals(blocked);
    settingText_ = false;
    lastText_ = this->text();
    textChange.raise();
}

void TextArea::appendText(const QString& text)
{
    if (text.isEmpty())
        return;
    settingText_ = true;
    const bool blocked = blockSignals(true);
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    c.insertText(crToLf(text));
    blockSignals(blocked);
    settingText_ = false;
    lastText_ = this->text();
    textChange.raise();
}

int TextArea::selStart() const
{
    return textCursor().selectionStart();
}

int TextArea::selLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void TextArea::setSelStart(int start)
{
    QTextCursor c = textCursor();
    c.setPosition(std::clamp(start, 0, int(toPlainText().size())));
    setTextCursor(c);
}

void TextArea::setSelLength(int length)
{
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    const int end = std::clamp(start + std::clamp(length, 0, kSelectAll + start), start, int(toPlainText().size()));
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

int TextArea::lineOfPosition(int position) const
{
    const QTextBlock block = document()->findBlock(std::clamp(position, 0, int(toPlainText().size())));
    return block.isValid() ? block.blockNumber() : std::max(0, document()->blockCount() - 1);
}

void TextArea::scrollToLine(int line)
{
    verticalScrollBar()->setValue(std::max(0, line));
}

int TextArea::scrollPosition() const
{
    return verticalScrollBar()->value();
}

int TextArea::lineCount() const
{
    return document()->blockCount();
}

bool TextArea::event(QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const QString plain = toPlainText();
        const QTextCursor c = textCursor();
        const QStringView selected =
            QStringView(plain).sliced(c.selectionStart(), c.selectionEnd() - c.selectionStart());
        const KeyRefusal refusal = refuseKeyPress(e, keyDown, limit_, plain, selected, true);
        if (refusal == KeyRefusal::Limit)
            limitReached.raise();
        if (refusal != KeyRefusal::None)
            return true;
    }
    return QPlainTextEdit::event(e);
}

long TextArea::room() const
{
    const QString plain = toPlainText();
    const QTextCursor c = textCursor();
    const QStringView selected = QStringView(plain).sliced(c.selectionStart(), c.selectionEnd() - c.selectionStart());
    return std::max(0L, long(limit_) - ft::len(plain) + ft::len(selected));
}

void TextArea::insertFromMimeData(const QMimeData* source)
{
    // A paste, a middle-click's X selection and a drop all come here.
    if (limit_ <= 0 || !source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = source->text();
    const long room = this->room();
    if (ft::len(text) <= room) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData cut;
    cut.setText(ft::leftWhole(text, room));
    QPointer<TextArea> self(this);
    QPlainTextEdit::insertFromMimeData(&cut);
    if (self)
        limitReached.raise();
}

void TextArea::inputMethodEvent(QInputMethodEvent* e)
{
    const long room = this->room();
    if (limit_ > 0 && ft::len(e->commitString()) > room) {
        QInputMethodEvent cut(e->preeditString(), e->attributes());
        cut.setCommitString(ft::leftWhole(e->commitString(), room), e->replacementStart(), e->replacementLength());
        QPlainTextEdit::inputMethodEvent(&cut);
        limitReached.raise();
        return;
    }
    QPlainTextEdit::inputMethodEvent(e);
}

} // namespace fw
