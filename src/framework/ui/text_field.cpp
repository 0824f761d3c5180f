#include "framework/ui/text_field.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <utility>

#include "framework/text/display_text.h"

namespace fw {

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

bool overLimit(int limit, int length, int selected, int typed)
{
    return limit > 0 && typed > 0 && length - selected + typed > limit;
}

// The shared key rule of the text controls: KeyDown may refuse the key,
// then the typing limit may. `lineBreaks` counts Return as typed text.
bool refuseKeyPress(QEvent* e, const Event<bool(QString)>& keyDown, int limit, int length, int selected,
                    bool lineBreaks)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const bool lineBreak = lineBreaks && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter);
    const int typed = lineBreak ? 1 : int(typedText(k).size());
    if (refusedByKeyDown(keyDown, k) || overLimit(limit, length, selected, typed)) {
        e->accept();
        return true;
    }
    return false;
}

} // namespace

// --- TextField ---

TextField::TextField(QWidget* parent)
    : Control<QLineEdit>(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!settingText_)
            textChange.raise();
    });
}

void TextField::setText(const QString& text)
{
    if (text == QLineEdit::text())
        return;
    settingText_ = true;
    const bool blocked = blockSignals(true);
    QLineEdit::setText(text);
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
    if (e->type() == QEvent::KeyPress
        && refuseKeyPress(e, keyDown, limit_, int(QLineEdit::text().size()), int(selectedText().size()), false))
        return true;
    // What an edit made while this event is handled starts from. An event
    // that comes inside another one (while its menu is open) finds the
    // same text and selection.
    const int start = selStart();
    std::optional<EditStart> outer =
        std::exchange(editStart_, EditStart { QLineEdit::text(), start, start + selLength() });
    QPointer<TextField> self(this);
    const bool handled = QLineEdit::event(e);
    if (self)
        editStart_ = std::move(outer);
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
    if (limit_ > 0 && !e->commitString().isEmpty()) {
        const int room = limit_ - int(QLineEdit::text().size()) + int(selectedText().size());
        if (int(e->commitString().size()) > std::max(room, 0)) {
            QInputMethodEvent cut(e->preeditString(), e->attributes());
            cut.setCommitString(e->commitString().left(std::max(room, 0)), e->replacementStart(),
                                e->replacementLength());
            QLineEdit::inputMethodEvent(&cut);
            return;
        }
    }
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
    if (e->type() == QEvent::KeyPress
        && refuseKeyPress(e, keyDown, limit_, int(toPlainText().size()), selLength(), true))
        return true;
    return QPlainTextEdit::event(e);
}

} // namespace fw
