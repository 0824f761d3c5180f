#pragma once

#include <QList>
#include <QString>

namespace lock {

// Which characters of a password field the user typed while the window is
// shown. An unmask button may reveal the field only when every character in
// it was typed there, so a password the program put in (the current master
// password) never shows, in whole or in part, whatever is done to it.
//
// Each character carries its origin through every edit, and what an edit
// brought in is proven by the texts before and after it alone, never by
// what the event that made it claims (its selection, its kind): the
// characters that the two texts share at their start and at their end keep
// their origin (where the two shared parts overlap, a character is typed
// only if it is in both); only the characters in neither shared part count
// as typed. An edit that replaces one stretch of the text
// (typing, deleting, a paste or a drop, from the keyboard, the mouse, the X
// selection, an input method or code) never makes a kept character typed
// this way. The field must not offer what is not such an edit: an undo,
// which could bring back any text it held before.
//
// Telling the characters apart is not enough to decide what may show: a
// typed character that equals the program's first or last character is read
// as kept, so whether the field shows after "select all, type c" would tell
// whether c is that character, and trying the characters one by one would
// spell it out. So the field may show only once it has been empty since the
// program put its text in, which the user sees for themselves, whatever that
// text holds.
class TypedCharacters {
public:
    // Text the program puts in (the opener's master password): none of it
    // was typed.
    void setProgramText(const QString& text);

    // The text after one edit.
    void edit(const QString& text);

    // True when every character was typed (also for no text at all).
    bool allTyped() const;

    // True when an unmask may show the text: the field has been empty since
    // the program's text was put in, and every character was typed since.
    bool mayShow() const { return emptied_ && allTyped(); }

    const QString& text() const { return text_; }

private:
    QString text_;
    // One flag per character of text_: true when the user typed it.
    QList<bool> typed_;
    // The text has been empty since the program's text was put in.
    bool emptied_ = true;
};

} // namespace lock
