#include "transfer/text_transfers.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <cmath>
#include <functional>
#include <optional>

#include "config/build_settings.h"
#include "framework/files/atomic_replace.h"
#include "framework/files/folder_item.h"
#include "framework/loop/yield.h"
#include "framework/system/file_chooser.h"
#include "framework/text/encoding.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "framework/time/clock.h"
#include "framework/time/locale_texts.h"
#include "mainwindow/document_file_types.h"
#include "store/category_helpers.h"
#include "store/data_size.h"
#include "store/data_text_writer.h"
#include "store/error_reporter.h"
#include "store/links.h"
#include "store/service_limits.h"
#include "store/service_table.h"
#include "store/store_state.h"
#include "transfer/activity_log.h"
#include "transfer/html_entities.h"
#include "transfer/import_hold.h"
#include "transfer/service_merge.h"
#include "transfer/text_formats.h"
#include "transfer/transfer_state.h"

namespace transfer {

namespace t = fw::text;

namespace {

const QChar kCR(13);

using Record = store::ServiceRecordClass;
using Services = std::vector<const Record*>;

// Records between two yields to the event loop (which throttles itself to
// one pass in 20 ms) and progress reports.
constexpr long kYieldEvery = 256;

QString dateText()
{
    QString date = fw::LocaleTexts().shortDate(fw::now());
    date.replace(u'/', u'-');
    return date;
}

// The export steps every text export shares: the save dialog proposing the
// kind word, " data ", the date and ".txt" (each text export is plain text,
// and the name says so to whatever opens it); the services in export order written
// whole through a temporary file renamed over the chosen one, so an existing
// file is replaced and a failed write leaves it as it was. A `refusal` that
// names a reason ends the export before the dialog, telling it.
void exportText(const QString& kind, const std::function<QString(const Services&)>& write,
                const std::function<QString(const Services&)>& refusal = {})
{
    if (refusal) {
        const store::StoreState& s = store::state();
        if (const QString why = refusal(exportOrder(s.Services, s.CategoryNameArray)); !why.isEmpty()) {
            store::reportError(why);
            return;
        }
    }
    fw::FileChooserRequest request;
    request.mode = fw::FileChooserRequest::Mode::Save;
    request.proposedName = kind + QStringLiteral(" data ") + dateText() + QStringLiteral(".txt");
    const std::optional<QString> path = fw::chooseFile(request);
    if (!path)
        return;
    const store::StoreState& s = store::state();
    const QString text = write(exportOrder(s.Services, s.CategoryNameArray));
    QString why;
    if (!fw::atomicReplace(fw::FolderItem(*path), fw::utf8Bytes(text), &why))
        store::reportError(QStringLiteral("The export could not be written.") + kCR + kCR + why);
}

// ---- Reading the chosen file ----

qint64 importSizeLimit()
{
    const qint64 limit = config::setting("text.import.limit").toLongLong();
    return limit > 0 ? limit : qint64(32) << 20;
}

// Asks for the file and reads its text. Nothing when the user cancels, or
// when the file cannot be read or is far larger than any export (each told
// to the user): the caller then changes nothing.
std::optional<ImportText> chooseImportText(const QString& types, TextCharset singleByteSet)
{
    fw::FileChooserRequest request;
    request.mode = fw::FileChooserRequest::Mode::Open;
    request.filter = mainwindow::fileTypeFilter(types, true);
    const std::optional<QString> path = fw::chooseFile(request);
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        store::reportError(QStringLiteral("The file could not be read.") + kCR + kCR
                           + fw::reasonFor(errno, file.errorString()));
        return std::nullopt;
    }
    const qint64 limit = importSizeLimit();
    const auto tooLarge = [limit] {
        store::reportError(QStringLiteral("The file is too large to import.") + kCR + kCR
                           + QStringLiteral("Import files are limited to ") + fw::str(int64_t(limit >> 20))
                           + QStringLiteral(" MB."));
    };
    if (file.size() > limit) {
        tooLarge();
        return std::nullopt;
    }
    // One byte past the limit tells a file that grew since it was measured.
    const QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError) {
        store::reportError(QStringLiteral("The file could not be read.") + kCR + kCR
                           + fw::reasonFor(errno, file.errorString()));
        return std::nullopt;
    }
    if (bytes.size() > limit) {
        tooLarge();
        return std::nullopt;
    }
    ImportText text = decodeImportText(bytes, singleByteSet);
    // No text export holds a NUL character: such a file is binary, and
    // reading it line by line could take chance fragments for services.
    if (text.nulLine > 0) {
        store::reportError(QStringLiteral("The file is not a text file.") + kCR + kCR + QStringLiteral("Line ")
                           + fw::str(int64_t(text.nulLine))
                           + QStringLiteral(" holds a NUL character. Choose a text file exported in the format of "
                                            "the import."));
        return std::nullopt;
    }
    return text;
}

