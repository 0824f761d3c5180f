// The readers of the import formats: one loop over the records for the five
// field formats, each format giving the field counts it takes, its stop
// rule and its field mapping, over the lines of the tab-texts or the quoted
// records of the separated texts; and the two bookmark readers.
#include "transfer/text_formats.h"

#include <QSet>

#include <functional>
#include <optional>

#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "framework/time/date.h"
#include "store/category_helpers.h"
#include "store/service_limits.h"
#include "store/service_table.h"
#include "transfer/html_entities.h"

namespace transfer {

namespace t = fw::text;

namespace {

const QChar kTab(9);
const QChar kCR(13);
const QChar kLF(10);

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
    // Every field, an empty one too; the list is made at its size, not
    // grown field by field.
    out.reserve(line.count(kTab) + 1);
    for (qsizetype from = 0;;) {
        const qsizetype tab = line.indexOf(kTab, from);
        if (tab < 0) {
            out.append(line.sliced(from).toString());
            return out;
        }
        out.append(line.sliced(from, tab - from).toString());
        from = tab + 1;
    }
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

// A stamp of the file that names a moment: digits only, not empty, and
// within the date's range.
bool isFileStamp(QStringView s)
{
    // Eleven digits stay below the year 9999 (about 2.5e11 seconds), so
    // only a longer text needs its value.
    return !s.isEmpty() && allDigits(s) && (s.size() <= 11 || fw::Date::isValidTotalSeconds(fw::val(s)));
}

// What mending did to a record's fields.
enum class Mended {
    Nothing,
    // The empty field after a ";" that ends the record went.
    DroppedEnding,
    // An empty last field the writer left out was added.
    AddedLast,
};

// One field format: which field counts make a record, whether a wrong line
// ends the reading, and how fields become a record. How a text is cut into
// records is the cursor's part (SplitLines or QuotedRecordCursor).
struct FieldFormat {
    std::function<bool(long)> accepts;
    std::function<bool(int32_t checked)> stopsAt;
    std::function<Record(const QStringList&)> map;
    // Mends a record's fields before they are counted; told whether the
    // record ends with the separator (its last field empty and unquoted).
    std::function<Mended(QStringList&, bool endsWithSeparator)> mend;
    // The field of a column (counted from 0) keeps one line: its text may
    // show in a report, a log or a menu. None does when it is not set.
    std::function<bool(qsizetype column)> keepsOneLine;
    QString acceptedCounts;
};

// The records of a line format: each line of the text, split.
class SplitLines {
public:
    SplitLines(LineCursor lines, std::function<QStringList(QStringView)> split)
        : lines_(lines)
        , split_(std::move(split))
    {
    }
    bool next(QStringList& fields)
    {
        QStringView line;
        if (!lines_.next(line))
            return false;
        // The cursor's lines hold no CR or LF: each is already what
        // fixTextLine would make of it.
        fields = split_(line);
        endsWithSeparator_ = line.endsWith(kTab);
        return true;
    }
    long lineNumber() const { return lines_.lineNumber(); }
    long lastLineNumber() const { return lines_.lineNumber(); }
    // Quotes are data in the tab-texts.
    bool quotesPaired() const { return true; }
    long laterLineSeparators() const { return 0; }
    // A record here is one line already.
    void readAgainByLines() {}
    bool endsWithSeparator() const { return endsWithSeparator_; }
    void tell(const ReadProgress& progress) const { lines_.tell(progress); }

private:
    LineCursor lines_;
    std::function<QStringList(QStringView)> split_;
    bool endsWithSeparator_ = false;
};

FieldFormat qnFormat(const QString& importTime)
{
    FieldFormat f;
    f.accepts = [](long n) { return n == 8 || n == 11; };
    // Once three records were read a wrong line is passed over.
    f.stopsAt = [](int32_t checked) { return checked < 3; };
    f.acceptedCounts = QStringLiteral("8 or 11");
    f.map = [importTime](const QStringList& x) {
        const bool full = x.size() == 11;
        Record r;
        r.ServiceCategory = x[0];
        r.ServiceName = t::left(x[1], store::kServiceNameLimit);
        // Empty credentials take the placeholders, as every other way in
        // stores them; the loader would drop a service without them.
        r.ServiceUsername = x[2].isEmpty() ? QString::fromUtf16(store::kNoUsername) : x[2];
        r.ServicePassword = x[3].isEmpty() ? QString::fromUtf16(store::kNoPassword) : x[3];
        r.ServiceType = store::validateUsernamePasswordTitles(x[4]);
        r.ServiceWebAddress = x[5];
        // A stamp that names no moment (none at all, or one past the date's
        // range) is the import's: an empty one would be stamped afresh at
        // the next load, and a huge one reads as no date.
        r.ServiceUpdateTime = isFileStamp(x[6]) ? x[6] : importTime;
        r.ServiceNotes = t::left(QString(x[7]).replace(u'>', kTab), store::kNotesLimit);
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
    f.accepts = [](long n) { return n == 6; };
    f.stopsAt = [](int32_t) { return true; };
    f.acceptedCounts = QStringLiteral("6");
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
    f.accepts = [](long n) { return n == 5 || n == 6; };
    f.stopsAt = [](int32_t) { return true; };
    f.acceptedCounts = QStringLiteral("5 or 6");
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

// A field other than the notes on one line: a line break that a quoted
// field held becomes a blank.
QString oneLine(const QString& field)
{
    return field.contains(kLF) ? QString(field).replace(kLF, u' ') : field;
}

void takeCustomField(Record& r, Feeds feeds, const QString& field)
{
    switch (feeds) {
    case Feeds::Name: r.ServiceName = t::left(oneLine(field), 60); break;
    case Feeds::Category: r.ServiceCategory = oneLine(field); break;
    case Feeds::Username: r.ServiceUsername = oneLine(field); break;
    case Feeds::Password: r.ServicePassword = oneLine(field); break;
    case Feeds::Type: r.ServiceType = store::validateUsernamePasswordTitles(oneLine(field)); break;
    case Feeds::WebAddress: r.ServiceWebAddress = oneLine(field); break;
    case Feeds::LastModified: r.ServiceUpdateTime = oneLine(field); break;
    case Feeds::Notes: r.ServiceNotes = convertNotesField(field); break;
    case Feeds::AddToNotes: addToNotes(r.ServiceNotes, convertNotesField(field)); break;
    case Feeds::Nothing: break;
    }
}

// The custom and titled formats: each line must have one field per label,
// the first wrong line ends the reading, and the fields go to the labels in
// order. Every line starts from an empty record, so nothing carries over (a
// file without a "Name" column gives every line its own default name).
// `timeFromField`: a "Last Modified" field whose number names a moment
// after 1904 is the update time, as read; else the import time. A custom
// file carries no deletion marks, so a negative number is as invalid as 0.
FieldFormat labelledFormat(const QStringList& labels, const QString& importTime, bool timeFromField)
{
    FieldFormat f;
    const long k = labels.size();
    f.accepts = [k](long n) { return n == k; };
    f.stopsAt = [](int32_t) { return true; };
    f.acceptedCounts = fw::str(int32_t(k));
    std::vector<Feeds> feeds;
    for (const QString& label : labels)
        feeds.push_back(feedsOf(label));
    // The notes hold line breaks, and what no field takes goes nowhere.
    f.keepsOneLine = [feeds](qsizetype column) {
        const Feeds fed = feeds[size_t(column)];
        return fed != Feeds::Notes && fed != Feeds::AddToNotes && fed != Feeds::Nothing;
    };
    f.map = [feeds, importTime, timeFromField](const QStringList& x) {
        Record r;
        for (size_t i = 0; i < feeds.size(); ++i)
            takeCustomField(r, feeds[i], x[qsizetype(i)]);
        customDefaults(r);
        const double stamp = fw::val(r.ServiceUpdateTime);
        if (!timeFromField || !(stamp > 0 && fw::Date::isValidTotalSeconds(stamp)))
            r.ServiceUpdateTime = importTime;
        r.ServiceLastUseTime = importTime;
        return r;
    };
    return f;
}

// The field formats' records from a cursor: empty lines are passed over
// (never a record, also under a title row that has no titles), each record
// of an accepted field count is mapped (or, when a field that keeps one
// line took in lines that may be another record's, read again line by
// line), and the first wrong one ends the reading where the format's stop
// rule says.
template <class Cursor>
TextReadResult readFields(Cursor& cursor, const FieldFormat& format, TextReadResult result,
                          const ReadProgress& progress)
{
    result.acceptedCounts = format.acceptedCounts;
    // Records that lost a ";" ending, and whether a record of the count
    // came as it stands.
    LineNumbers endings;
    bool asItStands = false;
    // Lines read again one by one, named already.
    long namedUntil = 0;
    // A field that keeps one line holds a line break.
    const auto takesInLines = [&format](const QStringList& fields) {
        for (qsizetype i = 0; i < fields.size(); ++i)
            if (format.keepsOneLine && format.keepsOneLine(i) && fields[i].contains(kLF))
                return true;
        return false;
    };
    QStringList fields;
    while (cursor.next(fields)) {
        cursor.tell(progress);
        const Mended mended = format.mend ? format.mend(fields, cursor.endsWithSeparator()) : Mended::Nothing;
        const long n = fields.size();
        result.lastFieldCount = int32_t(n);
        if (n == 0)
            continue;
        if (format.accepts(n)) {
            // A later line of the record that holds as many separators as
            // the record, less one, may be a record of its own; fewer than
            // three fields leave that to chance.
            const bool paired = cursor.quotesPaired();
            const bool recordInField = paired && n >= 3 && cursor.laterLineSeparators() >= n - 1;
            if (!paired && cursor.lineNumber() > namedUntil)
                result.quoteLines.add(cursor.lineNumber(), cursor.lastLineNumber());
            else if (recordInField)
                result.recordInFieldLines.add(cursor.lineNumber(), cursor.lastLineNumber());
            // Such lines taken into a name, a category or a password would
            // show where that field shows, another record's password among
            // them: the record is read again line by line.
            if ((recordInField || !paired) && takesInLines(fields)) {
                namedUntil = cursor.lastLineNumber();
                cursor.readAgainByLines();
                continue;
            }
            ++result.RecordsCheckedCount;
            result.records.push_back(format.map(fields));
            result.recordLines.push_back(cursor.lineNumber());
            if (mended == Mended::DroppedEnding)
                endings.add(cursor.lineNumber());
            asItStands = asItStands || mended == Mended::Nothing;
            continue;
        }
        result.error = true;
        if (format.stopsAt(result.RecordsCheckedCount)) {
            result.stopLine = cursor.lineNumber();
            break;
        }
        result.skippedLines.add(cursor.lineNumber());
    }
    // A writer that ends its lines with ";" ends every full one so; beside
    // records of the count, one more field means a ";" typed into a field
    // as likely, and what follows it moved a column on.
    if (asItStands)
        result.endingLines = endings;
    return result;
}

// Reads `text` with the quote-aware cursor when the separator is not TAB,
// else line by line with `tabLines`.
template <class Read>
TextReadResult withCursor(QStringView text, QChar separator, const std::function<QStringList(QStringView)>& tabLines,
                          const Read& read)
{
    if (separator != kTab) {
        QuotedRecordCursor records(text, separator);
        return read(records);
    }
    SplitLines lines(LineCursor(text), tabLines);
    return read(lines);
}

// Spreadsheets and Password Depot end a line with ";" after its last field:
// with the ";" separator, one field past the count `k`, empty, is that
// ending, and goes. A line of the count keeps its empty last field, and
// with another separator ";" is data.
bool droppedSemicolonEnding(QStringList& fields, long k, QChar separator, bool endsWithSeparator)
{
    if (separator != u';' || !endsWithSeparator || fields.size() != k + 1)
        return false;
    fields.removeLast();
    return true;
}

TextReadResult readCustom(QStringView text, const TextReadOptions& options, bool passwordDepot)
{
    QStringList labels;
    for (const FieldRow& row : options.rows)
        if (row.included())
            labels.append(row.text);
    const QChar separator = separatorOf(options.separatorRow);
    FieldFormat f = labelledFormat(labels, options.importTime, true);
    const long k = labels.size();
    f.mend = [k, separator, passwordDepot](QStringList& fields, bool endsWithSeparator) {
        if (droppedSemicolonEnding(fields, k, separator, endsWithSeparator))
            return Mended::DroppedEnding;
        // Password Depot leaves the last field out when it is empty.
        if (passwordDepot && k > 1 && fields.size() == k - 1 && !endsWithSeparator) {
            fields.append(QString());
            return Mended::AddedLast;
        }
        return Mended::Nothing;
    };
    TextReadResult result;
    // The custom row with TAB reads plain lines; every other choice reads
    // quoted fields.
    return withCursor(text, separator, splitTabs,
                      [&](auto& cursor) { return readFields(cursor, f, result, options.progress); });
}

// The titled text's lines with TAB as the separator: one double quote at
// the start and one at the end go; other quotes stay.
QStringList splitTitledTabLine(QStringView line)
{
    if (line.startsWith(u'"'))
        line = line.sliced(1);
    if (line.endsWith(u'"'))
        line.chop(1);
    return splitTabs(line);
}

const QStringList& acceptedTitles()
{
    static const QStringList titles { "Name", "Category",   "Username",   "Password",
                                      "Type", "WebAddress", "AddToNotes", "Ignore" };
    return titles;
}

// Letters, blanks, "_" and "-" alone, as the title rows of spreadsheets
// and password managers are written; a password, an address or a number
// holds other characters.
bool titleCharacters(const QString& field)
{
    for (const QChar c : field)
        if (!c.isLetter() && c != u' ' && c != u'_' && c != u'-')
            return false;
    return true;
}

// A field that reads as a column title: one to 30 title characters.
bool readsAsTitle(const QString& field)
{
    return !field.isEmpty() && field.size() <= 30 && titleCharacters(field);
}

// What is wrong with a title row's titles: those that are not valid, or,
// when all are, those used again. `shown`: a title that is not valid may be
// shown when it is made of a title's characters.
std::vector<TitleProblem> titleProblems(const QStringList& titles, bool endsWithSeparator, bool shown)
{
    using Kind = TitleProblem::Kind;
    std::vector<TitleProblem> invalid;
    std::vector<TitleProblem> repeated;
    QSet<QString> seen;
    QSet<QString> told;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const QString& title = titles[i];
        const long column = long(i + 1);
        const bool repeatable = t::eq(title, u"AddToNotes") || t::eq(title, u"Ignore");
        const QString folded = t::toCaseFolded(title);
        if (!repeatable && seen.contains(folded)) {
            // Each title used again is named once.
            if (!told.contains(folded))
                repeated.push_back({ Kind::Repeated, column, title });
            told.insert(folded);
        } else if (t::indexOf(acceptedTitles(), title) >= 0) {
            seen.insert(folded);
        } else if (!title.isEmpty()) {
            // Half the fields of a row may be titles and the others a
            // service's values: one that holds other characters than a
            // title's is named by its column alone.
            invalid.push_back({ Kind::Invalid, column, shown && titleCharacters(title) ? title : QString() });
        } else {
            const bool last = i + 1 == titles.size();
            invalid.push_back({ last && endsWithSeparator ? Kind::TrailingSeparator : Kind::Empty, column, {} });
        }
    }
    return invalid.empty() ? repeated : invalid;
}

TextReadResult readTitled(QStringView text, const TextReadOptions& options)
{
    using Refusal = TextReadResult::Refusal;
    const QChar separator = separatorOf(options.separatorRow);
    const auto read = [&](auto& cursor) {
        TextReadResult result;
        QStringList titles;
        cursor.next(titles); // none in an empty text
        long accepted = 0;
        bool allRead = true;
        for (const QString& title : titles) {
            accepted += t::indexOf(acceptedTitles(), title) >= 0;
            allRead = allRead && readsAsTitle(title);
        }
        // Only a title row's fields may be shown: a data line's are a
        // service's values, its password among them. Other managers' title
        // rows hold two of the accepted titles among their own, and a data
        // line whose password is "Password" holds one.
        const bool titleRow = accepted > 0 && (2 * accepted >= titles.size() || (accepted > 1 && allRead));
        // A value beside one title may be a user name or a service's name
        // beside the password "password": other titles are shown only in a
        // row of two titles at least.
        result.titleProblems = titleProblems(titles, cursor.endsWithSeparator(), accepted > 1);
        if (!titles.isEmpty() && !titleRow) {
            result.titleProblems.clear();
            result.refusal = Refusal::NoTitleRow;
            return result;
        }
        if (!result.titleProblems.empty()) {
            result.refusal = result.titleProblems.front().kind == TitleProblem::Kind::Repeated ? Refusal::RepeatedTitle
                                                                                               : Refusal::InvalidTitle;
            return result;
        }
        FieldFormat f = labelledFormat(titles, options.importTime, false);
        const long k = titles.size();
        f.mend = [k, separator](QStringList& fields, bool endsWithSeparator) {
            return droppedSemicolonEnding(fields, k, separator, endsWithSeparator) ? Mended::DroppedEnding
                                                                                  : Mended::Nothing;
        };
        return readFields(cursor, f, result, options.progress);
    };
    return withCursor(text, separator, splitTitledTabLine, read);
}

TextReadResult readQN(QStringView text, const TextReadOptions& options)
{
    TextReadResult result;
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
    SplitLines records(lines, splitTabs);
    return readFields(records, qnFormat(options.importTime), result, options.progress);
}

TextReadResult readTabText(QStringView text, const FieldFormat& f, const ReadProgress& progress)
{
    TextReadResult result;
    SplitLines records(LineCursor(text), splitTabs);
    return readFields(records, f, result, progress);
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

QuotedRecordCursor::QuotedRecordCursor(QStringView text, QChar separator)
    : text_(text)
    , separator_(separator)
{
}

bool QuotedRecordCursor::atRecordEnd(qsizetype i) const
{
    return i >= text_.size() || text_[i] == kCR || text_[i] == kLF;
}

bool QuotedRecordCursor::isBlank(qsizetype i) const
{
    if (i >= text_.size())
        return false;
    // Any space character: a no-break space slips in by hand.
    const QChar c = text_[i];
    return (c == kTab || c.category() == QChar::Separator_Space) && c != separator_;
}

qsizetype QuotedRecordCursor::closingEnd(qsizetype quote) const
{
    qsizetype i = quote + 1;
    while (isBlank(i))
        ++i;
    return atRecordEnd(i) || text_[i] == separator_ ? i : -1;
}

bool QuotedRecordCursor::atFieldStart(qsizetype quote, qsizetype lineStart) const
{
    // Only the blanks just before this quote are looked at, each once.
    qsizetype i = quote;
    while (i > lineStart && isBlank(i - 1))
        --i;
    return i == lineStart || text_[i - 1] == separator_;
}

namespace {

// The place of the first quote, CR or LF at or after `from`, else the
// text's end: the run before it goes into a quoted field whole.
qsizetype nextQuoteOrLineEnd(QStringView text, qsizetype from)
{
    const QChar* d = text.data();
    const qsizetype n = text.size();
    while (from < n && d[from] != u'"' && d[from] != kCR && d[from] != kLF)
        ++from;
    return from;
}

} // namespace

qsizetype QuotedRecordCursor::quotedOnOneLine(qsizetype quote, QString& field) const
{
    const qsizetype n = text_.size();
    field.clear();
    for (qsizetype i = quote + 1; i < n;) {
        const qsizetype run = nextQuoteOrLineEnd(text_, i);
        field.append(text_.sliced(i, run - i));
        i = run;
        if (i >= n || text_[i] != u'"')
            return -1;
        if (i + 1 < n && text_[i + 1] == u'"') {
            field.append(u'"');
            i += 2;
            continue;
        }
        return closingEnd(i);
    }
    return -1;
}

bool QuotedRecordCursor::quotedField(qsizetype& at, QString& field, bool spanLines, Reading& got) const
{
    const qsizetype n = text_.size();
    qsizetype i = at + 1; // past the opening quote
    // A quote that could have closed the field was seen; line breaks the
    // field took in, and where the last line it reached begins.
    bool stray = false;
    long spanned = 0;
    qsizetype lineStart = i;
    bool closed = true;
    while (true) {
        const qsizetype run = nextQuoteOrLineEnd(text_, i);
        if (run > i) {
            field.append(text_.sliced(i, run - i));
            i = run;
        }
        if (i >= n) {
            // Unclosed at the end of the text.
            got.paired = false;
            closed = !(spanLines && (!stray || spanned > 0));
            // With no stray quote, no later quote closes a field over lines
            // either.
            got.resume = stray ? lineStart : n;
            break;
        }
        const QChar c = text_[i];
        if (c == u'"') {
            // Right after the separator or at a line's start, in a field
            // over lines: where a writer puts the quote that opens a field.
            const bool fieldStart = spanned > 0 && (i == lineStart || text_[i - 1] == separator_);
            if (i + 1 < n && text_[i + 1] == u'"') {
                // A quote the field holds, or the opening quote of the next
                // record's field that begins with a quote: read as written,
                // and named.
                if (fieldStart)
                    got.paired = false;
                field.append(c);
                i += 2;
            } else if (const qsizetype after = closingEnd(i); after >= 0) {
                // The closing quote of a field that ends in the separator,
                // or the opening quote of the next record's field that
                // begins with it or with a line break: read as written, and
                // named. No name or address begins with a line break, and
                // many a note ends with one.
                if (fieldStart && i > lineStart)
                    got.paired = false;
                i = after;
                break;
            } else if (spanLines && spanned > 0 && atFieldStart(i, lineStart)) {
                // Where a field begins, a writer puts the quote that opens
                // it: this field was left open, and the record it took in
                // begins on this line.
                closed = false;
                got.resume = lineStart;
                break;
            } else {
                field.append(c);
                ++i;
                stray = true;
                got.paired = false;
            }
            continue;
        }
        // A line end. A field that took in lines and then met a quote that
        // did not close it never closed: the quotes of the file do not pair
        // up.
        if (spanLines && stray && spanned > 0) {
            closed = false;
            got.resume = lineStart;
            break;
        }
        if (!spanLines || stray) {
            got.paired = false;
            break;
        }
        field.append(kLF);
        if (got.innerBreaks == 0)
            got.firstBreak = i;
        i += (c == kCR && i + 1 < n && text_[i + 1] == kLF) ? 2 : 1;
        lineStart = i;
        ++got.innerBreaks;
        ++spanned;
    }
    at = i;
    return closed;
}

bool QuotedRecordCursor::read(QStringList& fields, bool spanLines, Reading& got) const
{
    const qsizetype n = text_.size();
    qsizetype i = pos_;
    fields.clear();
    got = Reading {};
    // Blanks before a quote are looked past until one such quote fails to
    // close on its line: one failed look-ahead per record at most, each
    // within the record's text, keeps the reading linear.
    bool blanksBeforeQuotes = true;
    if (!atRecordEnd(i)) {
        while (true) {
            QString field;
            bool taken = false;
            if (blanksBeforeQuotes && isBlank(i)) {
                qsizetype quote = i;
                while (isBlank(quote))
                    ++quote;
                if (quote < n && text_[quote] == u'"') {
                    const qsizetype after = quotedOnOneLine(quote, field);
                    taken = after >= 0;
                    if (taken)
                        i = after;
                    else {
                        blanksBeforeQuotes = false;
                        field.clear();
                    }
                }
            }
            if (!taken && i < n && text_[i] == u'"') {
                if (!quotedField(i, field, spanLines, got))
                    return false;
            } else if (!taken) {
                const qsizetype from = i;
                const QChar* d = text_.data();
                bool quote = false;
                for (; i < n && d[i] != separator_ && d[i] != kCR && d[i] != kLF; ++i)
                    quote = quote || d[i] == u'"';
                // A writer quotes a field that holds a quote.
                if (quote)
                    got.paired = false;
                field = text_.sliced(from, i - from).toString();
            }
            fields.append(std::move(field));
            if (atRecordEnd(i))
                break;
            ++i; // the separator; a field follows, empty at the record's end
        }
        got.endsWithSeparator = text_[i - 1] == separator_;
    }
    if (i < n) {
        i += (text_[i] == kCR && i + 1 < n && text_[i + 1] == kLF) ? 2 : 1;
        got.lineEnd = true;
    }
    got.end = i;
    return true;
}

bool QuotedRecordCursor::next(QStringList& fields)
{
    if (pos_ >= text_.size())
        return false;
    Reading got;
    if (!read(fields, pos_ >= oneLineUntil_, got)) {
        // The quotes do not pair up from here to the line of the quote that
        // told (or the text's end): one line per record up to there.
        oneLineUntil_ = got.resume;
        read(fields, false, got);
        got.paired = false;
    }
    laterLineSeparators_ = 0;
    if (got.innerBreaks > 0) {
        // The record's lines after its first, each counted once more. No
        // line end comes before the first break inside a field: the first
        // line is passed over whole.
        const QChar* d = text_.data();
        const char16_t separator = separator_.unicode();
        long onLine = 0;
        for (qsizetype i = got.firstBreak; i < got.end; ++i) {
            const char16_t c = d[i].unicode();
            if (c == u'\r' || c == u'\n') {
                laterLineSeparators_ = std::max(laterLineSeparators_, onLine);
                onLine = 0;
            } else {
                onLine += c == separator;
            }
        }
        laterLineSeparators_ = std::max(laterLineSeparators_, onLine);
    }
    line_ = nextLine_;
    lastLine_ = line_ + got.innerBreaks;
    nextLine_ = lastLine_ + (got.lineEnd ? 1 : 0);
    paired_ = got.paired;
    endsWithSeparator_ = got.endsWithSeparator;
    start_ = pos_;
    pos_ = got.end;
    ++records_;
    return true;
}

void QuotedRecordCursor::readAgainByLines()
{
    oneLineUntil_ = std::max(oneLineUntil_, pos_);
    pos_ = start_;
    nextLine_ = line_;
}

QStringList splitCustomLine(QStringView line, QChar separator, bool quoted)
{
    if (!quoted || separator == kTab)
        return splitTabs(line);
    QuotedRecordCursor record(line, separator);
    QStringList fields;
    record.next(fields);
    return fields;
}

TextCharset singleByteSetOf(TextFormat format)
{
    switch (format) {
    case TextFormat::CustomText:
    case TextFormat::PasswordDepot:
    case TextFormat::TitledCustomText: return TextCharset::Windows1252;
    case TextFormat::QNText:
    case TextFormat::PWText:
    case TextFormat::WCText: break;
    }
    return TextCharset::MacRoman;
}

TextReadResult readTextRecords(TextFormat format, QStringView text, const TextReadOptions& options)
{
    switch (format) {
    case TextFormat::QNText: return readQN(text, options);
    case TextFormat::TitledCustomText: return readTitled(text, options);
    case TextFormat::PWText: return readTabText(text, pwFormat(options.importTime), options.progress);
    case TextFormat::WCText: return readTabText(text, wcFormat(options.importTime), options.progress);
    case TextFormat::CustomText: return readCustom(text, options, false);
    case TextFormat::PasswordDepot: return readCustom(text, options, true);
    }
    return {};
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
        // Browsers write "&" in an address as "&amp;": the address is the
        // one the entities stand for, as the title is.
        const QString address = decodeHTMLEntities(line.sliced(start, quote - start));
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
