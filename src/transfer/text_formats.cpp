#include "transfer/text_formats.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "framework/time/date.h"
#include "store/category_helpers.h"
#include "store/service_limits.h"
#include "store/text_helpers.h"

namespace transfer {

namespace t = fw::text;

namespace {

const QChar kTab(9);
const QChar kCR(13);
const QChar kLF(10);

// Mac Roman's upper half, bytes 0x80 to 0xFF.
constexpr std::array<char16_t, 128> kMacRoman = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// Windows-1252's bytes 0x80 to 0x9F; from 0xA0 on it is Latin-1. The five
// bytes the code page leaves undefined (81, 8D, 8F, 90, 9D) stand for the C1
// controls of the same value, so every byte still reads as one character.
constexpr std::array<char16_t, 32> kWindows1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QChar singleByte(unsigned char b, TextCharset set)
{
    if (b < 0x80)
        return QChar(b);
    if (set == TextCharset::MacRoman)
        return QChar(kMacRoman[b - 0x80]);
    return b < 0xA0 ? QChar(kWindows1252[b - 0x80]) : QChar(b);
}

// A line ends after the character `c` when it is LF, or CR not followed by
// LF (`next`, 0 at the end of the text).
bool endsLine(char32_t c, char32_t next)
{
    return c == U'\n' || (c == U'\r' && next != U'\n');
}

// Every byte in `set`, the lines holding bytes outside ASCII to `outside`.
QString fromSingleByte(QByteArrayView bytes, TextCharset set, LineNumbers& outside)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    const qsizetype n = bytes.size();
    long line = 1;
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        *d++ = singleByte(b, set);
        if (b >= 0x80)
            outside.add(line);
        else if (endsLine(b, i + 1 < n ? static_cast<unsigned char>(bytes[i + 1]) : 0))
            ++line;
    }
    return out;
}

// What a UTF-8 reading met: characters of two to four bytes that text
// holds (not the C1 controls, which none does), and bytes outside UTF-8.
struct Utf8Tally {
    qsizetype wide = 0;
    qsizetype stray = 0;
};

// UTF-8 with every byte that is not part of a well-formed character (a
// stray continuation byte, a lead byte without its continuation, an overlong
// form, a surrogate or a code point past U+10FFFF) read as one character of
// `set`; the lines that held such bytes go to `strays`, those that held
// characters of two to four bytes to `wideLines` unless it is null.
QString fromUtf8TakingStrayBytes(QByteArrayView bytes, TextCharset set, LineNumbers& strays, LineNumbers* wideLines,
                                 Utf8Tally& tally)
{
    // No more characters than bytes: written in place, cut at the end. The
    // runs between stray bytes are whole UTF-8, which Qt's decoder writes.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const qsizetype n = bytes.size();
    const char* const data = bytes.data();
    const auto byteAt = [data](qsizetype i) { return static_cast<unsigned char>(data[i]); };
    // Lines are counted up to a byte outside ASCII when one comes: each LF,
    // and each CR that no LF follows.
    long line = 1;
    qsizetype counted = 0;
    const auto lineAtByte = [&](qsizetype at) {
        const char* const from = data + counted;
        const char* const to = data + at;
        line += long(std::count(from, to, '\n'));
        // `at` holds a byte, so each CR before it has a byte after it.
        for (const char* cr = from; (cr = static_cast<const char*>(std::memchr(cr, '\r', size_t(to - cr)))); ++cr)
            if (cr[1] != '\n')
                ++line;
        counted = at;
        return line;
    };
    // Characters of two to four bytes before this place stand on a line
    // already named.
    qsizetype wideLineEnd = 0;
    qsizetype run = 0; // where the whole UTF-8 not yet written begins
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = byteAt(i);
        if (b < 0x80) {
            // ASCII, eight bytes at a time.
            ++i;
            for (quint64 word; i + 8 <= n; i += 8) {
                std::memcpy(&word, data + i, 8);
                if (word & 0x8080808080808080ULL)
                    break;
            }
            continue;
        }
        int length = 0;
        char32_t code = 0;
        char32_t least = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            code = b & 0x1F;
            least = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            code = b & 0x0F;
            least = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            code = b & 0x07;
            least = 0x10000;
        }
        bool whole = length > 0 && i + length <= n;
        for (int k = 1; whole && k < length; ++k) {
            const unsigned char c = byteAt(i + k);
            whole = (c & 0xC0) == 0x80;
            code = (code << 6) | (c & 0x3F);
        }
        if (!whole || code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            d = utf8.appendToBuffer(d, bytes.sliced(run, i - run));
            *d++ = singleByte(b, set);
            strays.add(lineAtByte(i));
            ++tally.stray;
            run = ++i;
            continue;
        }
        if (code >= 0xA0)
            ++tally.wide;
        if (wideLines && i >= wideLineEnd) {
            wideLines->add(lineAtByte(i));
            const auto* lf = static_cast<const char*>(std::memchr(data + i, '\n', size_t(n - i)));
            const auto* cr = static_cast<const char*>(std::memchr(data + i, '\r', size_t((lf ? lf - data : n) - i)));
            wideLineEnd = cr ? cr - data : lf ? lf - data : n;
        }
        i += length;
    }
    d = utf8.appendToBuffer(d, bytes.sliced(run));
    out.truncate(d - out.constData());
    return out;
}