// The records an import took from the reader and left out of the merge:
// past the length limits, and (own tab-text) without a name.
struct LeftOut {
    LineNumbers overLimit;
    LineNumbers nameless;
};

LineSpans spansOf(const LineNumbers& lines)
{
    LineSpans out;
    out.count = lines.count;
    for (const long line : lines.first)
        out.first.emplace_back(line, line);
    return out;
}

// "line 4", "lines 4 and 9", "lines 4 to 6, 9 and 12", "lines 4, 9, … and 7
// more".
QString namedLines(const LineSpans& lines)
{
    const auto span = [](const std::pair<long, long>& s) {
        return fw::str(int64_t(s.first))
               + (s.second > s.first ? QStringLiteral(" to ") + fw::str(int64_t(s.second)) : QString());
    };
    const long shown = long(lines.first.size());
    const long more = lines.count - shown;
    const bool one = lines.count == 1 && lines.first.front().first == lines.first.front().second;
    QString out = one ? QStringLiteral("line ") : QStringLiteral("lines ");
    for (long i = 0; i < shown; ++i) {
        if (i > 0)
            out += more == 0 && i == shown - 1 ? QStringLiteral(" and ") : QStringLiteral(", ");
        out += span(lines.first[size_t(i)]);
    }
    if (more > 0)
        out += QStringLiteral(" and ") + fw::str(int64_t(more)) + QStringLiteral(" more");
    return out;
}

QString namedLines(const LineNumbers& lines)
{
    return namedLines(spansOf(lines));
}

// "Lines 4 and 9" / "Line 4", and the verb that follows in its number:
// `one` or `many`.
template <class Lines>
QString linesThat(const Lines& lines, const char16_t* one, const char16_t* many)
{
    QString named = namedLines(lines);
    named[0] = named[0].toUpper();
    return named + u' ' + QString::fromUtf16(named.startsWith(u"Line ") ? one : many);
}

// "Line 4 holds <what>check what was read from it." / "Lines 4 to 6 hold
// <what>check what was read from them."
template <class Lines>
QString toCheck(const Lines& lines, const char16_t* one, const char16_t* many, const char16_t* what)
{
    const QString named = linesThat(lines, one, many);
    return named + QString::fromUtf16(what) + QStringLiteral("check what was read from ")
           + (named.startsWith(u"Line ") ? QStringLiteral("it.") : QStringLiteral("them."));
}

