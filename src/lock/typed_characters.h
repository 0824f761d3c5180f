#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace lock {

// The selection an edit of the user's acted on: characters [start, end) of
// the text before the edit; start == end is the cursor.
struct EditedRange {
    int start = 0;
    int end = 0;
};

// Which characters of a password field the user typed while the window is
// shown. An unmask button may reveal the field only when every character in
// it was typed there, so a password the program put in (the current master
// password) never shows, in whole or in part, whatever is done to it.
//
// Each character carries its origin through every edit:
//  - an edit of the user's is explained from the selection it acted on:
//    the selection (possibly empty) replaced by what was typed or pasted,
//    or, with nothing selected, characters deleted next to the cursor.
//    Characters the edit kept keep their origin; the ones it put in were
//    typed. An edit the selection does not explain leaves nothing typed.
//  - an edit from code keeps the origin of the characters the old and the
//    new text share at both ends; the others count as typed.
class TypedCharacters {
public:
    // Text the program puts in (the opener's master password): none of it
    // was typed.
    void setProgramText(const QString& text);

    // The text after one edit. `range` is the selection the user's edit
    // acted on; none for an edit from code.
    void edit(const QString& text, std::optional<EditedRange> range);

    // True when every character was typed (also for no text at all).
    bool allTyped() const;

    const QString& text() const { return text_; }

private:
    bool explainUserEdit(const QString& text, EditedRange range);
    void codeEdit(const QString& text);

    QString text_;
    // One flag per character of text_: true when the user typed it.
    QList<bool> typed_;
};

} // namespace lock
