#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>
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

enum class TextCharset { Utf8, MacRoman, Windows1252 };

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

struct ImportText {
    QString text;
    // The set the bytes were read in.
    TextCharset charset = TextCharset::Utf8;
    // A UTF-8 file's lines that held bytes that are not UTF-8, each of
    // those bytes read in `strayByteSet`.
    LineNumbers strayByteLines;
    TextCharset strayByteSet = TextCharset::Utf8;
};

// The text of an import file. A file that begins with the UTF-8 byte-order
// mark is UTF-8: the mark is dropped, and a byte that is not part of a
// UTF-8 character becomes the character `singleByteSet` gives it, its line
// named in `strayByteLines`. A file without the mark that is valid UTF-8 is
// read as UTF-8, the form every exporter writes. Any other file is read
// whole in `singleByteSet`, the set of the programs that write its format:
// Mac Roman for the Mac programs' tab-texts and bookmark files (whose
// PasswordWallet line-break mark, the byte C2, becomes "¬", U+00AC, the
// character the PasswordWallet writer puts out in UTF-8), Windows-1252 for
// the comma- and semicolon-separated exports of Windows programs. Every
// byte outside UTF-8 becomes one character, so nothing is refused or turned
// into U+FFFD. Lines end at CR, LF or CR LF.
ImportText decodeImportText(const QByteArray& bytes, TextCharset singleByteSet);
// "UTF-8", "Mac Roman" or "Windows-1252".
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
// When `dropTrailingSemicolon` is set, a ";" just before a record's end is
// not part of the record.
//
// When the quotes of a record do not pair up (a field begun with a quote
// that reaches the end of the text unclosed, or that took in a line break
// and then met a line end after a quote that did not close it), that record
// is read as its first line alone, and so is every record up to the line of
// that stray quote, to the end of the text when there is none. From that
// line on records span lines again, so a quote left open costs its own
// lines and never a later note over several lines. What a failed field
// read is read again only line by line, but for the stray quote's line, so
// the reading stays linear in the text.
class QuotedRecordCursor {
public:
    QuotedRecordCursor(QStringView text, QChar separator, bool dropTrailingSemicolon);
    // The fields of the next record (none for an empty line); false at the
    // end of the text.
    bool next(QStringList& fields);
    // The line the record `next` gave last begins on, counted from 1.
    long lineNumber() const { return line_; }
    // Calls `progress` every 256 records read.
    void tell(const ReadProgress& progress) const
    {
        if (progress && (records_ & 255) == 0)
            progress(pos_, text_.size());
    }

private:
    bool atRecordEnd(qsizetype i) const;
    // A blank (TAB or a space character) that is not the separator stands
    // at `i`.
    bool isBlank(qsizetype i) const;
    // The place after the quote at `quote` and the blanks behind it when
    // the quote closes a field: a separator or the record's end follows
    // them. -1 when it does not.
    qsizetype closingEnd(qsizetype quote) const;
    // The field that the quote at `quote` opens when it closes on the same
    // line: the place after its closing quote and blanks, else -1.
    qsizetype quotedOnOneLine(qsizetype quote, QString& field) const;
    // The quoted field whose opening quote is at `i`, which ends after it;
    // false when the quotes do not pair up while `spanLines` lets a field
    // run on over lines (unclosed at the end of the text, or a field that
    // took in a line break and then met a line end after a quote that did
    // not close it). `resume` is then where records may span lines again:
    // the start of the stray quote's line, or the end of the text.
    bool quotedField(qsizetype& i, QString& field, long& breaks, bool spanLines, qsizetype& resume) const;
    // The record at pos_; false when its quotes do not pair up (quotedField).
    bool read(QStringList& fields, qsizetype& end, long& breaks, bool spanLines, qsizetype& resume) const;

    QStringView text_;
    QChar separator_;
    bool dropTrailingSemicolon_;
    // Records that begin before this place are read one line each.
    qsizetype oneLineUntil_ = 0;
    qsizetype pos_ = 0;
    long line_ = 0;
    long nextLine_ = 1;
    long records_ = 0;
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
struct TextReadResult {
    enum class Refusal {
        None,
        // Own tab-text: line 1 does not begin with "QN data" or line 2 is not empty.
        NotOwnFile,
        // Titled text: a title outside the accepted ones.
        InvalidTitle,
        // Titled text: a title other than "AddToNotes" and "Ignore" twice.
        RepeatedTitle,
    };
    Refusal refusal = Refusal::None;
    std::vector<store::ServiceRecordClass> records;
    // Lines accepted as records.
    int32_t RecordsCheckedCount = 0;
    // A line of a field count the format does not take was read.
    bool error = false;
    // The field count the error message names ("k").
    int32_t expectedFieldCount = 0;
    // The field count of the last line read.
    int32_t lastFieldCount = 0;
    // The line each record begins on, in the order of `records`.
    std::vector<long> recordLines;
    // Lines of a wrong field count passed over without ending the reading
    // (the own tab-text's rule once three records were read).
    LineNumbers skippedLines;
    // Titled text refused for a title outside the accepted ones: the first
    // such title.
    QString invalidTitle;
    // The line, counted from 1, at which the stop rule ended the reading
    // before the end of the text; 0 when the text was read to its end.
    long stopLine = 0;
    // The field counts the format takes, for the report of a stop: "8 or
    // 11", "6", …
    QString acceptedCounts;
};

// The single-byte set that a file of `format` is read in when it is not
// UTF-8.
TextCharset singleByteSetOf(TextFormat format);

TextReadResult readTextRecords(TextFormat format, QStringView text, const TextReadOptions& options);

// The fields of one line of custom or Password Depot text after fixTextLine.
// Quoted mode (any separator but TAB; Password Depot always): a ";" ending
// the line is dropped; with ";", "," or "|" the fields are read as
// QuotedRecordCursor reads them; with TAB the line is split at TAB and
// quotes stay. Plain mode splits at TAB. An empty line has no fields.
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