// UTF-16 in the byte order given: each half of a surrogate pair without its
// other half becomes U+FFFD, its line named; a last byte without its pair
// is left out, its line kept.
QString fromUtf16(QByteArrayView bytes, bool littleEndian, ImportText& got)
{
    const qsizetype units = bytes.size() / 2;
    const auto unit = [&](qsizetype k) {
        const auto first = static_cast<unsigned char>(bytes[2 * k]);
        const auto second = static_cast<unsigned char>(bytes[2 * k + 1]);
        return littleEndian ? char16_t(first | second << 8) : char16_t(first << 8 | second);
    };
    QString out;
    out.reserve(units);
    long line = 1;
    for (qsizetype k = 0; k < units; ++k) {
        const char16_t u = unit(k);
        if (QChar::isHighSurrogate(u) && k + 1 < units && QChar::isLowSurrogate(unit(k + 1))) {
            out.append(QChar(u));
            out.append(QChar(unit(++k)));
            continue;
        }
        if (QChar::isSurrogate(u)) {
            out.append(QChar(QChar::ReplacementCharacter));
            got.strayByteLines.add(line);
            continue;
        }
        out.append(QChar(u));
        if (endsLine(u, k + 1 < units ? unit(k + 1) : 0))
            ++line;
    }
    if (bytes.size() % 2 != 0)
        got.oddByteLine = line;
    return out;
}

// A file without a byte-order mark that is UTF-16 all the same: bytes
// whose NUL bytes all stand in the same place of their pair, as the high
// byte of ASCII text stands in UTF-16, and whose pairs hold no control
// character but TAB, CR and LF, as no text does (a file of 16-bit numbers
// holds many). Such pairs stand in at least every eighth pair of a text of
// ASCII letters; in one of other letters they may be fewer, but its line
// ends all stand in them, while a text of bytes that merely holds a NUL
// byte here and there has its CR and LF bytes outside them, so at least
// half of the file's CR and LF bytes must be such line ends. A last byte
// without its pair (a line end an editor added, a copy cut short) is no
// pair, as with the mark. True for little-endian, false for big-endian.
std::optional<bool> unmarkedUtf16(QByteArrayView bytes)
{
    if (bytes.size() < 2)
        return std::nullopt;
    qsizetype nulAt[2] = { 0, 0 };
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\0')
            ++nulAt[i % 2];
    const qsizetype units = bytes.size() / 2;
    std::optional<bool> littleEndian;
    if (nulAt[0] == 0 && nulAt[1] > 0)
        littleEndian = true;
    else if (nulAt[1] == 0 && nulAt[0] > 0)
        littleEndian = false;
    else
        return std::nullopt;
    const qsizetype high = *littleEndian ? 1 : 0;
    qsizetype lineEnds = 0;
    qsizetype lineEndBytes = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes[i + 1 - high]);
        const auto other = static_cast<unsigned char>(bytes[i + high]);
        lineEndBytes += (low == '\r' || low == '\n') + (other == '\r' || other == '\n');
        if (other != 0)
            continue;
        if (low < 0x20 && low != '\t' && low != '\r' && low != '\n')
            return std::nullopt;
        lineEnds += low == '\r' || low == '\n';
    }
    if (nulAt[high] * 8 >= units || (lineEnds > 0 && 2 * lineEnds >= lineEndBytes))
        return littleEndian;
    return std::nullopt;
}