// What an import says of the file beyond its changes, one line each: where
// a stop rule ended the reading, the lines and records it passed over or
// left out (under a first line that says part of the file was not
// imported), the lines that lost a ";" ending one field too many among
// records of the count, those of a field over lines that took in a line
// as long as a record, the lines whose quotes did not pair up, the
// character set of a file that was not UTF-8 (or not throughout) and the
// lines outside ASCII it was taken for, and
// the lines that held bytes outside the file's set. Empty when the file was
// read whole as UTF-8 and every record it held was taken in as written. No
// line quotes a value of the file.
QStringList readingNotes(const ImportText& text, const TextReadResult* read, const LeftOut& left)
{
    QStringList lines;
    if (read && read->stopLine > 0)
        lines.append(QStringLiteral("Reading stopped at line ") + fw::str(int64_t(read->stopLine))
                     + QStringLiteral(": ") + read->acceptedCounts + QStringLiteral(" fields expected, but ")
                     + fw::str(read->lastFieldCount)
                     + QStringLiteral(" fields found. That line and the rest of the file were not imported."));
    if (read && !read->skippedLines.empty())
        lines.append(linesThat(read->skippedLines, u"was", u"were") + QStringLiteral(" not imported: ")
                     + read->acceptedCounts + QStringLiteral(" fields expected, but another number of fields found."));
    if (!left.overLimit.empty())
        lines.append(linesThat(left.overLimit, u"was", u"were")
                     + QStringLiteral(" not imported: a user name longer than 100 characters, a password longer "
                                      "than 1000 or a web address longer than 500."));
    if (!left.nameless.empty())
        lines.append(linesThat(left.nameless, u"was", u"were")
                     + QStringLiteral(" not imported: a service needs a name."));
    if (!lines.isEmpty())
        lines.prepend(QStringLiteral("Part of the file was not imported:"));
    if (read && !read->endingLines.empty())
        lines.append(toCheck(read->endingLines, u"ends", u"end",
                             u" with \";\" after one field too many: that empty field was left out; "));
    if (read && !read->recordInFieldLines.empty())
        lines.append(toCheck(read->recordInFieldLines, u"holds", u"hold",
                             u" a field over several lines, one of which has the fields of a whole record: "));
    if (read && !read->quoteLines.empty())
        lines.append(toCheck(read->quoteLines, u"holds", u"hold", u" quotes that do not pair up: "));
    // A UTF-8 reading names lines outside ASCII only when it was a guess.
    const bool utf8 = text.charset == TextCharset::Utf8;
    if (!utf8 || !text.outsideAsciiLines.empty()) {
        QString line = (utf8 ? QStringLiteral("The file is not UTF-8 text throughout: it was read as ")
                             : QStringLiteral("The file is not UTF-8 text: it was read as "))
                       + charsetName(text.charset) + u'.';
        if (!text.outsideAsciiLines.empty())
            line += u' ' + linesThat(text.outsideAsciiLines, u"holds", u"hold")
                    + QStringLiteral(" characters outside ASCII.");
        lines.append(line);
    }
    const bool utf16 = text.charset == TextCharset::Utf16LE || text.charset == TextCharset::Utf16BE;
    if (!text.strayByteLines.empty())
        lines.append(linesThat(text.strayByteLines, u"holds", u"hold")
                     + (utf16 ? QStringLiteral(" bytes that are not UTF-16: they were read as \u201C\uFFFD\u201D.")
                              : QStringLiteral(" bytes that are not UTF-8: they were read as ")
                                    + charsetName(text.strayByteSet) + u'.'));
    if (text.oddByteLine > 0)
        lines.append(QStringLiteral("The file ends in half a UTF-16 character, on line ")
                     + fw::str(int64_t(text.oddByteLine)) + QStringLiteral(": that byte was left out."));
    return lines;
}

QString importTime()
{
    return fw::format(std::floor(fw::now().totalSeconds()), u"#");
}

// How far an import is, on the window's scale of 1000: reading the text is
// the first half, taking in its records the second. Each report lets timers
// and sockets run (the yield throttles itself). The merge that follows
// yields nowhere: nothing else may touch the table while it moves records.
class ImportProgress {
public:
    explicit ImportProgress(TextTransferHost& host)
        : host_(host)
    {
    }
    ReadProgress reading()
    {
        return [this](qsizetype done, qsizetype total) { tell(int32_t(500 * done / std::max<qsizetype>(total, 1))); };
    }
    void takingIn(long done, long total)
    {
        if (done % kYieldEvery == 0)
            tell(int32_t(500 + 500 * done / std::max<long>(total, 1)));
    }

private:
    void tell(int32_t done)
    {
        host_.showProgress(done, 1000);
        fw::yieldToBackground();
    }
    TextTransferHost& host_;
};

