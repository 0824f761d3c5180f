#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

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
//  - limitText(n) limits typing (and input-method text) to n characters;
//    text set from code is never cut (Qt's maxLength would cut it).
//  - Return not taken by KeyDown goes on to the window's default button.
class TextField : public Control<QLineEdit> {
public:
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

    Event<void()> textChange;
    Event<bool(QString)> keyDown;

protected:
    bool event(QEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

private:
    int limit_ = 0;
    bool settingText_ = false;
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

    void setLimitText(int characters) { limit_ = characters < 0 ? 0 : characters; }

    Event<void()> textChange;
    Event<bool(QString)> keyDown;

protected:
    bool event(QEvent* e) override;

private:
    int limit_ = 0;
    bool settingText_ = false;
    QString lastText_;
};

} // namespace fw