// The bytes hold the UTF-8 byte-order mark: one search for its first byte
// after another, as it seldom comes. No bytes hold none (an empty file's
// bytes have no address, which memchr must not be given).
bool holdsUtf8Mark(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return false;
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    while (at < end && (at = static_cast<const char*>(std::memchr(at, '\xEF', size_t(end - at))))) {
        if (end - at >= 3 && at[1] == '\xBB' && at[2] == '\xBF')
            return true;
        ++at;
    }
    return false;
}

// Drops each U+FEFF that begins a line: the byte-order mark of an export
// joined to the end of another, no part of the first value of its line.
void dropMarksAtLineStarts(QString& text)
{
    constexpr QChar kMark(0xFEFF);
    if (!text.contains(kMark))
        return;
    QChar* d = text.data();
    const qsizetype n = text.size();
    qsizetype kept = 0;
    bool lineStart = true;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = d[i];
        if (lineStart && c == kMark)
            continue;
        lineStart = c == kCR || c == kLF;
        d[kept++] = c;
    }
    text.truncate(kept);
}

// The line of the place `at` of `text`, counted from 1.
long lineAt(QStringView text, qsizetype at)
{
    long line = 1;
    for (qsizetype i = 0; i < at; ++i)
        if (endsLine(text[i].unicode(), i + 1 < text.size() ? text[i + 1].unicode() : 0))
            ++line;
    return line;
}

// A field of a tab-text line other than the notes: TAB, CR and LF would
// split the line, so each becomes a blank, and the program's own reader
// takes every line it writes.
QString oneLine(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c == kTab || c == kCR || c == kLF)
            c = u' ';
    return out;
}

// Notes with each line break (TAB, and any CR or LF held) as `mark`.
QString notesWith(const QString& notes, QStringView mark)
{
    QString out;
    out.reserve(notes.size());
    for (const QChar c : notes) {
        if (c == kTab || c == kCR || c == kLF)
            out.append(mark);
        else
            out.append(c);
    }
    return out;
}

QString spaces(long width, const QString& after)
{
    const long n = width - t::len(after);
    return n > 0 ? QString(qsizetype(n), u' ') : QString();
}

QString customField(const QString& row, const store::ServiceRecordClass& s)
{
    if (t::eq(row, u"Name"))
        return oneLine(s.ServiceName);
    if (t::eq(row, u"Username"))
        return oneLine(s.ServiceUsername);
    if (t::eq(row, u"Password"))
        return oneLine(s.ServicePassword);
    if (t::eq(row, u"Web Address"))
        return oneLine(s.ServiceWebAddress);
    if (t::eq(row, u"Category"))
        return oneLine(s.ServiceCategory);
    if (t::eq(row, u"Type"))
        return oneLine(s.ServiceType);
    if (t::eq(row, u"Last Modified"))
        return store::formatHTTPDate(fw::Date::fromTotalSeconds(fw::val(s.ServiceUpdateTime)));
    // "<#13>", which the custom reader turns back into a line break, keeps
    // each service on one line of the file.
    if (t::eq(row, u"Notes"))
        return notesWith(s.ServiceNotes, u"<#13>");
    return {}; // "Blank"
}

} // namespace

