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

// The text of an import file. A file that is valid UTF-8 (with or without a
// byte-order mark, which is dropped) is read as UTF-8, the form every
// exporter writes. Any other file is read as Mac Roman, the single-byte set
// of the Mac programs whose exports these readers take: every byte becomes
// one character, so nothing is refused or turned into U+FFFD, and their
// PasswordWallet line-break mark, the byte C2, becomes "¬" (U+00AC), the
// character the PasswordWallet writer puts out in UTF-8.
QString decodeImportText(const QByteArray& bytes);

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
    // Calls `progress` every 256 lines read.
    void tell(const ReadProgress& progress)
    {
        if (progress && (++lines_ & 255) == 0)
            progress(pos_, text_.size());
    }

private:
    QStringView text_;
    qsizetype pos_ = 0;
    long lines_ = 0;
};

// The line with every LF removed, then every CR.
QString fixTextLine(QStringView line);

// The notes of a custom or titled field: its first 5000 characters, "<#13>"
// as CR and "<#10>" as LF, then each CR LF pair, CR and LF as the held line
// break (TAB), and every ">" removed.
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
// The printable listing: one entry per service, its notes on the lines below.
QString writePrintableText(const std::vector<const store::ServiceRecordClass*>& services);
// PasswordWallet tab-text: name, web address, user name, password, notes
// (line breaks as "¬") and category, TAB-joined, each line ending in CR.
QString writePWText(const std::vector<const store::ServiceRecordClass*>& services);
// Custom text: the fields of the included rows in row order, TAB-joined,
// each record ending in CR; notes line breaks as CR, "Last Modified" as the
// date text of formatHTTPDate.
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
};

TextReadResult readTextRecords(TextFormat format, QStringView text, const TextReadOptions& options);

// The fields of one line of custom or Password Depot text after fixTextLine.
// Quoted mode (any separator but TAB; Password Depot always): a ";" ending
// the line is dropped; with ";" or "," a field may be enclosed in double
// quotes, inside which the separator is part of the field and a doubled
// quote stands for one; an unquoted field is taken as it stands. With "|"
// the line is split at "|" and quotes stay. Plain mode splits at TAB. An
// empty line has no fields.
QStringList splitCustomLine(QStringView line, QChar separator, bool quoted);

// ---- Readers of the bookmark formats ----

struct BookmarkLink {
    QString title;      // decoded, "&&" removed, cut to 60 characters
    QString webAddress; // as read
    QString subCategory;
};

struct BookmarkReadResult {
    std::vector<BookmarkLink> links;
    int32_t RecordsCheckedCount = 0;
};

// A browser bookmark file: headings name folders, "<DL>" and "</DL>" open
// and close them, and the first http(s) link of a line is a bookmark under
// its folder and the folder around it. Only link lines are counted.
BookmarkReadResult readWebBookmarks(QStringView text, const ReadProgress& progress = {});
// URL Manager Pro tab-text: lines without a TAB name folders (two levels),
// lines with one are title and web address. Every line is counted.
BookmarkReadResult readURLManagerPro(QStringView text, const ReadProgress& progress = {});

} // namespace transfer