// makeUniqueServiceName over a name index built once: the name itself when
// no service holds it, else the first of name + "0", name + "1", … that
// none holds. The names it gives are held from then on.
class UniqueNames {
public:
    UniqueNames()
    {
        const store::ServiceTable& table = store::state().Services;
        held_.reserve(qsizetype(table.count()));
        for (const Record& r : table)
            held_.insert(t::toCaseFolded(r.ServiceName));
    }
    QString make(const QString& name)
    {
        // Digits fold to themselves: a candidate's folded form is the folded
        // name and its number.
        const QString folded = t::toCaseFolded(name);
        if (!held_.contains(folded)) {
            held_.insert(folded);
            return name;
        }
        // Each candidate is written over the last one's number in one
        // buffer: a name whose numbered forms are held tries many.
        long& counter = nextCounter_[folded];
        const qsizetype stem = folded.size();
        QString candidate = folded;
        QString number;
        do {
            number = QString::number(counter++);
            candidate.truncate(stem);
            candidate += number;
        } while (held_.contains(candidate));
        held_.insert(candidate);
        return name + number;
    }

private:
    QSet<QString> held_;
    // Counters below the stored one are known to be held: names only come.
    QHash<QString, long> nextCounter_;
};

bool withinLengthLimits(const Record& r)
{
    return t::len(r.ServiceUsername) <= store::kUsernameLimit && t::len(r.ServicePassword) <= store::kPasswordLimit
           && t::len(r.ServiceWebAddress) <= store::kWebAddressLimit;
}

void setCounts(TextTransferHost& host, int32_t checked, int32_t added, int32_t updated)
{
    ImportCounts& c = host.counts();
    c.RecordsCheckedCount = checked;
    c.NewCount = added;
    c.UpdatedCount = updated;
}

// The merge's outcome on the window's counters, the change log and the
// needs-saving flag.
void takeMerge(TextTransferHost& host, const MergeResult& merged)
{
    ImportCounts& c = host.counts();
    c.NewCount = merged.NewCount;
    c.UpdatedCount = merged.UpdatedCount;
    takeChangeLines(merged);
    if (merged.NewCount + merged.UpdatedCount > 0)
        store::state().ServiceDataChanged = true;
}

// A title of the file as the refusal names it: one line, at most 60
// characters.
QString shownTitle(const QString& title)
{
    QString line = title;
    line.replace(u'\n', u' ');
    return line.size() > 60 ? t::left(line, 59) + QChar(0x2026) : line;
}

// The titles behind a refusal of a title row, one line each.
QString titleDetails(const std::vector<TitleProblem>& problems)
{
    using Kind = TitleProblem::Kind;
    constexpr size_t kShown = 5;
    QStringList lines;
    for (size_t i = 0; i < problems.size() && i < kShown; ++i) {
        const TitleProblem& p = problems[i];
        switch (p.kind) {
        case Kind::Invalid:
            lines.append(p.title.isEmpty() ? QStringLiteral("The title of column ") + fw::str(int64_t(p.column))
                                                 + QStringLiteral(" is not valid.")
                                           : QStringLiteral("The title \"") + shownTitle(p.title)
                                                 + QStringLiteral("\" is not valid."));
            break;
        case Kind::Empty:
            lines.append(QStringLiteral("The title of column ") + fw::str(int64_t(p.column))
                         + QStringLiteral(" is empty."));
            break;
        case Kind::TrailingSeparator:
            lines.append(QStringLiteral("The title row ends with a separator, so its last title is empty."));
            break;
        case Kind::Repeated:
            lines.append(QStringLiteral("The title \"") + shownTitle(p.title)
                         + QStringLiteral("\" is used more than once."));
            break;
        }
    }
    if (problems.size() > kShown)
        lines.append(QStringLiteral("And ") + fw::str(int64_t(problems.size() - kShown)) + QStringLiteral(" more."));
    return lines.join(kCR);
}

QString noChangeMessage(const QString& head, int32_t checked)
{
    return head + kCR + kCR + fw::str(checked) + QStringLiteral(" records checked.");
}

// ---- The field imports ----

// How one field import departs from the frame.
struct FieldImport {
    TextFormat format;
    // Document types of the open dialog.
    const char16_t* types;
    const char16_t* errorHead;
    const char16_t* source;
    // The window is hidden before an error message too.
    bool hideFirst;
    // Names are made unique, so every record is added (all but the own
    // tab-text, which merges by name, refreshes the main window and saves).
    bool uniqueNames;
};

const FieldImport kQNImport {
    TextFormat::QNText, u"text/plain", u"Error in Quendrel data file.", u"'Quendrel (tab-text)' import", true, false
};
const FieldImport kPWImport { TextFormat::PWText,
                              u"text/plain",
                              u"Error in PasswordWallet data file.",
                              u"'PasswordWallet (tab-text)' import",
                              true,
                              true };
