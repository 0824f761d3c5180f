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

TEST(ImportText, ValidUtf8IsReadAsUtf8AndAnythingElseInTheFormatsSingleByteSet)
{
    using transfer::TextCharset;
    const struct {
        QByteArray bytes;
        TextCharset singleByteSet;
        QString text;
        TextCharset read;
    } cases[] = {
        { "plain", TextCharset::MacRoman, "plain", TextCharset::Utf8 },
        { "caf\xC3\xA9 \xC2\xAC", TextCharset::Windows1252, QString::fromUtf8("café ¬"), TextCharset::Utf8 },
        { "\xEF\xBB\xBFwith mark", TextCharset::MacRoman, "with mark", TextCharset::Utf8 },
        // The PasswordWallet mark of the Mac programs, and Mac Roman letters.
        { "a\xC2"
          "b",
          TextCharset::MacRoman, QString::fromUtf8("a¬b"), TextCharset::MacRoman },
        { "\x8A\x9F\xA5\xDB", TextCharset::MacRoman, QString::fromUtf8("äü•€"), TextCharset::MacRoman },
        // NUL bytes in both places of their pairs are no UTF-16.
        { QByteArray("a\x00\x00\xFF", 4), TextCharset::MacRoman, QString("a") + QChar(0) + QChar(0) + QChar(0x02C7),
          TextCharset::MacRoman },
        // A Windows program's export: the same bytes are other letters there.
        { "p\xE4ss\x80", TextCharset::Windows1252, QString::fromUtf8("päss€"), TextCharset::Windows1252 },
        { "p\xE4ss\x80", TextCharset::MacRoman, QString::fromUtf8("p‰ssÄ"), TextCharset::MacRoman },
        { "\x93q\x94 \x96 \x85 \x8A\x9E\x9F \xA0\xFF", TextCharset::Windows1252,
          QString::fromUtf8("“q” – … ŠžŸ ") + QChar(0xA0) + QChar(0xFF), TextCharset::Windows1252 },
        // The five bytes the code page leaves undefined are the C1 controls.
        { "\x81\x8D\x8F\x90\x9D", TextCharset::Windows1252,
          QString() + QChar(0x81) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D), TextCharset::Windows1252 },
        // A byte-order mark makes the file UTF-8: it goes, and a byte that is
        // not UTF-8 is the single-byte set's character.
        { "\xEF\xBB\xBF\xE9", TextCharset::Windows1252, QString::fromUtf8("é"), TextCharset::Utf8 },
        // Exports joined into one file: the mark at the start of a later
        // line goes too, one inside a line is a character of the text.
        { "\xEF\xBB\xBF"
          "a\r\n\xEF\xBB\xBF"
          "b\n\xEF\xBB\xBF\xEF\xBB\xBF"
          "c\xEF\xBB\xBF"
          "d",
          TextCharset::Windows1252, QString::fromUtf8("a\r\nb\nc\uFEFFd"), TextCharset::Utf8 },
        { "\xEF\xBB\xBFp\xC3\xA4ss \x8A", TextCharset::MacRoman, QString::fromUtf8("päss ä"), TextCharset::Utf8 },
    };
    for (const auto& c : cases) {
        const transfer::ImportText got = transfer::decodeImportText(c.bytes, c.singleByteSet);
        EXPECT_EQ(got.text, c.text) << c.bytes.toHex().toStdString();
        EXPECT_EQ(got.charset, c.read) << c.bytes.toHex().toStdString();
    }
    // Every byte of the upper half is one character, and only those five
    // are controls.
    QByteArray upper;
    for (int b = 0x80; b < 0x100; ++b)
        upper.append(char(b));
    const QString all = transfer::decodeImportText(upper, TextCharset::Windows1252).text;
    ASSERT_EQ(all.size(), 128);
    int controls = 0;
    for (const QChar c : all)
        controls += c.category() == QChar::Other_Control;
    EXPECT_EQ(controls, 5);
}

