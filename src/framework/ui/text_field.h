#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

#include <optional>

#include "framework/ui/control.h"

class QKeyEvent;

namespace fw {

// The framework's text for a key: 8 Backspace, 127 Delete, 28-31 the arrows
// (left, right, up, down), 9 Tab, 13 Return, 3 Enter, 27 Escape, 1 Home,
// 4 End, 11 Page Up, 12 Page Down, else the typed character; empty for keys
// that type nothing (Shift alone, function keys).
QString keyText(const QKeyEvent* e);

// SelLength that selects everything after SelStart.
constexpr int kSelectAll = 32767;

// The framework's text field over QLineEdit.
//  - setText raises TextChange once for a real change, synchronously; the
//    same text raises nothing. Typing raises it through the same event.
//  - KeyDown(key text) runs before Qt sees the key, Tab and Return
//    included; true refuses the key. Keys with Ctrl held (commands,
//    pastes) are not filtered.
//  - limitText(n) limits every edit of the user's (typing, input-method
//    text, pastes by key, menu or middle-click, drops) to n characters,
//    counted as characters, not UTF-16 units: a key past it is refused, and
//    what an edit brings in past it is cut off there, before any character
//    (a letter with its marks, joined emoji) that would not fit whole;
//    either raises LimitReached after the edit. Text set from code is
//    never cut (Qt's maxLength would cut it); the window that sets it
//    checks it.
//  - setEmptiesBeforeTypingOverAll(true): a typed key (or an input
//    method's commit) over a selection of the whole text first empties the
//    field, as an edit of its own, then types into the empty field; what
//    follows reads as typed into an empty field, whatever the text before
//    held.
//  - Return not taken by KeyDown goes on to the window's default button.
//  - While an event of the user's is handled (a key, a paste, the context
//    menu, a drop), userEdit() tells what an edit it makes starts from;
//    an edit made from code has none.
//  - setUndoable(false) takes Undo and Redo away (keys and context menu),
//    so no text the field held before comes back; a password field whose
//    text the program put in needs that.
class TextField : public Control<QLineEdit> {
public:
    // The text and the selection [selStart, selEnd) an edit started from;
    // selStart == selEnd is the cursor.
    struct EditStart {
        QString text;
        int selStart = 0;
        int selEnd = 0;
    };

    explicit TextField(QWidget* parent);

    QString text() const { return QLineEdit::text(); }
    void setText(const QString& text);

    int selStart() const;
    int selLength() const;
    void setSelStart(int start);
    void setSelLength(int length); // kSelectAll: to the end
    QString selText() const { return selectedText(); }

    void setCueText(const QString& text) { setPlaceholderText(text); }
    void setPassword(bool masked); // repaints at once
    bool isPassword() const { return echoMode() != QLineEdit::Normal; }

    void setLimitText(int characters) { limit_ = characters < 0 ? 0 : characters; } // 0: none
    int limitText() const { return limit_; }

    void setEmptiesBeforeTypingOverAll(bool on) { emptiesBeforeTypingOverAll_ = on; }

    // Inside TextChange: what the user's edit started from; none for an
    // edit from code.
    const EditStart* userEdit() const { return codeEdit_ || !editStart_ ? nullptr : &*editStart_; }

    void setUndoable(bool on) { undoable_ = on; }
    bool isUndoable() const { return undoable_; }

    Event<void()> textChange;
    Event<bool(QString)> keyDown;
    // A user's edit met the limit: refused or cut.
    Event<void()> limitReached;

protected:
    bool event(QEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    friend class LimitValidator;
    bool wholeTextSelected() const;
    // Types `text` over the selection of the whole text: empties, then
    // inserts.
    void typeOverAll(const QString& text);
    // The limit's cut of the edit that makes `after` of the text held
    // before it; true when it cut.
    bool cutEditToLimit(QString& after, int& cursor);

    int limit_ = 0;
    bool settingText_ = false;
    bool codeEdit_ = false;
    bool undoable_ = true;
    bool emptiesBeforeTypingOverAll_ = false;
    // An edit of the event being handled was cut at the limit.
    bool limitCut_ = false;
    // Events of the field's being handled (an edit outside them, such as
    // the Edit menu's Paste, says so once it is done).
    int eventDepth_ = 0;
    // The text before the edit under way.
    QString heldText_;
    std::optional<EditStart> editStart_;
};

// The framework's text area over QPlainTextEdit: CR line ends in and out
// (Qt gives LF), Tab moves the focus, plain text only.
class TextArea : public Control<QPlainTextEdit> {
public:
    explicit TextArea(QWidget* parent);

    QString text() const;
    void setText(const QString& text);
    void appendText(const QString& text);

    int selStart() const;
    int selLength() const;
    void setSelStart(int start);
    void setSelLength(int length);

    // The line (from 0) holding a character position.
    int lineOfPosition(int position) const;
    // Scrolls so that the line is the first one shown (the vertical scroll
    // bar counts lines).
    void scrollToLine(int line);
    int scrollPosition() const;
    int lineCount() const;

    // As the text field's: every edit of the user's, in characters; text
    // set from code is never cut.
    void setLimitText(int characters) { limit_ = characters < 0 ? 0 : characters; }
    int limitText() const { return limit_; }

    Event<void()> textChange;
    Event<bool(QString)> keyDown;
    // A user's edit met the limit: refused or cut.
    Event<void()> limitReached;

protected:
    bool event(QEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

private:
    // Characters an insertion over the selection may bring in.
    long room() const;
    int limit_ = 0;
    bool settingText_ = false;
    QString lastText_;
};

} // namespace fw
