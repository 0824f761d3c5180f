#include "framework/text/text.h"

#include <QChar>
#include <QTextBoundaryFinder>

namespace fw::text {

namespace {

// Reads the code point at unit index i and advances i past it. A lone
// surrogate is taken as one code point of its own.
char32_t nextCodePoint(QStringView s, qsizetype& i)
{
    const char16_t c = s[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
        const char32_t cp = QChar::surrogateToUcs4(c, s[i + 1].unicode());
        i += 2;
        return cp;
    }
    ++i;
    return c;
}

// Folds one code point, keeping its UTF-16 length so that positions in the
// folded text are positions in the original.
char32_t foldKeepingLength(char32_t cp)
{
    // ASCII, by far the most common, without the Unicode tables.
    if (cp < 128)
        return cp >= 'A' && cp <= 'Z' ? cp + ('a' - 'A') : cp;
    const char32_t f = QChar::toCaseFolded(cp);
    if (QChar::requiresSurrogates(f) != QChar::requiresSurrogates(cp))
        return cp;
    return f;
}

bool hasSurrogates(QStringView s)
{
    for (QChar c : s)
        if (c.isSurrogate())
            return true;
    return false;
}

// Unit index of the character with the 0-based number k (clamped to the end).
qsizetype unitIndexOfChar(QStringView s, long k)
{
    if (k <= 0)
        return 0;
    if (!hasSurrogates(s))
        return std::min<qsizetype>(k, s.size());
    qsizetype i = 0;
    long n = 0;
    while (i < s.size() && n < k) {
        nextCodePoint(s, i);
        ++n;
    }
    return i;
}

// Number of characters in the first `units` UTF-16 units.
long charsInUnits(QStringView s, qsizetype units)
{
    return len(s.first(units));
}

qsizetype findFolded(const QString& foldedText, const QString& foldedFind, qsizetype fromUnit)
{
    return foldedText.indexOf(foldedFind, fromUnit, Qt::CaseSensitive);
}

QString replaceImpl(QStringView text, QStringView find, QStringView replacement, bool all, bool ignoreCase)
{
    if (find.isEmpty())
        return text.toString();
    const QString t = ignoreCase ? toCaseFolded(text) : text.toString();
    const QString f = ignoreCase ? toCaseFolded(find) : find.toString();
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = findFolded(t, f, from);
        if (at < 0)
            break;
        out += text.mid(from, at - from);
        out += replacement;
        from = at + f.size();
        if (!all)
            break;
    }
    out += text.mid(from);
    return out;
}

long inStrImpl(long start, QStringView text, QStringView find, bool ignoreCase)
{
    if (find.isEmpty())
        return 0;
    start = std::max(start, 1L);
    const qsizetype from = unitIndexOfChar(text, start - 1);
    if (from >= text.size())
        return 0;
    qsizetype at;
    if (ignoreCase)
        at = findFolded(toCaseFolded(text), toCaseFolded(find), from);
    else
        at = text.indexOf(find, from, Qt::CaseSensitive);
    if (at < 0)
        return 0;
    return charsInUnits(text, at) + 1;
}

} // namespace