const FieldImport kCustomImport { TextFormat::CustomText,
                                  u"text/plain;text/csv",
                                  u"Error in import data file.",
                                  u"'Custom (csv, tab-text)' import",
                                  false,
                                  true };
const FieldImport kWCImport { TextFormat::WCText,
                              u"text/plain",
                              u"Error in Web Confidential data file.",
                              u"'Web Confidential (tab-text)' import",
                              true,
                              true };
const FieldImport kTitledImport { TextFormat::TitledCustomText,
                                  u"text/plain;text/csv",
                                  u"Error in import data file.",
                                  u"'Custom (csv, tab-text)' import",
                                  false,
                                  true };

const QString kNoneAddedOrUpdated =
    QStringLiteral("No services have been added or updated - data already synchronized.");
const QString kValidTitles = QStringLiteral(
    "only 'Name', 'Username', 'Password', 'WebAddress', 'Category', 'AddToNotes' and 'Ignore' are valid.");

void refreshAfter(const FieldImport& rules)
{
    store::rebuildCategoryMenus();
    if (rules.uniqueNames)
        return;
    store::MainWindowControls& main = *store::links().mainWindow;
    main.rebuildServiceMenu();
    main.changeServiceLabels();
    main.copyPopupsToFloater();
    // A save that fails tells the user itself and leaves the file on disk.
    store::saveDataFile();
}

// Skips the records past the length limits (and, when names are not made
// unique, those without a name), gives names and merges the rest, with the
// categories of every record read; reports progress as it goes. What was
// skipped goes to `left`.
MergeResult mergeRecords(TextTransferHost& host, const FieldImport& rules, TextReadResult& read, LeftOut& left)
{
    // From the first look-up to the last merge, replies wait.
    const ImportHold hold;
    IncomingServices incoming;
    incoming.count = read.RecordsCheckedCount;
    incoming.records.reserve(read.records.size());
    std::optional<UniqueNames> names;
    if (rules.uniqueNames)
        names.emplace();
    MergeOptions options;
    options.inFileOrder = !rules.uniqueNames;
    // Every record read lists its category, in the reading order, one that
    // is skipped or changes nothing too; the merge lists them, so that a
    // merge that is refused or fails lists none.
    QSet<QString> categories;
    const long total = long(read.records.size());
    ImportProgress progress(host);
    for (long i = 0; i < total; ++i) {
        progress.takingIn(i, total);
        Record& r = read.records[size_t(i)];
        if (!categories.contains(r.ServiceCategory)) {
            categories.insert(r.ServiceCategory);
            options.extraCategories.append(r.ServiceCategory);
        }
        if (!withinLengthLimits(r)) {
            left.overLimit.add(read.recordLines[size_t(i)]);
            continue;
        }
        // A name of blanks only is no name: it takes the default, as an
        // empty one does (the merge would leave a blank name out).
        const bool named = !QStringView(r.ServiceName).trimmed().isEmpty();
        if (names)
            r.ServiceName = names->make(named ? r.ServiceName : QStringLiteral("Service Name "));
        else if (!named) {
            left.nameless.add(read.recordLines[size_t(i)]);
            continue;
        }
        incoming.records.push_back(std::move(r));
    }
    return mergeIntoOpenTable(std::move(incoming), options);
}