ImportText decodeImportText(const QByteArray& bytes, TextCharset singleByteSet)
{
    ImportText out;
    QByteArrayView body(bytes);
    const bool nulBytes = bytes.contains('\0');
    std::optional<bool> utf16LittleEndian;
    if (body.startsWith("\xFF\xFE")) {
        utf16LittleEndian = true;
        body = body.sliced(2);
    } else if (body.startsWith("\xFE\xFF")) {
        utf16LittleEndian = false;
        body = body.sliced(2);
    } else if (nulBytes) {
        utf16LittleEndian = unmarkedUtf16(body);
    }
    if (utf16LittleEndian) {
        out.charset = *utf16LittleEndian ? TextCharset::Utf16LE : TextCharset::Utf16BE;
        out.text = fromUtf16(body, *utf16LittleEndian, out);
    } else {
        const bool marked = body.startsWith("\xEF\xBB\xBF");
        if (marked)
            body = body.sliced(3);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        out.text = utf8.decode(body);
        if (utf8.hasError()) {
            Utf8Tally tally;
            LineNumbers strays;
            LineNumbers wideLines;
            QString text = fromUtf8TakingStrayBytes(body, singleByteSet, strays, marked ? nullptr : &wideLines, tally);
            if (marked || (tally.wide > 0 && tally.stray <= tally.wide)) {
                out.text = std::move(text);
                out.strayByteLines = strays;
                out.strayByteSet = singleByteSet;
                // Without the mark UTF-8 was a guess: the single-byte set
                // would read these lines otherwise.
                if (!marked)
                    out.outsideAsciiLines = wideLines;
            } else {
                out.text = fromSingleByte(body, singleByteSet, out.outsideAsciiLines);
                out.charset = singleByteSet;
            }
        }
    }
    // No single-byte set has U+FEFF: only UTF-16 or the mark's bytes give it.
    if (utf16LittleEndian || (out.charset == TextCharset::Utf8 && holdsUtf8Mark(body)))
        dropMarksAtLineStarts(out.text);
    // Only a NUL byte or UTF-16 gives a NUL character.
    if (utf16LittleEndian || nulBytes)
        if (const qsizetype nul = out.text.indexOf(QChar(0)); nul >= 0)
            out.nulLine = lineAt(out.text, nul);
    return out;
}

QString charsetName(TextCharset set)
{
    switch (set) {
    case TextCharset::Utf8: break;
    case TextCharset::Utf16LE: return QStringLiteral("UTF-16LE");
    case TextCharset::Utf16BE: return QStringLiteral("UTF-16BE");
    case TextCharset::MacRoman: return QStringLiteral("Mac Roman");
    case TextCharset::Windows1252: return QStringLiteral("Windows-1252");
    }
    return QStringLiteral("UTF-8");
}

bool LineCursor::next(QStringView& line)
{
    const qsizetype n = text_.size();
    if (pos_ >= n)
        return false;
    qsizetype end = pos_;
    while (end < n && text_[end] != kCR && text_[end] != kLF)
        ++end;
    line = text_.sliced(pos_, end - pos_);
    ++lines_;
    pos_ = end;
    if (pos_ < n && text_[pos_] == kCR)
        ++pos_;
    if (pos_ < n && text_[pos_] == kLF && (pos_ == end || text_[pos_ - 1] == kCR))
        ++pos_;
    return true;
}

QString fixTextLine(QStringView line)
{
    QString out;
    out.reserve(line.size());
    for (const QChar c : line)
        if (c != kLF && c != kCR)
            out.append(c);
    return out;
}

QString convertNotesField(QStringView field)
{
    // The cut comes last: a line break the custom export wrote as "<#13>"
    // counts as the one character it stands for, so notes of 5000
    // characters read back whole.
    //
    // One pass, written in place: each code becomes the break it stands
    // for, a CR that is followed by an LF (written or coded, with nothing
    // between them, not even a ">") makes one TAB with it, any other CR or
    // LF one TAB, and ">" goes. Nothing grows, so the text is no longer
    // than the field.
    const QChar* from = field.data();
    const qsizetype n = field.size();
    QString s(n, Qt::Uninitialized);
    QChar* d = s.data();
    bool afterCR = false;
    for (qsizetype i = 0; i < n; ++i) {
        QChar c = from[i];
        if (c == u'<' && i + 4 < n && from[i + 1] == u'#' && from[i + 2] == u'1' && from[i + 4] == u'>'
            && (from[i + 3] == u'3' || from[i + 3] == u'0')) {
            c = from[i + 3] == u'3' ? kCR : kLF;
            i += 4;
        }
        if (c == kLF && afterCR) {
            // The TAB of its CR stands for the pair.
            afterCR = false;
            continue;
        }
        afterCR = c == kCR;
        if (c == kCR || c == kLF)
            *d++ = kTab;
        else if (c != u'>')
            *d++ = c;
    }
    s.truncate(d - s.constData());
    return t::left(s, 5000);
}

std::vector<const store::ServiceRecordClass*> exportOrder(const store::ServiceTable& table,
                                                          const store::TextArray& categories)
{
    // One pass over the table into one bucket per folded category, then the
    // buckets in list order: linear in the table whatever the list holds.
    QHash<QString, std::vector<const store::ServiceRecordClass*>> buckets;
    for (const store::ServiceRecordClass& s : table)
        buckets[t::toCaseFolded(s.ServiceCategory)].push_back(&s);
    std::vector<const store::ServiceRecordClass*> out;
    out.reserve(size_t(table.count()));
    for (const QString& category : categories) {
        const auto it = buckets.constFind(t::toCaseFolded(category));
        if (it != buckets.cend())
            out.insert(out.end(), it->begin(), it->end());
    }
    return out;
}

