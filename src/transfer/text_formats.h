#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "store/service_record.h"
#include "store/store_state.h"
#include "transfer/text_transfers.h"

// The text formats of the import/export window, as pure functions over
// text: the four writers (own tab-text, printable listing, PasswordWallet
// tab-text, custom text), the readers of the five field formats (own
// tab-text, PasswordWallet, custom and Password Depot csv, Web Confidential,
// titled custom csv) and of the two bookmark formats (browser bookmark file,
// URL Manager Pro). They touch no file, window or global state: the
// importers and exporters of text_transfers.h choose the file, call them and
// apply the result. Time and memory are linear in the text.
namespace transfer {

// ---- Bytes, lines and the shared conversions ----

enum class TextCharset { Utf8, Utf16LE, Utf16BE, MacRoman, Windows1252 };

// Numbers of lines of a file, counted from 1, in rising order, each once:
// the first kKept of them, and how many there were in all.
struct LineNumbers {
    static constexpr size_t kKept = 10;
    std::vector<long> first;
    long count = 0;

    void add(long line)
    {
        if (count > 0 && line == last_)
            return;
        if (first.size() < kKept)
            first.push_back(line);
        last_ = line;
        ++count;
    }
    bool empty() const { return count == 0; }

private:
    long last_ = 0;
};

// Runs of lines of a file, each from its first line to its last, in rising
// order: the first kKept of them, and how many there were in all. A run
// that begins on or next to the last line of the one before widens it.
struct LineSpans {
    static constexpr size_t kKept = 10;
    std::vector<std::pair<long, long>> first;
    long count = 0;