QString toCaseFolded(QStringView s)
{
    // The fold keeps every code point's length, so the text keeps its size.
    QString out(s.size(), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    qsizetype i = 0;
    while (i < s.size()) {
        const char32_t cp = foldKeepingLength(nextCodePoint(s, i));
        if (QChar::requiresSurrogates(cp)) {
            *d++ = QChar::highSurrogate(cp);
            *d++ = QChar::lowSurrogate(cp);
        } else {
            *d++ = char16_t(cp);
        }
    }
    return out;
}

size_t foldedHash(QStringView s, size_t seed)
{
    // FNV-1a over the folded code points.
    uint64_t h = 0xcbf29ce484222325ull ^ uint64_t(seed);
    qsizetype i = 0;
    while (i < s.size()) {
        h ^= uint64_t(foldKeepingLength(nextCodePoint(s, i)));
        h *= 0x100000001b3ull;
    }
    return size_t(h);
}

int compare(QStringView a, QStringView b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = foldKeepingLength(nextCodePoint(a, i));
        const char32_t y = foldKeepingLength(nextCodePoint(b, j));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

bool eq(QStringView a, QStringView b)
{
    return a.size() == b.size() && compare(a, b) == 0;
}

bool less(QStringView a, QStringView b)
{
    return compare(a, b) < 0;
}

bool startsWith(QStringView text, QStringView prefix)
{
    return prefix.size() <= text.size() && eq(text.first(prefix.size()), prefix);
}

bool endsWith(QStringView text, QStringView suffix)
{
    return suffix.size() <= text.size() && eq(text.last(suffix.size()), suffix);
}

bool contains(QStringView text, QStringView find)
{
    return find.isEmpty() || inStr(1, text, find) > 0;
}

long inStr(long start, QStringView text, QStringView find)
{
    return inStrImpl(start, text, find, true);
}

long inStrExact(long start, QStringView text, QStringView find)
{
    return inStrImpl(start, text, find, false);
}

QString replaceAll(QStringView text, QStringView find, QStringView replacement)
{
    return replaceImpl(text, find, replacement, true, true);
}

QString replace(QStringView text, QStringView find, QStringView replacement)
{
    return replaceImpl(text, find, replacement, false, true);
}

QString replaceAllExact(QStringView text, QStringView find, QStringView replacement)
{
    return replaceImpl(text, find, replacement, true, false);
}

long len(QStringView s)
{
    if (!hasSurrogates(s))
        return long(s.size());
    long n = 0;
    qsizetype i = 0;
    while (i < s.size()) {
        nextCodePoint(s, i);
        ++n;
    }
    return n;
}

QString left(QStringView s, long count)
{
    return s.first(unitIndexOfChar(s, count)).toString();
}

QString left(const QString& s, long count)
{
    // No more units than `count` hold no more characters.
    if (count >= 0 && s.size() <= count)
        return s;
    return left(QStringView(s), count);
}

QString leftWhole(QStringView s, long count)
{
    const qsizetype cut = unitIndexOfChar(s, count);
    if (cut >= s.size())
        return s.toString();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, s);
    graphemes.setPosition(cut);
    if (graphemes.isAtBoundary())
        return s.first(cut).toString();
    return s.first(std::max<qsizetype>(graphemes.toPreviousBoundary(), 0)).toString();
}

QString right(QStringView s, long count)
{
    const long total = len(s);
    if (count >= total)
        return s.toString();
    return s.sliced(unitIndexOfChar(s, total - std::max(count, 0L))).toString();
}

QString mid(QStringView s, long start)
{
    return s.sliced(unitIndexOfChar(s, std::max(start, 1L) - 1)).toString();
}

QString mid(QStringView s, long start, long count)
{
    if (count <= 0)
        return QString();
    const qsizetype from = unitIndexOfChar(s, std::max(start, 1L) - 1);
    const QStringView rest = s.sliced(from);
    return rest.first(unitIndexOfChar(rest, count)).toString();
}

QString trim(QStringView s)
{
    return s.trimmed().toString();
}

QString ltrim(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i].isSpace())
        ++i;
    return s.sliced(i).toString();
}

QString rtrim(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.first(n).toString();
}

QString chr(char32_t codePoint)
{
    return QString::fromUcs4(&codePoint, 1);
}

char32_t asc(QStringView s)
{
    if (s.isEmpty())
        return 0;
    qsizetype i = 0;
    return nextCodePoint(s, i);
}

long countFields(QStringView text, QStringView separator)
{
    if (text.isEmpty())
        return 0;
    if (separator.isEmpty())
        return 1;
    const QString t = toCaseFolded(text);
    const QString f = toCaseFolded(separator);
    long n = 1;
    for (qsizetype at = t.indexOf(f); at >= 0; at = t.indexOf(f, at + f.size()))
        ++n;
    return n;
}

QString nthField(QStringView text, QStringView separator, long n)
{
    if (n < 1 || text.isEmpty())
        return QString();
    if (separator.isEmpty())
        return n == 1 ? text.toString() : QString();
    const QString t = toCaseFolded(text);
    const QString f = toCaseFolded(separator);
    qsizetype from = 0;
    for (long field = 1; field < n; ++field) {
        const qsizetype at = t.indexOf(f, from);
        if (at < 0)
            return QString();
        from = at + f.size();
    }
    const qsizetype end = t.indexOf(f, from);
    return text.mid(from, end < 0 ? -1 : end - from).toString();
}

QString join(const QStringList& items, QStringView separator)
{
    return items.join(separator);
}

QString join(const Array<QString>& items, QStringView separator)
{
    QString out;
    bool first = true;
    for (const QString& s : items) {
        if (!first)
            out += separator;
        out += s;
        first = false;
    }
    return out;
}

bool Splitter::split(QStringView text, QStringView separator)
{
    items_.clear();
    if (separator.isEmpty())
        return false;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(separator, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        items_.append(text.mid(from, at - from).toString());
        from = at + separator.size();
    }
    items_.append(text.mid(from).toString());
    return true;
}

const QString& Splitter::item(long n) const
{
    if (n < 1 || n > count())
        throw OutOfBoundsException("Splitter::item");
    return items_[n - 1];
}

} // namespace fw::text