// A file that begins with the byte-order mark is UTF-8 however its other
// bytes look: each byte outside a well-formed character is the single-byte
// set's, and the lines that held such bytes are named (lines end at CR, LF
// or CR LF; the first ten are kept, all are counted).
TEST(ImportText, AMarkedFileIsUtf8AndNamesTheLinesOfItsStrayBytes)
{
    using transfer::TextCharset;
    const QByteArray mark = "\xEF\xBB\xBF";
    QByteArray manyLines;
    for (int i = 1; i <= 14; ++i)
        manyLines += "x\x80\n";
    const struct {
        const char* label;
        QByteArray bytes;
        QString text;
        std::vector<long> lines;
        long count;
    } cases[] = {
        { "valid throughout", mark + "a\r\nb\xE2\x82\xAC", QString::fromUtf8("a\r\nb€"), {}, 0 },
        { "one stray byte on line 3",
          mark + "h\r\nM\xC3\xBCller\r\nCaf\xE9\r\n",
          QString::fromUtf8("h\r\nMüller\r\nCafé\r\n"),
          { 3 },
          1 },
        { "CR, LF and CR LF line ends",
          mark + "\x80\r\x80\n\x80\r\n\r\x80",
          QString::fromUtf8("€\r€\n€\r\n\r€"),
          { 1, 2, 3, 5 },
          4 },
        { "two on one line count once", mark + "a\n\xE9\xE9", QString::fromUtf8("a\néé"), { 2 }, 1 },
        { "a lead byte without its continuation", mark + "\xE2\x82x", QString::fromUtf8("â‚x"), { 1 }, 1 },
        { "an overlong form and a surrogate",
          mark + "\xC0\xAF\xED\xA0\x80",
          QString::fromUtf8("À¯í\u00a0€"),
          { 1 },
          1 },
        { "past U+10FFFF, beside four bytes that are whole",
          mark + "\xF4\x90\x80\x80\xF0\x9F\x94\x91",
          QString::fromUtf8("ô\u0090€€🔑"),
          { 1 },
          1 },
        { "a mark alone", mark, QString(), {}, 0 },
        { "more lines than are kept",
          mark + manyLines,
          QString::fromUtf8("x€\n").repeated(14),
          { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 },
          14 },
    };
    for (const auto& c : cases) {
        const transfer::ImportText got = transfer::decodeImportText(c.bytes, TextCharset::Windows1252);
        EXPECT_EQ(got.text.toStdString(), c.text.toStdString()) << c.label;
        EXPECT_EQ(got.charset, TextCharset::Utf8) << c.label;
        EXPECT_EQ(got.strayByteLines.first, c.lines) << c.label;
        EXPECT_EQ(got.strayByteLines.count, c.count) << c.label;
        if (c.count > 0) {
            EXPECT_EQ(got.strayByteSet, TextCharset::Windows1252) << c.label;
        }
    }
}