    void add(long from, long to)
    {
        if (count > 0 && from <= last_ + 1) {
            if (to > last_ && widensKept_)
                first.back().second = to;
            last_ = std::max(last_, to);
            return;
        }
        widensKept_ = first.size() < kKept;
        if (widensKept_)
            first.emplace_back(from, to);
        last_ = to;
        ++count;
    }
    bool empty() const { return count == 0; }

private:
    long last_ = 0;
    bool widensKept_ = false;
};

struct ImportText {
    QString text;
    // The set the bytes were read in.
    TextCharset charset = TextCharset::Utf8;
    // Lines that held bytes that are no character of `charset`: in UTF-8
    // each such byte read in `strayByteSet`, in UTF-16 each half of a pair
    // that lacks its other half read as U+FFFD.
    LineNumbers strayByteLines;
    TextCharset strayByteSet = TextCharset::Utf8;
    // A file whose set was guessed, read in a single-byte set or as UTF-8
    // without the mark though it holds stray bytes: the lines that hold
    // characters outside ASCII, the ones that set was taken for.
    LineNumbers outsideAsciiLines;
    // A UTF-16 file of an odd number of bytes: the line of its last byte,
    // which was left out; 0 otherwise.
    long oddByteLine = 0;
    // The first line that holds a NUL character; 0 when none does.
    long nulLine = 0;
};

// The text of an import file. A file that begins with a UTF-16 byte-order
// mark, in either byte order, is UTF-16 (a spreadsheet's "Unicode text");
// so is one without the mark whose NUL bytes all stand in one byte of each
// pair, in at least every eighth pair as ASCII text in UTF-16 has them or
// in at least half of the file's CR and LF bytes as the line ends of text in
// other letters have them, with no control character but TAB, CR and LF; in either, a last byte without its pair is
// left out, its line named in `oddByteLine`. A file that begins with the UTF-8 byte-order mark is UTF-8, and
// so is one without it that holds well-formed UTF-8 characters of two to four bytes and no more bytes outside UTF-8
// than such characters (a C1 control, which no text holds, is no such character): every exporter writes UTF-8, and a
// stray byte typed or pasted into such a file must not change its other letters. There the mark is dropped, and a byte
// that is not part of a UTF-8 character becomes the character `singleByteSet` gives it, its line named in
// `strayByteLines`; without the mark that reading is a guess, and the lines of its characters outside ASCII are named
// in `outsideAsciiLines`. Any other file is read whole in `singleByteSet`, the set of the programs that write its
// format: Mac Roman for the Mac programs' tab-texts and bookmark files (whose PasswordWallet line-break mark, the byte
// C2, becomes "¬", U+00AC, the character the PasswordWallet writer puts out in UTF-8), Windows-1252 for the comma- and
// semicolon-separated exports of Windows programs. Every byte outside UTF-8 becomes one character, so nothing is
// refused or turned into U+FFFD. A U+FEFF that begins a later line, the mark of an export joined to another, is dropped
// too. Lines end at CR, LF or CR LF. Linear in the bytes.
ImportText decodeImportText(const QByteArray& bytes, TextCharset singleByteSet);
// "UTF-8", "UTF-16LE", "UTF-16BE", "Mac Roman" or "Windows-1252".
QString charsetName(TextCharset set);

// Told every few hundred lines how far a reader is: characters read of the
// text's, so a long import can show progress and let the event loop run.
using ReadProgress = std::function<void(qsizetype done, qsizetype total)>;

// Walks a text line by line; a line ends at CR, LF or CR LF, and the line
// end is not part of the line. A line end at the very end gives no further
// empty line.
class LineCursor {
public:
    explicit LineCursor(QStringView text)
        : text_(text)
    {
    }
    // The next line; false at the end of the text.
    bool next(QStringView& line);
    // Characters consumed so far.
    qsizetype position() const { return pos_; }
    // The number of the line `next` gave last, counted from 1.
    long lineNumber() const { return lines_; }
    // Calls `progress` every 256 lines read.
    void tell(const ReadProgress& progress) const
    {
        if (progress && (lines_ & 255) == 0)
            progress(pos_, text_.size());
    }

private:
    QStringView text_;
    qsizetype pos_ = 0;
    long lines_ = 0;
};

// Walks the records of a text whose fields are separated by `separator`
// (";", "," or "|") and may be enclosed in double quotes, as spreadsheets,
// browsers and password managers write them, and as people write them by
// hand. Inside quotes the separator is part of the field and a doubled
// quote stands for one. A quote closes the field when only blanks (TABs
// and space characters, no-break spaces too, which are skipped) stand
// between it and the separator or the record's end; any other quote is part
// of the field. An unquoted field is
// taken as it stands, quotes and blanks included, except that blanks before
// a quote that opens and closes a field on the same line are skipped too
// (`a, "b,c" ,d` is "a", "b,c", "d").
//
// A record ends at a line end (CR, LF or CR LF) outside a field known to be
// open: one that began with a quote and holds no quote yet that could have
// closed it. A line break inside such a field is part of it, given as one
// LF; once a field holds a stray quote, the next line end ends it and the
// record, so a missed closing quote costs one line, never the next records.
//
// When the quotes of a record do not pair up (a field begun with a quote
// that reaches the end of the text unclosed; one that took in a line break
// and then met a line end after a quote that did not close it; or one that
// took in a line break and then met a quote at a field's start, after a
// separator or at a line's start, blanks aside, where a writer puts only
// the quote that opens the next field), that record is read as its first
// line alone, and so is every record up to the line of that quote, to the
// end of the text when there is none. From that line on records span lines
// again, so a quote left open costs its own lines and never the next
// record nor a later note over several lines. What a failed field read is
// read again only line by line, but for the quote's line, so the reading
// stays linear in the text.
class QuotedRecordCursor {
public:
    QuotedRecordCursor(QStringView text, QChar separator);
    // The fields of the next record (none for an empty line); false at the
    // end of the text.
    bool next(QStringList& fields);
    // The line the record `next` gave last begins on, counted from 1.
    long lineNumber() const { return line_; }
    // The line it ends on.
    long lastLineNumber() const { return lastLine_; }
    // Its quotes paired up: every field begun with a quote was closed by
    // one, and every other quote in it was doubled inside such a field. A
    // record that fails this may not be what the file meant: a quote left
    // open, one added by hand, or a loose writer's quote inside a field.
    bool quotesPaired() const { return paired_; }
    // It ends with the separator: its last field is empty and unquoted.
    bool endsWithSeparator() const { return endsWithSeparator_; }
    // The most separators that one of its lines after the first holds,
    // inside quotes or not; 0 for a record on one line. A field over lines
    // that took in a line holding a record's worth may hold a record whose
    // quotes were lost on both sides: the file pairs up, yet reads the two
    // as one.
    long laterLineSeparators() const { return laterLineSeparators_; }
    // Gives the lines of the record `next` gave last again, one record
    // each, as where the quotes do not pair up: for a record whose field
    // over lines may have taken in another.
    void readAgainByLines();
    // Calls `progress` every 256 records read.
    void tell(const ReadProgress& progress) const
    {
        if (progress && (records_ & 255) == 0)
            progress(pos_, text_.size());
    }

private:
    // What reading one record found.
    struct Reading {
        // The place after the record and its line end.
        qsizetype end = 0;
        // Line breaks inside its fields, and where the first one stands.
        long innerBreaks = 0;
        qsizetype firstBreak = 0;
        bool lineEnd = false;
        bool paired = true;
        bool endsWithSeparator = false;
        // Where records may span lines again when its quotes do not pair
        // up: the start of the line of the quote that told, or the end of
        // the text.
        qsizetype resume = 0;
    };
    bool atRecordEnd(qsizetype i) const;
    // A blank (TAB or a space character) that is not the separator stands
    // at `i`.
    bool isBlank(qsizetype i) const;
    // The place after the quote at `quote` and the blanks behind it when
    // the quote closes a field: a separator or the record's end follows
    // them. -1 when it does not.
    qsizetype closingEnd(qsizetype quote) const;
    // The quote at `quote` stands where a field begins: after the separator
    // or at the start of its line (`lineStart`), blanks aside.
    bool atFieldStart(qsizetype quote, qsizetype lineStart) const;
    // The field that the quote at `quote` opens when it closes on the same
    // line: the place after its closing quote and blanks, else -1.
    qsizetype quotedOnOneLine(qsizetype quote, QString& field) const;
    // The quoted field whose opening quote is at `i`, which ends after it;
    // false when the quotes do not pair up while `spanLines` lets a field
    // run on over lines (see the class), `got.resume` then set.
    bool quotedField(qsizetype& i, QString& field, bool spanLines, Reading& got) const;
    // The record at pos_; false when its quotes do not pair up (quotedField).
    bool read(QStringList& fields, bool spanLines, Reading& got) const;

