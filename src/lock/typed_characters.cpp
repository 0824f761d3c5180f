#include "lock/typed_characters.h"

#include <algorithm>

namespace lock {

void TypedCharacters::setProgramText(const QString& text)
{
    text_ = text;
    typed_ = QList<bool>(text.size(), false);
    emptied_ = text.isEmpty();
}

void TypedCharacters::edit(const QString& text)
{
    if (text == text_)
        return;
    // The longest shared start and the longest shared end, each taken on
    // its own: where the changed stretch borders on equal characters the
    // two overlap, and a character in both parts is typed only if it is
    // typed either way. So a character counts as typed only when no reading
    // of the two texts can make it one that was kept.
    const QStringView old(text_);
    const qsizetype shorter = std::min(old.size(), text.size());
    qsizetype prefix = 0;
    while (prefix < shorter && old.at(prefix) == text.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter && old.at(old.size() - 1 - suffix) == text.at(text.size() - 1 - suffix))
        ++suffix;
    QList<bool> marks(text.size(), true);
    for (qsizetype i = 0; i < prefix; ++i)
        marks[i] = typed_.at(i);
    const qsizetype shift = old.size() - text.size();
    for (qsizetype i = text.size() - suffix; i < text.size(); ++i)
        marks[i] = marks.at(i) && typed_.at(i + shift);
    typed_ = marks;
    text_ = text;
    emptied_ = emptied_ || text.isEmpty();
}

bool TypedCharacters::allTyped() const
{
    return !typed_.contains(false);
}

} // namespace lock
