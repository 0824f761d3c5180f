#include "lock/typed_characters.h"

#include <algorithm>

namespace lock {

void TypedCharacters::setProgramText(const QString& text)
{
    text_ = text;
    typed_ = QList<bool>(text.size(), false);
}

void TypedCharacters::edit(const QString& text, std::optional<EditedRange> range)
{
    if (text == text_)
        return;
    if (!range) {
        codeEdit(text);
        return;
    }
    // An edit nothing explains may have brought back anything: it counts
    // as not typed until the user replaces all of it.
    if (!explainUserEdit(text, *range))
        setProgramText(text);
}

bool TypedCharacters::explainUserEdit(const QString& text, EditedRange range)
{
    const qsizetype size = text_.size();
    if (range.start < 0 || range.end < range.start || range.end > size)
        return false;
    const qsizetype head = range.start;
    const qsizetype tail = size - range.end;
    const QStringView old(text_);

    // The selection replaced by what was typed or pasted (by nothing, for a
    // deletion of the selection).
    if (text.size() >= head + tail && text.startsWith(old.left(head)) && text.endsWith(old.right(tail))) {
        QList<bool> marks = typed_.mid(0, head);
        marks.append(QList<bool>(text.size() - head - tail, true));
        marks.append(typed_.mid(range.end));
        typed_ = marks;
        text_ = text;
        return true;
    }

    // Nothing selected: characters deleted just before the cursor
    // (Backspace, a word back) or just after it (Delete, a word on).
    if (range.start != range.end || text.size() >= size)
        return false;
    const qsizetype removed = size - text.size();
    const auto without = [this](qsizetype from, qsizetype count) {
        QList<bool> marks = typed_;
        marks.remove(from, count);
        return marks;
    };
    std::optional<QList<bool>> marks;
    if (removed <= head && text.startsWith(old.left(head - removed)) && text.endsWith(old.right(tail)))
        marks = without(head - removed, removed);
    if (removed <= tail && text.startsWith(old.left(head)) && text.endsWith(old.right(tail - removed))) {
        const QList<bool> after = without(head, removed);
        // Both fit when the characters on either side are the same: a
        // character counts as typed only if it does either way.
        if (marks)
            for (qsizetype i = 0; i < marks->size(); ++i)
                (*marks)[i] = marks->at(i) && after.at(i);
        else
            marks = after;
    }
    if (!marks)
        return false;
    typed_ = *marks;
    text_ = text;
    return true;
}

void TypedCharacters::codeEdit(const QString& text)
{
    // The characters both texts share at the start and at the end keep
    // their origin; this never takes a kept character for a typed one.
    const QStringView old(text_);
    const qsizetype shorter = std::min(old.size(), text.size());
    qsizetype prefix = 0;
    while (prefix < shorter && old.at(prefix) == text.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && old.at(old.size() - 1 - suffix) == text.at(text.size() - 1 - suffix))
        ++suffix;
    QList<bool> marks = typed_.mid(0, prefix);
    marks.append(QList<bool>(text.size() - prefix - suffix, true));
    marks.append(typed_.mid(typed_.size() - suffix));
    typed_ = marks;
    text_ = text;
}

bool TypedCharacters::allTyped() const
{
    return !typed_.contains(false);
}

} // namespace lock