void importFields(TextTransferHost& host, const FieldImport& rules, TextReadOptions options)
{
    state().ServiceChangeArray.clear();
    const std::optional<ImportText> text =
        chooseImportText(QString::fromUtf16(rules.types), singleByteSetOf(rules.format));
    if (!text)
        return;
    options.importTime = importTime();
    ImportProgress progress(host);
    options.progress = progress.reading();
    if (rules.format == TextFormat::TitledCustomText)
        setCounts(host, 0, 0, 0);
    TextReadResult read = readTextRecords(rules.format, text->text, options);
    using Refusal = TextReadResult::Refusal;
    const QString head = QString::fromUtf16(rules.errorHead);
    switch (read.refusal) {
    case Refusal::NotOwnFile:
        store::reportError(QStringLiteral("The file is not a Quendrel service data file."));
        return;
    case Refusal::NoTitleRow:
        store::reportError(head + kCR + kCR
                           + QStringLiteral("The first line of the file is not a row of column titles. A titled "
                                            "file begins with one: ")
                           + kValidTitles);
        store::rebuildCategoryMenus();
        return;
    case Refusal::InvalidTitle:
        store::reportError(head + kCR + kCR + QStringLiteral("An invalid title was used - ") + kValidTitles + kCR + kCR
                           + titleDetails(read.titleProblems));
        store::rebuildCategoryMenus();
        return;
    case Refusal::RepeatedTitle:
        store::reportError(head + kCR + kCR
                           + QStringLiteral("Only the 'AddToNotes' and 'Ignore' column titles can be used more "
                                            "than once.")
                           + kCR + kCR + titleDetails(read.titleProblems));
        store::rebuildCategoryMenus();
        return;
    case Refusal::None: break;
    }
    setCounts(host, read.RecordsCheckedCount, 0, 0);
    LeftOut left;
    const MergeResult merged = mergeRecords(host, rules, read, left);
    takeMerge(host, merged);
    if (!merged.refusal.isEmpty()) {
        store::reportError(merged.refusal);
        store::rebuildCategoryMenus();
        return;
    }
    const QStringList notes = readingNotes(*text, &read, left);
    const ImportCounts& c = host.counts();
    const bool nothing = c.NewCount + c.UpdatedCount < 1;
    if (rules.hideFirst || !(nothing && read.error))
        host.hideWindow();
    if (nothing && read.error)
        store::reportError(withReadingNotes(head + kCR + kCR + read.acceptedCounts
                                                + QStringLiteral(" fields expected, but ")
                                                + fw::str(read.lastFieldCount) + QStringLiteral(" fields found."),
                                            notes));
    else if (nothing)
        store::reportError(withReadingNotes(noChangeMessage(kNoneAddedOrUpdated, c.RecordsCheckedCount), notes));
    else {
        logImportedServices(QString::fromUtf16(rules.source), c.NewCount, c.UpdatedCount, notes);
        showImportedServices(c.NewCount, c.UpdatedCount, notes);
    }
    refreshAfter(rules);
}

// ---- The bookmark imports ----

// Adds the links whose web address no held bookmark service (category
// "Bookmark", any letter case) and no earlier link of the file has; the
// others become duplicate warnings. One dictionary lookup per link.
void addBookmarks(TextTransferHost& host, const BookmarkReadResult& read, const ImportText& text, const QString& source)
{
    // From the first look-up to the last merge, replies wait.
    std::optional<ImportHold> hold(std::in_place);
    store::ServiceTable& table = store::state().Services;
    // Addresses compared decoded: a bookmark taken in before its entities
    // were decoded still matches its link.
    QSet<QString> known;
    for (const Record& r : table)
        if (t::eq(r.ServiceCategory, store::kCategoryBookmark))
            known.insert(t::toCaseFolded(decodeHTMLEntities(r.ServiceWebAddress)));
    const QString bookmark = QString::fromUtf16(store::kCategoryBookmark);
    const QString stamp = importTime();
    UniqueNames names;
    fw::Array<QString>& lines = state().ServiceChangeArray;
    ImportCounts& c = host.counts();
    int32_t ignored = 0;
    const long total = long(read.links.size());
    std::vector<Record> taken;
    ImportProgress progress(host);
    for (long i = 0; i < total; ++i) {
        progress.takingIn(i, total);
        const BookmarkLink& link = read.links[size_t(i)];
        const QString shown =
            bookmark + QStringLiteral(" / ") + link.title + QStringLiteral(" (") + link.webAddress + u')';
        if (!known.contains(t::toCaseFolded(link.webAddress))) {
            known.insert(t::toCaseFolded(link.webAddress));
            taken.push_back(Record { .ServiceName = names.make(link.title),
                                     .ServiceCategory = bookmark,
                                     .ServiceLastUseTime = stamp,
                                     .ServicePassword = QString::fromUtf16(store::kNoPassword),
                                     .ServiceSubCategory = link.subCategory,
                                     .ServiceType = QStringLiteral("Username/Password"),
                                     .ServiceUpdateTime = stamp,
                                     .ServiceUsername = QString::fromUtf16(store::kNoUsername),
                                     .ServiceWebAddress = link.webAddress });
            lines.append(QStringLiteral("Service added: ") + shown);
            ++c.NewCount;
        } else {
            lines.append(QStringLiteral("Warning - Duplicate ink (URL): ") + shown);
            ++ignored;
        }
    }
    host.hideWindow();
    // Kept only when the data file can hold the table they make.
    const long held = table.count();
    table.reserve(held + long(taken.size()));
    for (Record& r : taken)
        table.append(std::move(r));
    if (const store::SaveSize after = store::sizeForSave(table); !after.fits()) {
        while (table.count() > held)
            table.remove(table.count() - 1);
        lines.clear();
        c.NewCount = 0;
        hold.reset();
        store::reportError(store::noRoomMessage(store::roomForRefusedIntake(after, table, long(taken.size()))));
        return;
    }
    hold.reset();
    const QStringList notes = readingNotes(text, nullptr, {});
    if (c.NewCount + c.UpdatedCount < 1) {
        store::reportError(
            withReadingNotes(noChangeMessage(QStringLiteral("No services have been added - data already synchronized."),
                                             c.RecordsCheckedCount),
                             notes));
    } else {
        store::state().ServiceDataChanged = true;
        lines.append(QString());
        lines.append(QStringLiteral("New services added: ") + fw::str(c.NewCount));
        lines.append(QStringLiteral("Services ignored (duplicates): ") + fw::str(ignored));
        logImportedServices(source, c.NewCount, 0, notes);
        showImportedServices(c.NewCount, c.UpdatedCount, notes);
    }
    store::rebuildCategoryMenus();
}