QString writeQNText(const QString& dateText, const std::vector<const store::ServiceRecordClass*>& services)
{
    QString out = QStringLiteral("QN data ") + dateText + kCR + kCR;
    for (const store::ServiceRecordClass* s : services) {
        const QString fields[] = {
            oneLine(s->ServiceCategory),    store::stripControlCharacters(s->ServiceName),
            oneLine(s->ServiceUsername),    oneLine(s->ServicePassword),
            oneLine(s->ServiceType),        oneLine(s->ServiceWebAddress),
            oneLine(s->ServiceUpdateTime),  notesWith(s->ServiceNotes, u">"),
            oneLine(s->ServiceSubCategory), fw::format(double(s->ServiceUseCount), u"#"),
            oneLine(s->ServiceLastUseTime),
        };
        for (const QString& f : fields)
            out.append(f).append(kTab);
        out[out.size() - 1] = kCR;
    }
    return out;
}

QString qnTextReadBackRefusal(const std::vector<const store::ServiceRecordClass*>& services)
{
    for (const store::ServiceRecordClass* s : services) {
        const QString name = store::stripControlCharacters(s->ServiceName);
        const struct {
            QStringView written;
            int limit;
            const char* field;
        } fields[] = {
            { name, store::kServiceNameLimit, "a name" },
            { s->ServiceUsername, store::kUsernameLimit, "a user name" },
            { s->ServicePassword, store::kPasswordLimit, "a password" },
            { s->ServiceWebAddress, store::kWebAddressLimit, "a web address" },
            { s->ServiceNotes, store::kNotesLimit, "notes" },
        };
        for (const auto& f : fields)
            if (t::len(f.written) > f.limit)
                return QStringLiteral("The export was not written: the service '") + name + QStringLiteral("' has ")
                       + QLatin1String(f.field) + QStringLiteral(" longer than ") + fw::str(int64_t(f.limit))
                       + QStringLiteral(" characters, which the tab-text import would not read back whole. Shorten "
                                        "it in the service editor, then export again.");
    }
    return QString();
}

QString writePrintableText(const std::vector<const store::ServiceRecordClass*>& services)
{
    QString out;
    for (const store::ServiceRecordClass* s : services) {
        out.append(u"Service: ").append(s->ServiceName).append(spaces(21, s->ServiceName));
        out.append(u"  Username: ").append(s->ServiceUsername).append(spaces(16, s->ServiceUsername));
        out.append(u"  Password: ").append(s->ServicePassword);
        if (!s->ServiceWebAddress.isEmpty())
            out.append(spaces(16, s->ServicePassword)).append(u"  Web: ").append(s->ServiceWebAddress);
        if (!s->ServiceNotes.isEmpty())
            out.append(u"  Notes: ").append(notesWith(s->ServiceNotes, u"\r"));
        out.append(kCR);
    }
    return out;
}

QString writePWText(const std::vector<const store::ServiceRecordClass*>& services)
{
    QString out;
    const QChar mark(kPWLineBreakMark);
    for (const store::ServiceRecordClass* s : services) {
        out.append(oneLine(s->ServiceName)).append(kTab);
        out.append(oneLine(s->ServiceWebAddress)).append(kTab);
        out.append(oneLine(s->ServiceUsername)).append(kTab);
        out.append(oneLine(s->ServicePassword)).append(kTab);
        out.append(notesWith(s->ServiceNotes, QStringView(&mark, 1))).append(kTab);
        out.append(oneLine(s->ServiceCategory)).append(kCR);
    }
    return out;
}

QString writeCustomText(const QList<FieldRow>& rows, const std::vector<const store::ServiceRecordClass*>& services)
{
    QString out;
    for (const store::ServiceRecordClass* s : services) {
        bool first = true;
        for (const FieldRow& row : rows) {
            if (!row.included())
                continue;
            if (!first)
                out.append(kTab);
            first = false;
            out.append(customField(row.text, *s));
        }
        out.append(kCR);
    }
    return out;
}

} // namespace transfer
