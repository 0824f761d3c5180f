// The readers of the import formats: one loop over the lines for the five
// field formats, each format giving its line split, the field counts it
// takes, its stop rule and its field mapping; and the two bookmark readers.
#include "transfer/text_formats.h"

#include <QSet>

#include <functional>

#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "store/category_helpers.h"
#include "store/service_table.h"
#include "transfer/html_entities.h"

namespace transfer {

namespace t = fw::text;

namespace {

const QChar kTab(9);

using Record = store::ServiceRecordClass;

QString usernamePasswordPair()
{
    return QStringLiteral("Username/Password");
}

bool allDigits(QStringView s)
{
    for (const QChar c : s)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    return true;
}

QStringList splitTabs(QStringView line)
{
    QStringList out;
    if (line.isEmpty())
        return out;
    for (const QStringView part : line.tokenize(kTab))
        out.append(part.toString());
    return out;
}

// Appends a converted notes piece: the notes while they are empty, else
// after one held line break (an empty piece too).
void addToNotes(QString& notes, const QString& piece)
{
    if (notes.isEmpty())
        notes = piece;
    else
        notes.append(kTab).append(piece);
}

// Defaults shared by the custom and titled readers.
void customDefaults(Record& r)
{
    if (r.ServiceUsername.isEmpty())
        r.ServiceUsername = QString::fromUtf16(store::kNoUsername);
    if (r.ServicePassword.isEmpty())
        r.ServicePassword = QString::fromUtf16(store::kNoPassword);
    if (r.ServiceType.isEmpty())
        r.ServiceType = usernamePasswordPair();
}

QChar separatorOf(const QString& row)
{
    if (row == QStringLiteral("<tab>"))
        return kTab;
    return row.isEmpty() ? QChar(u';') : row.at(0);
}

// One field format: how a line is split, which field counts make a record,
// whether a wrong line ends the reading, and how fields become a record.
struct FieldFormat {
    std::function<QStringList(QStringView)> split;
    std::function<bool(long)> accepts;
    std::function<bool(int32_t checked)> stopsAt;
    std::function<Record(const QStringList&)> map;
    int32_t expected = 0;
};

FieldFormat qnFormat(const QString& importTime)
{
    FieldFormat f;
    f.split = splitTabs;
    f.accepts = [](long n) { return n == 8 || n == 11; };
    // Once three records were read a wrong line is passed over.
    f.stopsAt = [](int32_t checked) { return checked < 3; };
    f.expected = 8;
    f.map = [importTime](const QStringList& x) {
        const bool full = x.size() == 11;
        Record r;
        r.ServiceCategory = x[0];
        r.ServiceName = t::left(x[1], 60);
        // Empty credentials take the placeholders, as every other way in
        // stores them; the loader would drop a service without them.
        r.ServiceUsername = x[2].isEmpty() ? QString::fromUtf16(store::kNoUsername) : x[2];
        r.ServicePassword = x[3].isEmpty() ? QString::fromUtf16(store::kNoPassword) : x[3];
        r.ServiceType = store::validateUsernamePasswordTitles(x[4]);
        r.ServiceWebAddress = x[5];
        r.ServiceUpdateTime = allDigits(x[6]) ? x[6] : importTime;
        r.ServiceNotes = t::left(QString(x[7]).replace(u'>', kTab), 5000);
        if (full) {
            r.ServiceSubCategory = x[8];
            r.ServiceUseCount = fw::valInt32(x[9]);
            r.ServiceLastUseTime = allDigits(x[10]) ? x[10] : QString();
        }
        return r;
    };
    return f;
}

// The other managers' records: the fixed fields of every added service.
Record addedRecord(const QString& importTime)
{
    Record r;
    r.ServiceType = usernamePasswordPair();
    r.ServiceUpdateTime = importTime;
    r.ServiceLastUseTime = importTime;
    return r;
}

FieldFormat pwFormat(const QString& importTime)
{
    FieldFormat f;
    f.split = splitTabs;
    f.accepts = [](long n) { return n == 6; };
    f.stopsAt = [](int32_t) { return true; };
    f.expected = 6;
    f.map = [importTime](const QStringList& x) {
        Record r = addedRecord(importTime);
        r.ServiceName = t::left(x[0], 60);
        r.ServiceWebAddress = t::left(x[1], 500);
        r.ServiceUsername = x[2].isEmpty() ? QStringLiteral("Username") : t::left(x[2], 100);
        r.ServicePassword = x[3].isEmpty() ? QStringLiteral("Password") : t::left(x[3], 1000);
        r.ServiceNotes = t::left(QString(x[4]).replace(QChar(kPWLineBreakMark), kTab), 5000);
        r.ServiceCategory = x[5];
        return r;
    };
    return f;
}

FieldFormat wcFormat(const QString& importTime)
{
    FieldFormat f;
    f.split = splitTabs;
    f.accepts = [](long n) { return n == 5 || n == 6; };
    f.stopsAt = [](int32_t) { return true; };
    f.expected = 6;
    f.map = [importTime](const QStringList& x) {
        Record r = addedRecord(importTime);
        r.ServiceName = t::left(x[1], 60);
        r.ServiceWebAddress = t::left(x[2], 500);
        r.ServiceUsername = x[3].isEmpty() ? QStringLiteral("Username") : t::left(x[3], 100);
        r.ServicePassword = x[4].isEmpty() ? QStringLiteral("Password") : t::left(x[4], 1000);
        r.ServiceNotes = x.size() == 6 ? t::left(x[5], 5000) : QString();
        r.ServiceCategory = QString::fromUtf16(store::kCategoryUnsorted);
        return r;
    };
    return f;
}

// What a custom row or a title feeds.
enum class Feeds { Name, Category, Username, Password, Type, WebAddress, LastModified, Notes, AddToNotes, Nothing };

Feeds feedsOf(QStringView label)
{
    static const std::pair<const char16_t*, Feeds> kLabels[] = {
        { u"Name", Feeds::Name },
        { u"Category", Feeds::Category },
        { u"Username", Feeds::Username },
        { u"Password", Feeds::Password },
        { u"Type", Feeds::Type },
        { u"Web Address", Feeds::WebAddress },
        { u"WebAddress", Feeds::WebAddress },
        { u"Last Modified", Feeds::LastModified },
        { u"Notes", Feeds::Notes },
        { u"Add To Notes", Feeds::AddToNotes },
        { u"AddToNotes", Feeds::AddToNotes },
    };
    for (const auto& [text, feeds] : kLabels)
        if (t::eq(label, text))
            return feeds;
    return Feeds::Nothing; // "Blank" and "Ignore"
}

void takeCustomField(Record& r, Feeds feeds, const QString& field)
{
    switch (feeds) {
    case Feeds::Name: r.ServiceName = t::left(field, 60); break;
    case Feeds::Category: r.ServiceCategory = field; break;
    case Feeds::Username: r.ServiceUsername = field; break;
    case Feeds::Password: r.ServicePassword = field; break;
    case Feeds::Type: r.ServiceType = store::validateUsernamePasswordTitles(field); break;
    case Feeds::WebAddress: r.ServiceWebAddress = field; break;
    case Feeds::LastModified: r.ServiceUpdateTime = field; break;
    case Feeds::Notes: r.ServiceNotes = convertNotesField(field); break;
    case Feeds::AddToNotes: addToNotes(r.ServiceNotes, convertNotesField(field)); break;
    case Feeds::Nothing: break;
    }
}

// The custom and titled formats: each line must have one field per label,
// the first wrong line ends the reading, and the fields go to the labels in
// order. Every line starts from an empty record, so nothing carries over (a
// file without a "Name" column gives every line its own default name).
// `timeFromField`: a "Last Modified" field of a number other than 0 is the
// update time, else the import time.
FieldFormat labelledFormat(const QStringList& labels, std::function<QStringList(QStringView)> split,
                           const QString& importTime, bool timeFromField)
{
    FieldFormat f;
    f.split = std::move(split);
    const long k = labels.size();
    f.accepts = [k](long n) { return n == k; };
    f.stopsAt = [](int32_t) { return true; };
    f.expected = int32_t(k);
    std::vector<Feeds> feeds;
    for (const QString& label : labels)
        feeds.push_back(feedsOf(label));
    f.map = [feeds, importTime, timeFromField](const QStringList& x) {
        Record r;
        for (size_t i = 0; i < feeds.size(); ++i)
            takeCustomField(r, feeds[i], x[qsizetype(i)]);
        customDefaults(r);
        if (!timeFromField || fw::val(r.ServiceUpdateTime) == 0)
            r.ServiceUpdateTime = importTime;
        r.ServiceLastUseTime = importTime;
        return r;
    };
    return f;
}

FieldFormat customFormat(const TextReadOptions& options, bool passwordDepot)
{
    QStringList labels;
    for (const FieldRow& row : options.rows)
        if (row.included())
            labels.append(row.text);
    const QChar separator = separatorOf(options.separatorRow);
    const bool quoted = passwordDepot || separator != kTab;
    const long k = labels.size();
    auto split = [separator, quoted, passwordDepot, k](QStringView line) {
        QStringList fields = splitCustomLine(line, separator, quoted);
        // Password Depot leaves the last field out when it is empty.
        if (passwordDepot && k > 1 && fields.size() == k - 1)
            fields.append(QString());
        return fields;
    };
    return labelledFormat(labels, split, options.importTime, true);
}

// The titled text's line conversion: one double quote at the start and one
// at the end go, then the separator (with the quotes around it for ";" and
// ",") becomes TAB; other quotes stay.
QStringList splitTitledLine(QStringView line, QChar separator)
{
    QString s = line.toString();
    if (s.startsWith(u'"'))
        s.remove(0, 1);
    if (s.endsWith(u'"'))
        s.chop(1);
    if (separator == u';' || separator == u',') {
        s.replace(QString(u'"') + separator + u'"', QString(kTab));
        s.replace(separator, kTab);
    } else if (separator != kTab) {
        s.replace(separator, kTab);
    }
    return splitTabs(s);
}

const QStringList& acceptedTitles()
{
    static const QStringList titles { "Name", "Category",   "Username",   "Password",
                                      "Type", "WebAddress", "AddToNotes", "Ignore" };
    return titles;
}

// Reads the field formats' records from `text`.
TextReadResult readFields(QStringView text, const FieldFormat& format, TextReadResult result,
                          const ReadProgress& progress)
{
    LineCursor lines(text);
    QStringView raw;
    while (lines.next(raw)) {
        lines.tell(progress);
        // The cursor's lines hold no CR or LF: each is already what
        // fixTextLine would make of it.
        const QStringList fields = format.split(raw);
        const long n = fields.size();
        result.lastFieldCount = int32_t(n);
        if (format.accepts(n)) {
            ++result.RecordsCheckedCount;
            result.records.push_back(format.map(fields));
            continue;
        }
        if (n == 0)
            continue;
        result.error = true;
        if (format.stopsAt(result.RecordsCheckedCount))
            break;
    }
    return result;
}

TextReadResult readTitled(QStringView text, const TextReadOptions& options)
{
    using Refusal = TextReadResult::Refusal;
    TextReadResult result;
    const QChar separator = separatorOf(options.separatorRow);
    LineCursor lines(text);
    QStringView raw;
    if (!lines.next(raw))
        raw = {};
    const QStringList titles = splitTitledLine(fixTextLine(raw), separator);
    result.expectedFieldCount = int32_t(titles.size());
    QSet<QString> seen;
    bool invalid = false;
    bool repeated = false;
    for (const QString& title : titles) {
        const bool repeatable = t::eq(title, u"AddToNotes") || t::eq(title, u"Ignore");
        if (!repeatable && seen.contains(t::toCaseFolded(title)))
            repeated = true;
        else if (t::indexOf(acceptedTitles(), title) >= 0)
            seen.insert(t::toCaseFolded(title));
        else
            invalid = true;
    }
    if (invalid || repeated) {
        result.refusal = invalid ? Refusal::InvalidTitle : Refusal::RepeatedTitle;
        return result;
    }
    const FieldFormat f = labelledFormat(
        titles, [separator](QStringView line) { return splitTitledLine(line, separator); }, options.importTime, false);
    QStringView rest = text.sliced(lines.position());
    return readFields(rest, f, result, options.progress);
}

TextReadResult readQN(QStringView text, const TextReadOptions& options)
{
    TextReadResult result;
    result.expectedFieldCount = 8;
    LineCursor lines(text);
    QStringView line1;
    QStringView line2;
    if (!lines.next(line1))
        line1 = {};
    if (!lines.next(line2))
        line2 = {};
    if (!t::eq(line1.left(7), u"QN data") || !line2.isEmpty()) {
        result.refusal = TextReadResult::Refusal::NotOwnFile;
        return result;
    }
    return readFields(text.sliced(lines.position()), qnFormat(options.importTime), result, options.progress);
}

// "&&" removed until none is left.
QString withoutDoubleAmpersands(QString s)
{
    while (s.contains(QStringLiteral("&&")))
        s.replace(QStringLiteral("&&"), QString());
    return s;
}

QString bookmarkTitle(const QString& raw)
{
    return t::left(withoutDoubleAmpersands(decodeHTMLEntities(raw)), 60);
}

// The text between `from` and the next `end` (letter case ignored); empty
// when no `end` follows.
QString textUpTo(QStringView line, qsizetype from, QStringView end)
{
    const qsizetype stop = line.indexOf(end, from, Qt::CaseInsensitive);
    return stop < 0 ? QString() : line.sliced(from, stop - from).toString();
}

} // namespace

QStringList splitCustomLine(QStringView line, QChar separator, bool quoted)
{
    if (!quoted)
        return splitTabs(line);
    if (line.endsWith(u';'))
        line.chop(1);
    QStringList out;
    if (line.isEmpty())
        return out;
    if (separator != u';' && separator != u',') {
        for (const QStringView part : line.tokenize(separator))
            out.append(part.toString());
        return out;
    }
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (true) {
        QString field;
        if (i < n && line[i] == u'"') {
            // A quoted field: up to the quote that a separator or the line
            // end follows; "" inside is one quote.
            ++i;
            while (i < n) {
                if (line[i] == u'"') {
                    if (i + 1 < n && line[i + 1] == u'"') {
                        field.append(u'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.append(line[i++]);
            }
            // Text between the closing quote and the separator stays.
            while (i < n && line[i] != separator)
                field.append(line[i++]);
        } else {
            while (i < n && line[i] != separator)
                field.append(line[i++]);
        }
        out.append(field);
        if (i >= n)
            break;
        ++i; // the separator
        if (i == n) {
            out.append(QString());
            break;
        }
    }
    return out;
}

TextReadResult readTextRecords(TextFormat format, QStringView text, const TextReadOptions& options)
{
    switch (format) {
    case TextFormat::QNText: return readQN(text, options);
    case TextFormat::TitledCustomText: return readTitled(text, options);
    case TextFormat::PWText:
    case TextFormat::WCText:
    case TextFormat::CustomText:
    case TextFormat::PasswordDepot: break;
    }
    FieldFormat f;
    if (format == TextFormat::PWText)
        f = pwFormat(options.importTime);
    else if (format == TextFormat::WCText)
        f = wcFormat(options.importTime);
    else
        f = customFormat(options, format == TextFormat::PasswordDepot);
    TextReadResult result;
    result.expectedFieldCount = f.expected;
    return readFields(text, f, result, options.progress);
}

BookmarkReadResult readWebBookmarks(QStringView text, const ReadProgress& progress)
{
    BookmarkReadResult result;
    QStringList headings; // folder names by depth
    long depth = 0;
    QString pending;
    QString subCategory;
    LineCursor lines(text);
    QStringView raw;
    static const QString kLink = QStringLiteral("<A HREF=\"http");
    while (lines.next(raw)) {
        lines.tell(progress);
        const QString line = fixTextLine(raw);
        const qsizetype heading = line.indexOf(u"<H", 0, Qt::CaseInsensitive);
        if (heading >= 0) {
            const qsizetype gt = line.indexOf(u'>', heading);
            if (gt >= 0)
                pending = withoutDoubleAmpersands(decodeHTMLEntities(textUpTo(line, gt + 1, u"</H"))).remove(u'/');
        }
        const qsizetype link = line.indexOf(kLink, 0, Qt::CaseInsensitive);
        if (link < 0) {
            const bool opens = line.contains(u"<DL>", Qt::CaseInsensitive);
            const bool closes = !opens && line.contains(u"</DL>", Qt::CaseInsensitive);
            if (opens) {
                if (!pending.isEmpty()) {
                    ++depth;
                    if (depth < headings.size())
                        headings[depth] = pending;
                    else {
                        headings.append(pending);
                        depth = headings.size() - 1;
                    }
                }
                pending.clear();
            } else if (closes) {
                depth = std::max<long>(depth - 1, 0);
            }
            if ((opens || closes) && depth < headings.size())
                subCategory = depth == 0 ? headings[0] + u'/' : headings[depth - 1] + u'/' + headings[depth];
            continue;
        }
        ++result.RecordsCheckedCount;
        const qsizetype start = link + kLink.size() - 4; // the "h" of "http"
        const qsizetype quote = line.indexOf(u'"', start);
        if (quote < 0)
            continue;
        const QString address = line.sliced(start, quote - start);
        const qsizetype gt = line.indexOf(u'>', quote);
        const QString title = gt < 0 ? QString() : bookmarkTitle(textUpTo(line, gt + 1, u"</A>"));
        if (title.isEmpty() || address.isEmpty())
            continue;
        result.links.push_back({ title, address, subCategory });
    }
    return result;
}

BookmarkReadResult readURLManagerPro(QStringView text, const ReadProgress& progress)
{
    BookmarkReadResult result;
    QString subCategory;
    bool folderRun = false;
    LineCursor lines(text);
    QStringView raw;
    while (lines.next(raw)) {
        lines.tell(progress);
        const QString line = fixTextLine(raw);
        ++result.RecordsCheckedCount;
        const qsizetype tab = line.indexOf(kTab);
        if (!line.isEmpty() && tab < 0) {
            QString folder = line;
            while (folder.contains(QStringLiteral("&&")))
                folder.replace(QStringLiteral("&&"), QStringLiteral("&"));
            folder.replace(u'&', QStringLiteral("and"));
            folder.remove(u'/');
            if (!folderRun)
                subCategory = folder;
            else if (!subCategory.contains(u'/'))
                subCategory = subCategory + u'/' + folder;
            folderRun = true;
            continue;
        }
        folderRun = false;
        if (tab < 0)
            continue;
        const qsizetype next = line.indexOf(kTab, tab + 1);
        const QString title = bookmarkTitle(line.left(tab));
        const QString address = line.sliced(tab + 1, (next < 0 ? line.size() : next) - tab - 1);
        if (title.isEmpty() || address.isEmpty())
            continue;
        result.links.push_back({ title, address, subCategory });
    }
    return result;
}

} // namespace transfer