// Without the mark: a file of well-formed UTF-8 characters (two to four
// bytes each, C1 controls aside) and no more stray bytes than such
// characters is UTF-8, each stray byte read in the single-byte set and its
// line named, and the lines of its characters outside ASCII named too, as
// that set would have read them otherwise; any other file is read whole in
// that set, its lines outside ASCII named. UTF-16 is told by its mark in
// either order, or without one by NUL bytes that all stand in one place of
// their pairs, in every eighth pair or beside its line ends.
TEST(ImportText, Utf8WithFewStrayBytesStaysUtf8AndUtf16IsReadAsUtf16)
{
    using transfer::TextCharset;
    const QString unicodeText = QString::fromUtf8("Name\tPassword\r\nM\u00fcller\tp\u00e4ss\u20ac\U0001F511\r\n");
    const QString cjkLines = QString::fromUtf8("\u5c71\u7530,\u30d1\u30b9,") + QString(60, QChar(0x6f22)) + "\r\n"
                             + QString::fromUtf8("\u4f50\u85e4,\u4e0a\u0a0a,") + QString(60, QChar(0x5b57)) + "\r\n";
    const struct {
        const char* label;
        QByteArray bytes;
        TextCharset singleByteSet;
        QString text;
        TextCharset read;
        // The lines named: stray bytes, characters outside ASCII.
        std::vector<long> strays;
        std::vector<long> outsideAscii;
        long oddByteLine = 0;
        long nulLine = 0;
    } cases[] = {
        { "one letter and one stray byte",
          "M\xC3\xBCller\r\nCaf\xE9",
          TextCharset::Windows1252,
          QString::fromUtf8("Müller\r\nCafé"),
          TextCharset::Utf8,
          { 2 },
          { 1 } },
        // The rule's edge: as many bytes outside UTF-8 as characters of
        // two to four bytes (a cut character's two bytes count two) is
        // UTF-8, one byte more is not.
        { "as many stray bytes as characters",
          "\xE2\x82\xAC\r\n\xF0\x9F\x94\x91\r\n\xE2\x82x",
          TextCharset::Windows1252,
          QString::fromUtf8("€\r\n\U0001F511\r\nâ‚x"),
          TextCharset::Utf8,
          { 3 },
          { 1, 2 } },
        { "one stray byte more than characters",
          "\xE2\x82\xAC\r\n\xE2\x82x",
          TextCharset::Windows1252,
          QString::fromUtf8("â‚¬\r\nâ‚x"),
          TextCharset::Windows1252,
          {},
          { 1, 2 } },
        { "a stray byte on the last line, CR line ends",
          "n\xC3\xA9\rM\xC3\xBCller\rZo\xEB",
          TextCharset::Windows1252,
          QString::fromUtf8("né\rMüller\rZoë"),
          TextCharset::Utf8,
          { 3 },
          { 1, 2 } },
        { "a stray byte that cuts a character",
          "a\xE2\x82\xAC\n\xC3\x80\xA9",
          TextCharset::Windows1252,
          QString::fromUtf8("a€\nÀ©"),
          TextCharset::Utf8,
          { 2 },
          { 1, 2 } },
        // Windows-1252 whose capital and sign make a UTF-8 character: the
        // reading follows the rule, and that line is named.
        { "Windows-1252 whose letter and sign pair up",
          "JOS\xC9\x92s\r\nM\xFCller\r\nplain",
          TextCharset::Windows1252,
          QString::fromUtf8("JOS\u0252s\r\nMüller\r\nplain"),
          TextCharset::Utf8,
          { 2 },
          { 1 } },
        { "Latin-1 text with a sequence by chance",
          "Fran\xE7ois\n\xC3\xA9t\xE9 caf\xE9",
          TextCharset::Windows1252,
          QString::fromUtf8("François\nÃ©té café"),
          TextCharset::Windows1252,
          {},
          { 1, 2 } },
        { "a stray byte in ASCII text",
          "Mail,ann,pw\nBank,b\xF6"
          "b,pw2\n",
          TextCharset::Windows1252,
          QString::fromUtf8("Mail,ann,pw\nBank,böb,pw2\n"),
          TextCharset::Windows1252,
          {},
          { 2 } },
        // "Ã©" written in UTF-8 is what the file says.
        { "mojibake in UTF-8",
          "Caf\xC3\x83\xC2\xA9",
          TextCharset::Windows1252,
          QString::fromUtf8("CafÃ©"),
          TextCharset::Utf8,
          {},
          {} },
        // The PasswordWallet mark before a letter makes a C1 control in UTF-8.
        { "Mac Roman whose mark and letter pair up",
          "one\xC2\x8Etwo \x8E",
          TextCharset::MacRoman,
          QString::fromUtf8("one¬étwo é"),
          TextCharset::MacRoman,
          {},
          { 1 } },
        { "UTF-16LE with its mark",
          "\xFF\xFE" + utf16Bytes(unicodeText, true),
          TextCharset::Windows1252,
          unicodeText,
          TextCharset::Utf16LE,
          {},
          {} },
        { "UTF-16BE with its mark",
          "\xFE\xFF" + utf16Bytes(unicodeText, false),
          TextCharset::Windows1252,
          unicodeText,
          TextCharset::Utf16BE,
          {},
          {} },
        { "UTF-16LE without a mark",
          utf16Bytes("a,b\r\nc\u00e9,d", true),
          TextCharset::Windows1252,
          QString::fromUtf8("a,b\r\ncé,d"),
          TextCharset::Utf16LE,
          {},
          {} },
        { "UTF-16BE without a mark",
          utf16Bytes("a,b\nc,d", false),
          TextCharset::Windows1252,
          "a,b\nc,d",
          TextCharset::Utf16BE,
          {},
          {} },
        // Text of letters outside ASCII has few NUL bytes, but its line ends
        // all stand in pairs with one; a text that merely ends in a NUL
        // byte has one such pair.
        { "UTF-16LE without a mark whose letters are not ASCII",
          utf16Bytes(cjkLines, true),
          TextCharset::Windows1252,
          cjkLines,
          TextCharset::Utf16LE,
          {},
          {} },
        { "UTF-16BE without a mark whose letters are not ASCII",
          utf16Bytes(cjkLines, false),
          TextCharset::Windows1252,
          cjkLines,
          TextCharset::Utf16BE,
          {},
          {} },
        // A byte more or less than whole pairs (an editor's line end
        // added, a copy cut short) leaves the last byte out, as with the
        // mark.
        { "UTF-16LE without a mark and a byte added",
          utf16Bytes("a,b\r\nc\u00e9,d", true) + "\n",
          TextCharset::Windows1252,
          QString::fromUtf8("a,b\r\ncé,d"),
          TextCharset::Utf16LE,
          {},
          {},
          2 },
        { "UTF-16BE without a mark cut in its last character",
          utf16Bytes(cjkLines, false).chopped(1),
          TextCharset::Windows1252,
          cjkLines.chopped(1),
          TextCharset::Utf16BE,
          {},
          {},
          3 },
        { "a text that ends in a NUL byte",
          QByteArray("Mail,ann,pw\nBank,bob,pw2\nShop,cy,pw3\n\0", 38),
          TextCharset::Windows1252,
          QString("Mail,ann,pw\nBank,bob,pw2\nShop,cy,pw3\n") + QChar(0),
          TextCharset::Utf8,
          {},
          {},
          0,
          4 },
        // Sixteen-bit numbers are no text: their control characters tell.
        { "numbers of two bytes without a mark",
          QByteArray("\x01\0\x02\0\n\0\x41\0", 8),
          TextCharset::Windows1252,
          QString("\x01") + QChar(0) + "\x02" + QChar(0) + "\n" + QChar(0) + "A" + QChar(0),
          TextCharset::Utf8,
          {},
          {},
          0,
          1 },
        { "UTF-16 with a half pair on line 2",
          "\xFF\xFE" + utf16Bytes(QString("a\rb") + QChar(0xD83D) + "c\rd", true),
          TextCharset::Windows1252,
          QString("a\rb") + QChar(0xFFFD) + "c\rd",
          TextCharset::Utf16LE,
          { 2 },
          {} },
        { "UTF-16 with a low half first",
          "\xFE\xFF" + utf16Bytes(QString(QChar(0xDC00)) + QChar(0xD800) + "x", false),
          TextCharset::Windows1252,
          QString(QChar(0xFFFD)) + QChar(0xFFFD) + "x",
          TextCharset::Utf16BE,
          { 1 },
          {} },
        { "the mark, then an odd byte count",
          "\xFF\xFE" + utf16Bytes("a\nb", true) + "c",
          TextCharset::Windows1252,
          "a\nb",
          TextCharset::Utf16LE,
          {},
          {},
          2 },
        { "the mark alone", "\xFE\xFF", TextCharset::Windows1252, "", TextCharset::Utf16BE, {}, {} },
        { "UTF-16 exports joined into one file",
          "\xFF\xFE" + utf16Bytes("a\r\n\uFEFFb", true) + utf16Bytes("\r\uFEFFc", true),
          TextCharset::Windows1252,
          "a\r\nb\rc",
          TextCharset::Utf16LE,
          {},
          {} },
        { "UTF-16 that holds a NUL character",
          "\xFF\xFE" + utf16Bytes(QString("a\nb") + QChar(0) + "c", true),
          TextCharset::Windows1252,
          QString("a\nb") + QChar(0) + "c",
          TextCharset::Utf16LE,
          {},
          {},
          0,
          2 },
        { "NUL bytes in both places of their pairs",
          QByteArray("a\0\0b\r\n\0\0", 8),
          TextCharset::Windows1252,
          QString("a") + QChar(0) + QChar(0) + "b\r\n" + QChar(0) + QChar(0),
          TextCharset::Utf8,
          {},
          {},
          0,
          1 },
    };
    for (const auto& c : cases) {
        const transfer::ImportText got = transfer::decodeImportText(c.bytes, c.singleByteSet);
        EXPECT_EQ(got.text.toStdString(), c.text.toStdString()) << c.label;
        EXPECT_EQ(transfer::charsetName(got.charset), transfer::charsetName(c.read)) << c.label;
        EXPECT_EQ(got.strayByteLines.first, c.strays) << c.label;
        EXPECT_EQ(got.outsideAsciiLines.first, c.outsideAscii) << c.label;
        EXPECT_EQ(got.oddByteLine, c.oddByteLine) << c.label;
        EXPECT_EQ(got.nulLine, c.nulLine) << c.label;
        if (!c.strays.empty() && c.read == TextCharset::Utf8) {
            EXPECT_EQ(got.strayByteSet, c.singleByteSet) << c.label;
        }
    }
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
        // A ";" ending the line is an empty last field here: whether the
        // reader drops it depends on the field count.
        { "\"a\";\"b\";\"c\";", u';', true, { "a", "b", "c", "" } },
        { "\"a;b\";\"c\"", u';', true, { "a;b", "c" } },
        { "\"pa\"\"ss\";\"\";x", u';', true, { "pa\"ss", "", "x" } },
        { "\"one, two\",\"three\"", u',', true, { "one, two", "three" } },
        // With another separator ";" is data.
        { "a,b;", u',', true, { "a", "b;" } },
        { "a,b,", u',', true, { "a", "b", "" } },
        { "a|\"b\"|c", u'|', true, { "a", "b", "c" } },
        { "a|\"b|c\"|d;", u'|', true, { "a", "b|c", "d;" } },
        { "\"a\"\t;b;", tab, false, { "\"a\"", ";b;" } },
        { "\"a\"\t;b;", tab, true, { "\"a\"", ";b;" } },
        { "", u';', true, {} },
        { ";", u';', true, { "", "" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(transfer::splitCustomLine(c.line, c.separator, c.quoted), c.fields) << c.line.toStdString();
}

// A record the quoted record cursor gives: the line it begins on, its
// fields, and whether its quotes paired up.
struct QuotedRecord {
    long line;
    QStringList fields;
    bool paired = true;
    bool operator==(const QuotedRecord&) const = default;
};

void PrintTo(const QuotedRecord& r, std::ostream* os)
{
    *os << r.line << (r.paired ? " " : " unpaired ") << r.fields.join(u'|').toStdString();
}

// A text for the quoted record cursor and its separator; the records the
// cursor gives.
struct QuotedCase {
    const char* label;
    QString text;
    QChar separator;
    std::vector<QuotedRecord> records;
};

template <size_t N>
void expectQuotedRecords(const QuotedCase (&cases)[N])
{
    for (const QuotedCase& c : cases) {
        transfer::QuotedRecordCursor cursor(c.text, c.separator);
        std::vector<QuotedRecord> got;
        QStringList fields;
        while (cursor.next(fields))
            got.push_back({ cursor.lineNumber(), fields, cursor.quotesPaired() });
        EXPECT_EQ(got, c.records) << c.label;
    }
}

TEST(ImportText, QuotedRecordsHoldSeparatorsQuotesAndLineBreaks)
{
    const QuotedCase cases[] = {
        { "a note over two lines, CR LF ends",
          "n,\"Line one\r\nline two\"\r\nnext,x\r\n",
          u',',
          { { 1, { "n", "Line one\nline two" } }, { 3, { "next", "x" } } } },
        { "CR and LF inside, one LF each", "\"a\rb\nc\r\n\rd\";e\r", u';', { { 1, { "a\nb\nc\n\nd", "e" } } } },
        { "doubled quotes, empty quoted fields",
          "\"pa\"\"ss\",\"\",\"\"\"\"\n",
          u',',
          { { 1, { "pa\"ss", "", "\"" } } } },
        { "a quote that does not close stays",
          "\"a\"b\",c\nab\"c,d\n",
          u',',
          { { 1, { "a\"b", "c" }, false }, { 2, { "ab\"c", "d" }, false } } },
        { "empty lines have no fields", "\n\r\na\n", u',', { { 1, {} }, { 2, {} }, { 3, { "a" } } } },
        // A ";" ending a record is an empty last field, inside quotes too;
        // whether the reader drops it depends on the field count.
        { "a trailing ; is an empty last field",
          "\"a\nb\";\r\nc;d;\nx;\n;\n",
          u';',
          { { 1, { "a\nb", "" } }, { 3, { "c", "d", "" } }, { 4, { "x", "" } }, { 5, { "", "" } } } },
        { "a trailing ; with another separator is data",
          "a,b;\n\"c\";\n",
          u',',
          { { 1, { "a", "b;" } }, { 2, { "c\";" }, false } } },
        { "bar", "\"a|b\"|\"c\nd\"|e\n", u'|', { { 1, { "a|b", "c\nd", "e" } } } },
        // A quote that never closes: its record is its line alone, and from
        // then on every record is one line.
        { "unclosed",
          "a,\"open\nb,c\n\"x\nd\"\"\n",
          u',',
          { { 1, { "a", "open" }, false }, { 2, { "b", "c" } }, { 3, { "x" }, false }, { 4, { "d\"\"" }, false } } },
        // A stray quote pairs with the next one that may close a field: the
        // lines between are one field (the field count then tells).
        { "stray quote", "a,\"b\nc,d\",e\n", u',', { { 1, { "a", "b\nc,d", "e" } } } },
    };
    expectQuotedRecords(cases);
}

// Loosely written files: blanks (spaces, TABs) between a closing quote and
// the separator or the record's end, before CR, LF, CR LF or the end of the
// text; blanks before an opening quote; doubled quotes beside blanks; quotes
// inside unquoted fields; a quote that does not close. A record never takes
// in the next ones unless a field known to be open (begun with a quote, no
// stray quote yet) holds the line break.
TEST(ImportText, BlanksBesideQuotesAndStrayQuotesNeverTakeTheNextRecords)
{
    const QuotedCase cases[] = {
        { "a blank after the closing quote, before CR LF",
          "Mail,ann,\"pw\" \r\nBank,bob,\"pw2\"\r\n",
          u',',
          { { 1, { "Mail", "ann", "pw" } }, { 2, { "Bank", "bob", "pw2" } } } },
        { "blanks and TABs before LF, before CR, at the end",
          "a,\"b\"\t\nc,\"d\"  \re,\"f\" \t",
          u',',
          { { 1, { "a", "b" } }, { 2, { "c", "d" } }, { 3, { "e", "f" } } } },
        { "a blank before a separator",
          "\"Mail\" ,ann,pw\nBank,bob,pw2\n",
          u',',
          { { 1, { "Mail", "ann", "pw" } }, { 2, { "Bank", "bob", "pw2" } } } },
        // Any space character is a blank: a no-break space typed after a
        // quote does not end up in the password.
        { "no-break and other spaces beside quotes",
          "Mail,ann,\"pw\"\u00a0\r\nBank,\"bob\"\u202f\u3000,pw2\nShop,\u00a0\"c,y\",pw3\n",
          u',',
          { { 1, { "Mail", "ann", "pw" } }, { 2, { "Bank", "bob", "pw2" } }, { 3, { "Shop", "c,y", "pw3" } } } },
        { "a TAB before a separator, with ;", "\"Mail\"\t;\"ann\"  ;pw\n", u';', { { 1, { "Mail", "ann", "pw" } } } },
        { "blanks before a trailing ;", "\"a\" ;\r\n\"b\";\n", u';', { { 1, { "a", "" } }, { 2, { "b", "" } } } },
        { "blanks before an opening quote that closes on its line",
          "a, \"b,c\" ,\t\"d\"\n",
          u',',
          { { 1, { "a", "b,c", "d" } } } },
        { "blanks before a quote that does not close on its line stay",
          "a, \"b\nc\",d\ne, \"f\"g,h\n",
          u',',
          { { 1, { "a", " \"b" }, false }, { 2, { "c\"", "d" }, false }, { 3, { "e", " \"f\"g", "h" }, false } } },
        { "blanks in an unquoted field stay", " a , b\n", u',', { { 1, { " a ", " b" } } } },
        { "doubled quotes beside blanks",
          "\"a \"\" b\" ,\"c\"\" \",\" \"\" \" \n",
          u',',
          { { 1, { "a \" b", "c\" ", " \" " } } } },
        { "quotes inside unquoted fields",
          "pa\"ss,x\"\"y\nq\",\"r\"\n",
          u',',
          { { 1, { "pa\"ss", "x\"\"y" }, false }, { 2, { "q\"", "r" }, false } } },
        { "a quote that does not close stays, and the separator after it",
          "\"a\" b,c\nd\n",
          u',',
          { { 1, { "a\" b,c" }, false }, { 2, { "d" } } } },
        // A quote that could have closed the field ends it at the line end:
        // the next record is not taken into the password.
        { "a stray quote, then the line end",
          "Mail,ann,\"pw\"x\nBank,bob,\"pw2\"\n",
          u',',
          { { 1, { "Mail", "ann", "pw\"x" }, false }, { 2, { "Bank", "bob", "pw2" } } } },
        { "a stray quote at the end of the text", "a,\"b\"c", u',', { { 1, { "a", "b\"c" }, false } } },
        // Still open over a line break, a field closes as it should, stray
        // quotes inside it included.
        { "open over lines, then closed",
          "a,\"one\n5\" disk\" \nb,c\n",
          u',',
          { { 1, { "a", "one\n5\" disk" }, false }, { 3, { "b", "c" } } } },
        // Open over a line break and then a stray quote before a line end:
        // the quotes do not pair up, and records are lines up to the stray
        // quote's line; from there a note over lines reads whole again.
        { "open over lines, then a stray quote",
          "a,\"one\ntwo\"x\nb,\"c\nd\"\n",
          u',',
          { { 1, { "a", "one" }, false }, { 2, { "two\"x" }, false }, { 3, { "b", "c\nd" } } } },
        { "a quote left open, then a note over lines",
          "A,a,\"open\r\nB,b,c\r\nC,c,\"one,\r\ntwo, three\"\r\nD,d,e\r\n",
          u',',
          { { 1, { "A", "a", "open" }, false },
            { 2, { "B", "b", "c" } },
            { 3, { "C", "c", "one,\ntwo, three" } },
            { 5, { "D", "d", "e" } } } },
        { "the stray quote opens the next record's note",
          "A,\"open\n\"one\ntwo\",x\n",
          u',',
          { { 1, { "A", "open" }, false }, { 2, { "one\ntwo", "x" } } } },
        { "two quotes left open, each costing its lines",
          "A,\"x\nB,\"y\nC,\"one\ntwo\"\n",
          u',',
          { { 1, { "A", "x" }, false }, { 2, { "B", "y" }, false }, { 3, { "C", "one\ntwo" } } } },
        // A field over lines that meets a quote where a field begins was
        // left open: the record it would take in is read on its own.
        { "a quote left open, then a line that quotes its last field",
          "Mail,ann,pw1,https://mail.example/,\"call the desk\nBank,bob,s3cret-B4nk,https://bank.example/,\"PIN "
          "1234\"\nShop,cy,pw3,https://shop.example/,\n",
          u',',
          { { 1, { "Mail", "ann", "pw1", "https://mail.example/", "call the desk" }, false },
            { 2, { "Bank", "bob", "s3cret-B4nk", "https://bank.example/", "PIN 1234" } },
            { 3, { "Shop", "cy", "pw3", "https://shop.example/", "" } } } },
        { "the smallest", "a,\"x\nb,\"y\"", u',', { { 1, { "a", "x" }, false }, { 2, { "b", "y" } } } },
        { "at a line's start, after blanks, with CR line ends",
          "a;\"x\r  \"y\";z\rb; \"w\r\t\"v\"\r",
          u';',
          { { 1, { "a", "x" }, false }, { 2, { "y", "z" } }, { 3, { "b", " \"w" }, false }, { 4, { "v" } } } },
        // A doubled quote where a field begins is a quote the note holds,
        // or the opening quote of a field that begins with one; a quote
        // after the separator that closes the field may open a field that
        // begins with the separator or a line break. Read as written, and
        // named; a note that ends with a line break is not.
        { "a note over lines that holds ,\" and a line that begins with \"",
          "n,\"one\r\n,\"\"two\"\"\r\n\"\"three\"\"\",x\r\n",
          u',',
          { { 1, { "n", "one\n,\"two\"\n\"three\"", "x" }, false } } },
        { "a note over lines that ends with the separator",
          "n,\"one\ntwo,\"\nm,\"three\n\"\n",
          u',',
          { { 1, { "n", "one\ntwo," }, false }, { 3, { "m", "three\n" } } } },
        { "a note whose lines begin with blanks and quotes that open nothing",
          "n,\"one\n \"\"two\"\"\n \"\"\",x\n",
          u',',
          { { 1, { "n", "one\n \"two\"\n \"", "x" } } } },
    };
    expectQuotedRecords(cases);
}

TEST(ImportText, AQuoteThatNeverClosesCostsOnePassOverTheText)
{
    // Ten thousand lines, each opening a quote that nothing closes: read in
    // one pass (a rescan per line would take seconds), one record a line.
    QString text;
    for (int i = 0; i < 10000; ++i)
        text += QStringLiteral("n%1,\"unclosed %1 ").arg(i) + QString(200, u'x') + u'\n';
    transfer::QuotedRecordCursor cursor(text, u',');
    QStringList fields;
    long records = 0;
    while (cursor.next(fields)) {
        ++records;
        ASSERT_EQ(fields.size(), 2);
    }
    EXPECT_EQ(records, 10000);
    EXPECT_EQ(cursor.lineNumber(), 10000);
}

TEST(ImportText, NotesCodesAndLineEndsBecomeHeldLineBreaks)
{
    const struct {
        QString field;
        QString notes;
    } cases[] = {
        { "one<#13><#10>two", "one\ttwo" },
        { "one<#10><#13>two", "one\t\ttwo" },
        { "a>b<#13>c", "ab\tc" },
        { "x\r\ny\rz\nw", "x\ty\tz\tw" },
        { QString(5001, u'n'), QString(5000, u'n') },
        // The cut counts a code as the line break it stands for.
        { QString(4998, u'n') + "<#13>ab", QString(4998, u'n') + "\ta" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(transfer::convertNotesField(c.field), c.notes) << c.field.left(40).toStdString();
}

TEST(ImportText, NotesCodesPairWithWrittenBreaksOnlyWhenTheyTouch)
{
    // A CR and the LF right after it, each written or coded, are one break;
    // a ">" between them goes only after the pairs are taken, so it keeps
    // them two. A code cut short or of another number stays text.
    const struct {
        QString field;
        QString notes;
    } cases[] = {
        { "a<#13>\nb", "a\tb" },
        { "a\r<#10>b", "a\tb" },
        { "a\r>\nb", "a\t\tb" },
        { "a<#13>><#10>b", "a\t\tb" },
        { "\r\r\n\n", "\t\t\t" },
        { "<#1<#13>0>", "<#1\t0" },
        { "<#12> <#13", "<#12 <#13" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(transfer::convertNotesField(c.field), c.notes) << c.field.toStdString();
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
        // A current browser's export: entities in the addresses, rules, an ftp
        // link, icon data.
        { "text_formats/bookmarks_chrome.html",
          4,
          { { "Search & find", "https://host.example/search?q=a&b=c", "Bookmarks/Bookmarks bar" },
            { "Tom's wiki", "https://wiki.example/index.php?title=Main&action=edit&lang=en",
              "Bookmarks/Bookmarks bar" },
            { "Cr\u00eapes \"menu\"", "https://menu.example/?item=cr%C3%AApe&q=\"x\"",
              "Bookmarks bar/Caf\u00e9 & Bar" },
            { "Plain", "http://plain.example/a&b", "Bookmarks/" } } },
        // Lower-case tags, a list opened before any heading, the first link of
        // a line only, an ftp link.
        { "text_formats/bookmarks_lowercase.html",
          2,
          { { "First", "http://one.example/", "" }, { "Inner", "http://inner.example/", "Outer/" } } },
    };
    for (const auto& c : cases) {
        const transfer::BookmarkReadResult read = transfer::readWebBookmarks(
            transfer::decodeImportText(fixtureBytes(c.file), transfer::TextCharset::MacRoman).text);
        EXPECT_EQ(read.RecordsCheckedCount, c.linkLines) << c.file;
        EXPECT_EQ(linksOf(read), c.links) << c.file;
    }
}

TEST(BookmarkFiles, URLManagerProFoldersTakeTwoLevelsAndEveryLineCounts)
{
    const transfer::BookmarkReadResult read = transfer::readURLManagerPro(
        transfer::decodeImportText(fixtureBytes("text_formats/url_manager_pro.txt"), transfer::TextCharset::MacRoman)
            .text);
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
