#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <vector>

#include "framework/text/array.h"

// Text helpers with the framework's semantics: comparisons and searches
// ignore letter case (Unicode simple case folding), positions and lengths
// are 1-based and count characters (code points), so no cut ever splits a
// surrogate pair.
namespace fw::text {

// Simple case folding, one code point for one code point, so the folded text
// has the same length and positions as the original.
QString toCaseFolded(QStringView s);
// A hash of the folded text without making it: texts that eq() finds equal
// hash alike.
size_t foldedHash(QStringView s, size_t seed = 0);

// Comparison ignoring letter case. less() orders by the folded code points.
bool eq(QStringView a, QStringView b);
bool less(QStringView a, QStringView b);
int compare(QStringView a, QStringView b); // <0, 0, >0
bool startsWith(QStringView text, QStringView prefix);
bool endsWith(QStringView text, QStringView suffix);
bool contains(QStringView text, QStringView find);

// Position (1-based, in characters) of the first `find` at or after
// character `start`, ignoring case; 0 when absent or when `find` is empty.
long inStr(long start, QStringView text, QStringView find);
inline long inStr(QStringView text, QStringView find)
{
    return inStr(1, text, find);
}
// The same, with exact comparison.
long inStrExact(long start, QStringView text, QStringView find);

// Replaces every (or the first) occurrence of `find`, ignoring case, left to
// right without overlap. An empty `find` leaves the text as it is.
QString replaceAll(QStringView text, QStringView find, QStringView replacement);
QString replace(QStringView text, QStringView find, QStringView replacement);
QString replaceAllExact(QStringView text, QStringView find, QStringView replacement);

// Lengths and cuts in characters (code points). A lone surrogate counts as
// one character. Out-of-range arguments give the part that exists.
long len(QStringView s);
QString left(QStringView s, long count);
// The same of a whole string: one that fits is given back shared, uncopied.
QString left(const QString& s, long count);
// The longest start of `s` of at most `count` characters that parts no
// character the reader sees as one (a letter and its combining marks,
// emoji joined into one picture, the two letters of a flag): what does not
// fit goes whole. For cutting a user's text at a limit.
QString leftWhole(QStringView s, long count);
QString right(QStringView s, long count);
QString mid(QStringView s, long start); // from character `start` (1-based) to the end
QString mid(QStringView s, long start, long count);

// Removes white space at both ends (or one end).
QString trim(QStringView s);
QString ltrim(QStringView s);
QString rtrim(QStringView s);

QString chr(char32_t codePoint);
char32_t asc(QStringView s); // first code point, 0 for an empty text

// Fields: 1-based; an empty text has 0 fields, otherwise empty fields count.
// The separator is matched ignoring case. An empty separator makes the whole
// text one field.
long countFields(QStringView text, QStringView separator);
QString nthField(QStringView text, QStringView separator, long n);

QString join(const QStringList& items, QStringView separator);
QString join(const Array<QString>& items, QStringView separator);

// A splitter numbered from 1. split() cuts the text at every exact
// occurrence of the separator and keeps empty items, the one before a
// leading separator included; an empty text gives one empty item. It reports
// failure (and holds no items) only for an empty separator.
class Splitter {
public:
    bool split(QStringView text, QStringView separator);
    long count() const { return long(items_.size()); }
    // Item n, 1 ≤ n ≤ count(); OutOfBoundsException otherwise.
    const QString& item(long n) const;
    const QStringList& items() const { return items_; }

private:
    QStringList items_;
};

// Index (0-based) of the first element equal to s ignoring case, -1 if none.
template <class List>
long indexOf(const List& list, QStringView s, long from = 0)
{
    long i = 0;
    for (const auto& item : list) {
        if (i >= from && eq(item, s))
            return i;
        ++i;
    }
    return -1;
}

// Stable sort ignoring letter case: texts equal but for case keep their order.
// An order of code points, for keys the program builds; lists of names the
// user reads are sorted alphabetically (framework/text/collation.h).
inline void sortTexts(QStringList& list)
{
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) { return less(a, b); });
}
inline void sortTexts(Array<QString>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) { return less(a, b); });
}
inline void sortTexts(std::vector<QString>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) { return less(a, b); });
}

} // namespace fw::text
