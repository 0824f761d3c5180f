// The text formats as pure functions: each writer against its golden file,
// the decoding of import bytes, the line walk, the custom line split and
// the notes conversion, and the bookmark readers over files shaped like
// current browsers' exports.
#include "text_transfer_test.h"

#include <functional>

#include "framework/text/encoding.h"
#include "store/store_state.h"
#include "support/fakes_core.h"
#include "transfer/text_formats.h"

using namespace transfertest;
using transfer::FieldRow;

namespace {

using Services = std::vector<const store::ServiceRecordClass*>;

Services goldenOrder()
{
    const store::StoreState& s = store::state();
    return transfer::exportOrder(s.Services, s.CategoryNameArray);
}

// The custom export's rows: "Category" dragged to the top, a checked
// "Blank" as the last included row, and unchecked rows that write nothing.
QList<FieldRow> goldenCustomRows()
{
    return { optionalRow("Category", true),
             requiredRow("Name"),
             requiredRow("Username"),
             requiredRow("Password"),
             optionalRow("Web Address", false),
             optionalRow("Type", true),
             optionalRow("Last Modified", true),
             optionalRow("Notes", true),
             optionalRow("Blank", true),
             optionalRow("Blank", false) };
}

class TextFormats : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        holdGoldenTable();
    }
};