void importBookmarks(TextTransferHost& host,
                     const std::function<BookmarkReadResult(QStringView, const ReadProgress&)>& reader,
                     const QString& source)
{
    state().ServiceChangeArray.clear();
    // Both bookmark formats are offered among web pages, and any file.
    const std::optional<ImportText> text = chooseImportText(QStringLiteral("text/html"), TextCharset::MacRoman);
    if (!text)
        return;
    ImportProgress progress(host);
    const BookmarkReadResult read = reader(text->text, progress.reading());
    setCounts(host, read.RecordsCheckedCount, 0, 0);
    addBookmarks(host, read, *text, source);
}

} // namespace

void exportAsQNText(TextTransferHost&)
{
    const QString date = dateText();
    // What the own import would not read back whole is not written.
    exportText(
        QStringLiteral("QN"), [&date](const Services& s) { return writeQNText(date, s); }, qnTextReadBackRefusal);
}

void exportAsPrintableText(TextTransferHost&)
{
    exportText(QStringLiteral("Printable"), writePrintableText);
}

void exportAsPWText(TextTransferHost&)
{
    exportText(QStringLiteral("PasswordWallet"), writePWText);
}

void exportAsCustomText(TextTransferHost& host)
{
    const QList<FieldRow> rows = host.fieldRows();
    exportText(QStringLiteral("Custom"), [&rows](const Services& s) { return writeCustomText(rows, s); });
}

void importAsQNText(TextTransferHost& host)
{
    importFields(host, kQNImport, {});
}

void importAsPWText(TextTransferHost& host)
{
    importFields(host, kPWImport, {});
}

void importAsCustomText(TextTransferHost& host, bool passwordDepot)
{
    TextReadOptions options;
    options.separatorRow = host.separatorRow();
    options.rows = host.fieldRows();
    FieldImport rules = kCustomImport;
    if (passwordDepot)
        rules.format = TextFormat::PasswordDepot;
    importFields(host, rules, options);
}

void importAsWebBookmarks(TextTransferHost& host)
{
    importBookmarks(host, readWebBookmarks, QStringLiteral("'Web Bookmark File' import"));
}

void importAsWCText(TextTransferHost& host)
{
    importFields(host, kWCImport, {});
}

void importAsURLManagerPro(TextTransferHost& host)
{
    importBookmarks(host, readURLManagerPro, QStringLiteral("'URL Manager Pro File' import"));
}

void importAsTitledCustomText(TextTransferHost& host)
{
    TextReadOptions options;
    options.separatorRow = host.separatorRow();
    importFields(host, kTitledImport, options);
}

} // namespace transfer