    QStringView text_;
    QChar separator_;
    // Records that begin before this place are read one line each.
    qsizetype oneLineUntil_ = 0;
    // Where the record `next` gave last begins.
    qsizetype start_ = 0;
    qsizetype pos_ = 0;
    long line_ = 0;
    long lastLine_ = 0;
    long nextLine_ = 1;
    long records_ = 0;
    bool paired_ = true;
    bool endsWithSeparator_ = false;
    long laterLineSeparators_ = 0;
};

// The line with every LF removed, then every CR.
QString fixTextLine(QStringView line);

// The notes of a custom or titled field: "<#13>" as CR and "<#10>" as LF,
// then each CR LF pair, CR and LF as the held line break (TAB), every ">"
// removed, and the first 5000 characters of that.
QString convertNotesField(QStringView field);

// The PasswordWallet line-break mark, the not sign of Mac Roman's byte C2.
inline constexpr char16_t kPWLineBreakMark = u'\u00AC';

// ---- Writers ----

// The services the text exports write, in their order: for each entry of
// `categories` in order, the services of the table whose category equals it
// (letter case ignored), in table order. Services of an unlisted category,
// deletion marks ("Deleted") among them, are left out.
std::vector<const store::ServiceRecordClass*> exportOrder(const store::ServiceTable& table,
                                                          const store::TextArray& categories);

// The own tab-text: "QN data " + dateText, CR, CR, then one line of eleven
// TAB-joined fields per service, each line ending in CR.
QString writeQNText(const QString& dateText, const std::vector<const store::ServiceRecordClass*>& services);
// Why the own tab-text of these services would not read back whole: the
// first service with a field, as writeQNText writes it, past its limit
// (store/service_limits.h), named with that field; empty when every service
// reads back as written.
QString qnTextReadBackRefusal(const std::vector<const store::ServiceRecordClass*>& services);
// The printable listing: one entry per service, its notes on the lines below.
QString writePrintableText(const std::vector<const store::ServiceRecordClass*>& services);
// PasswordWallet tab-text: name, web address, user name, password, notes
// (line breaks as "¬") and category, TAB-joined, each line ending in CR.
QString writePWText(const std::vector<const store::ServiceRecordClass*>& services);
// Custom text: the fields of the included rows in row order, TAB-joined,
// each record ending in CR; notes line breaks as "<#13>", "Last Modified" as
// the date text of formatHTTPDate.
QString writeCustomText(const QList<FieldRow>& rows, const std::vector<const store::ServiceRecordClass*>& services);

// ---- Readers of the field formats ----

enum class TextFormat { QNText, PWText, CustomText, PasswordDepot, WCText, TitledCustomText };

struct TextReadOptions {
    // The separator pop-up's row: ";", ",", "<tab>" or "|" (custom, Password
    // Depot and titled text).
    QString separatorRow = QStringLiteral(";");
    // The field list (custom text and Password Depot).
    QList<FieldRow> rows = {};
    // The import time, whole seconds as digits: the update time of records
    // that bring none, the last-use time of the other importers' records.
    QString importTime = QStringLiteral("0");
    ReadProgress progress = {};
};

// What a reader made of a text. Records come with every conversion, cut and
// default that needs nothing but the line; the importer still files the
// category, applies the length checks and makes names unique.
// What is wrong with one title of a titled text's title row.
struct TitleProblem {
    enum class Kind {
        // Not one of the accepted titles.
        Invalid,
        // Empty.
        Empty,
        // The last title, empty because the row ends with the separator.
        TrailingSeparator,
        // An accepted title other than "AddToNotes" and "Ignore", again.
        Repeated,
    };
    Kind kind;
    // The column, counted from 1.
    long column;
    // As written, when it is made of letters, blanks, "_" and "-" alone
    // and the row holds two accepted titles at least; else empty, as it may
    // be a value (a password, an address, a user name beside the password
    // "password").
    QString title;
};

struct TextReadResult {
    enum class Refusal {
        None,
        // Own tab-text: line 1 does not begin with "QN data" or line 2 is not empty.
        NotOwnFile,
        // Titled text: the first line is no title row (see readTextRecords).
        NoTitleRow,
        // Titled text: a title of the title row outside the accepted ones
        // (an empty one too).
        InvalidTitle,
        // Titled text: a title other than "AddToNotes" and "Ignore" twice.
        RepeatedTitle,
    };
    Refusal refusal = Refusal::None;
    // The titles behind an InvalidTitle or RepeatedTitle refusal, in column
    // order: those that are not valid, or those used again.
    std::vector<TitleProblem> titleProblems;
    std::vector<store::ServiceRecordClass> records;
    // Lines accepted as records.
    int32_t RecordsCheckedCount = 0;
    // A line of a field count the format does not take was read.
    bool error = false;
    // The field count of the last line read.
    int32_t lastFieldCount = 0;
    // The line each record begins on, in the order of `records`.
    std::vector<long> recordLines;
    // Lines of a wrong field count passed over without ending the reading
    // (the own tab-text's rule once three records were read).
    LineNumbers skippedLines;
    // The lines of the records taken whose quotes did not pair up, each
    // record from its first line to its last.
    LineSpans quoteLines;
    // The lines of the records taken whose quotes paired up but whose
    // field over lines took in a line that holds a separator for each of
    // the record's fields but one: a record that lost its quote on both
    // sides reads so.
    LineSpans recordInFieldLines;
    // With the ";" separator: the lines of the records taken that lost the
    // empty field after a ";" ending one field too many, when other records
    // came with the count as they stand (there a ";" typed into a field
    // reads so); empty when every full record ends with that ";".
    LineNumbers endingLines;
    // The line, counted from 1, at which the stop rule ended the reading
    // before the end of the text; 0 when the text was read to its end.
    long stopLine = 0;
    // The field counts the format takes, as its messages name them: "8 or
    // 11", "6", …
    QString acceptedCounts;
};

// The single-byte set that a file of `format` is read in when it is not
// UTF-8.
TextCharset singleByteSetOf(TextFormat format);

// The records of a text of `format`. The titled text's first line is its
// title row when at least half of its fields are accepted titles, or two
// are and every one reads as a title (one to 30 letters, blanks, "_" and
// "-"), as other managers' title rows do: a data line whose password is
// "Password" is no title row, and a refusal shows the titles of a title
// row alone.
TextReadResult readTextRecords(TextFormat format, QStringView text, const TextReadOptions& options);

// The fields of one line of custom or Password Depot text after fixTextLine.
// Quoted mode (any separator but TAB; Password Depot always): with ";", ","
// or "|" the fields are read as QuotedRecordCursor reads them; with TAB the
// line is split at TAB and quotes stay. Plain mode splits at TAB. An empty
// line has no fields; ";" is data unless it is the separator.
QStringList splitCustomLine(QStringView line, QChar separator, bool quoted);

// ---- Readers of the bookmark formats ----

struct BookmarkLink {
    QString title;      // decoded, "&&" removed, cut to 60 characters
    QString webAddress; // its entities decoded (bookmark file), else as read
    QString subCategory;
};

struct BookmarkReadResult {
    std::vector<BookmarkLink> links;
    int32_t RecordsCheckedCount = 0;
};

// A browser bookmark file: headings name folders, "<DL>" and "</DL>" open
// and close them, and the first http(s) link of a line is a bookmark under
// its folder and the folder around it; title and address are decoded with
// decodeHTMLEntities. Only link lines are counted.
BookmarkReadResult readWebBookmarks(QStringView text, const ReadProgress& progress = {});
// URL Manager Pro tab-text: lines without a TAB name folders (two levels),
// lines with one are title and web address. Every line is counted.
BookmarkReadResult readURLManagerPro(QStringView text, const ReadProgress& progress = {});

} // namespace transfer