TEST_F(TextFormats, EveryWriterWritesItsGoldenFile)
{
    testenv::ScopedTimeZone utc("UTC");
    const struct {
        const char* file;
        std::function<QString(const Services&)> write;
    } cases[] = {
        { "text_formats/export_qn.txt", [](const Services& s) { return transfer::writeQNText("12-14-24", s); } },
        { "text_formats/export_printable.txt", transfer::writePrintableText },
        { "text_formats/export_passwordwallet.txt", transfer::writePWText },
        { "text_formats/export_custom.txt",
          [](const Services& s) { return transfer::writeCustomText(goldenCustomRows(), s); } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(fw::utf8Bytes(c.write(goldenOrder())), fixtureBytes(c.file)) << c.file;
}

TEST_F(TextFormats, WithoutLiveServicesOnlyTheOwnHeadingIsWritten)
{
    store::state().CategoryNameArray = store::TextArray { "Work" };
    store::state().Services.clear();
    const Services none = goldenOrder();
    EXPECT_EQ(transfer::writeQNText("1-2-03", none), "QN data 1-2-03\r\r");
    EXPECT_EQ(transfer::writePrintableText(none), "");
    EXPECT_EQ(transfer::writePWText(none), "");
    EXPECT_EQ(transfer::writeCustomText(goldenCustomRows(), none), "");
}

TEST_F(TextFormats, LastModifiedIsWrittenInGreenwichTimeWhateverTheLocalZone)
{
    // 3700000000 seconds from 1904 in a zone five hours behind Greenwich.
    testenv::ScopedTimeZone east("EST5");
    const QList<FieldRow> rows { requiredRow("Name"), optionalRow("Last Modified", true) };
    store::state().CategoryNameArray = store::TextArray { "Work" };
    store::state().Services.clear();
    store::state().Services.append(service("Mail", "3700000000", "Work"));
    store::state().Services.append(service("Empty", "", "Work"));
    EXPECT_EQ(transfer::writeCustomText(rows, goldenOrder()),
              "Mail\tWednesday, 31 Mar 2021 06:46:40 GMT\rEmpty\tFriday, 01 Jan 1904 05:00:00 GMT\r");
}

TEST(ImportText, ValidUtf8IsReadAsUtf8AndAnythingElseAsMacRoman)
{
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        { "plain", "plain" },
        { "caf\xC3\xA9 \xC2\xAC", QString::fromUtf8("café ¬") },
        { "\xEF\xBB\xBFwith mark", "with mark" },
        // The PasswordWallet mark of the Mac programs, and Mac Roman letters.
        { "a\xC2"
          "b",
          QString::fromUtf8("a¬b") },
        { "\x8A\x9F\xA5\xDB", QString::fromUtf8("äü•€") },
        { QByteArray("\x00\xFF", 2), QString(QChar(0)) + QChar(0x02C7) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(transfer::decodeImportText(c.bytes), c.text) << c.bytes.toHex().toStdString();
}

TEST(ImportText, LinesEndAtCrLfOrCrLf)
{
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        { "", {} },
        { "a", { "a" } },
        { "a\rb\nc\r\nd", { "a", "b", "c", "d" } },
        { "a\r\r\nb\n\n", { "a", "", "b", "" } },
        { "\r\n\r", { "", "" } },
        { "a\n\rb", { "a", "", "b" } },
    };
    for (const auto& c : cases) {
        transfer::LineCursor cursor(c.text);
        QStringList got;
        QStringView line;
        while (cursor.next(line))
            got.append(line.toString());
        EXPECT_EQ(got, c.lines) << c.text.toStdString();
    }
}

TEST(ImportText, QuotedCustomFieldsKeepSeparatorsAndQuotesTheyHold)
{
    const QChar tab(9);
    const struct {
        QString line;
        QChar separator;
        bool quoted;
        QStringList fields;
    } cases[] = {
        { "\"a\";\"b\";\"c\";", u';', true, { "a", "b", "c" } },
        { "\"a;b\";\"c\"", u';', true, { "a;b", "c" } },
        { "\"pa\"\"ss\";\"\";x", u';', true, { "pa\"ss", "", "x" } },
        { "\"one, two\",\"three\"", u',', true, { "one, two", "three" } },
        { "a,b;", u',', true, { "a", "b" } },
        { "a,b,", u',', true, { "a", "b", "" } },
        { "a|\"b\"|c", u'|', true, { "a", "\"b\"", "c" } },
        { "\"a\"\t;b;", tab, false, { "\"a\"", ";b;" } },
        { "", u';', true, {} },
        { ";", u';', true, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(transfer::splitCustomLine(c.line, c.separator, c.quoted), c.fields) << c.line.toStdString();
}

TEST(ImportText, NotesCodesAndLineEndsBecomeHeldLineBreaks)
{
    const struct {
        QString field;
        QString notes;
    } cases[] = {
        { "one<#13><#10>two", "one\ttwo" }, { "one<#10><#13>two", "one\t\ttwo" },         { "a>b<#13>c", "ab\tc" },
        { "x\r\ny\rz\nw", "x\ty\tz\tw" },   { QString(5001, u'n'), QString(5000, u'n') },
    };
    for (const auto& c : cases)
        EXPECT_EQ(transfer::convertNotesField(c.field), c.notes) << c.field.left(40).toStdString();
}

using Link = std::tuple<QString, QString, QString>;

std::vector<Link> linksOf(const transfer::BookmarkReadResult& read)
{
    std::vector<Link> out;
    for (const transfer::BookmarkLink& l : read.links)
        out.emplace_back(l.title, l.webAddress, l.subCategory);
    return out;
}

TEST(BookmarkFiles, BrowserExportsGiveTheirLinksUnderTheirFolders)
{
    const struct {
        const char* file;
        int32_t linkLines;
        std::vector<Link> links;
    } cases[] = {
        { "text_formats/bookmarks_nested.html",
          3,
          { { "Top", "http://top.example/", "Bookmarks/" },
            { "W & co", "https://w.example/", "Bookmarks/Work" },
            { "T", "http://t.example/", "Work/Tools" } } },
        // Upper-case tags, attributes after HREF with long icon data, entities,
        // non-http links that are counted but not read, and a folder closed
        // before the next link.
        { "text_formats/bookmarks_firefox.html",
          5,
          { { "Getting Started", "https://www.example.org/start/", "Bookmarks Menu/" },
            { "Tom's \"Tools\" (list)", "https://tools.example.com/?a=1&b=2", "Bookmarks Menu/Dev Tools" },
            { "Docs", "http://docs.example.com/", "Dev Tools/Reference" },
            { "Back on top", "https://back.example/", "Bookmarks Menu/Dev Tools" },
            { "Toolbar link", "https://bar.example/", "Bookmarks Menu/Bookmarks Toolbar" } } },
        // Lower-case tags, a list opened before any heading, the first link of
        // a line only, an ftp link.
        { "text_formats/bookmarks_lowercase.html",
          2,
          { { "First", "http://one.example/", "" }, { "Inner", "http://inner.example/", "Outer/" } } },
    };
    for (const auto& c : cases) {
        const transfer::BookmarkReadResult read =
            transfer::readWebBookmarks(transfer::decodeImportText(fixtureBytes(c.file)));
        EXPECT_EQ(read.RecordsCheckedCount, c.linkLines) << c.file;
        EXPECT_EQ(linksOf(read), c.links) << c.file;
    }
}

TEST(BookmarkFiles, URLManagerProFoldersTakeTwoLevelsAndEveryLineCounts)
{
    const transfer::BookmarkReadResult read =
        transfer::readURLManagerPro(transfer::decodeImportText(fixtureBytes("text_formats/url_manager_pro.txt")));
    EXPECT_EQ(read.RecordsCheckedCount, 17);
    const std::vector<Link> expected {
        { "Loose", "http://loose.example/", "" },
        { "Site", "http://s.example", "Work/Tools" },
        { "Ignored third", "http://third.example", "Work/Tools" },
        { "Weather & more", "mailto:w@example.com", "News and Weather" },
        { "Lab", "http://lab.example", "RandD/A and B" },
        { "Amp", "http://amp.example", "andamp;" },
    };
    EXPECT_EQ(linksOf(read), expected);
}

} // namespace
