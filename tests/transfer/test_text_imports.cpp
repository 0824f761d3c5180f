// The text exports and imports through their entry points, with real files
// and the window as a fake host: a round trip for every format that has a
// writer and a reader, one table per importer (header and title rows, field
// counts and the stop rule, cuts and length limits, numbered names, the
// conversions, the merge), the bookmark imports, and bad input that leaves
// the service table as it was.
#include "text_transfer_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <functional>

#include "framework/files/file_types.h"
#include "framework/system/file_chooser.h"
#include "framework/text/encoding.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "framework/time/clock.h"
#include "fuzz/loose_csv.h"
#include "mainwindow/document_file_types.h"
#include "store/category_helpers.h"
#include "store/data_size.h"
#include "store/service_table.h"
#include "store/store_state.h"
#include "support/fakes_core.h"
#include "transfer/data_export.h"
#include "transfer/text_formats.h"
#include "transfer/transfer_state.h"

using namespace transfertest;
using transfer::FieldRow;

namespace {

const QString kNoChange = "No services have been added or updated - data already synchronized.";
const QString kNoBookmark = "No services have been added - data already synchronized.";
// The first of the notes on what an import left of its file.
const QString kPart = "Part of the file was not imported:";

using Import = std::function<void(transfer::TextTransferHost&)>;

class TextImport : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        testenv::fakeMessageBox().shown.clear();
    }

    // Writes `bytes` to a file of the temporary folder, has the chooser pick
    // it and runs `import`.
    void importBytes(const QByteArray& bytes, const Import& import)
    {
        const fw::FolderItem file = item(QStringLiteral("import %1.txt").arg(++files_));
        QFile out(file.absolutePath());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        testenv::fakeFileChooser().answer(file.absolutePath());
        import(host);
    }
    void importText(const QString& text, const Import& import) { importBytes(fw::utf8Bytes(text), import); }

    // Exports through the entry point into a file of the folder; its bytes.
    QByteArray exportBytes(const Import& exporter)
    {
        const fw::FolderItem file = item(QStringLiteral("export %1").arg(++files_));
        testenv::fakeFileChooser().answer(file.absolutePath());
        exporter(host);
        return file.readAll();
    }

    static QStringList messages() { return testenv::fakeMessageBox().texts(); }
    static QStringList changeLines()
    {
        QStringList out;
        for (const QString& line : transfer::state().ServiceChangeArray)
            out.append(line);
        return out;
    }
    static QStringList names()
    {
        QStringList out;
        for (const store::ServiceRecordClass& r : store::state().Services)
            out.append(r.ServiceName);
        return out;
    }
    static const store::ServiceRecordClass& last()
    {
        return store::state().Services.at(store::state().Services.count() - 1);
    }
    static void freshAccount()
    {
        store::state().Services.clear();
        store::state().CategoryNameArray.clear();
        store::initReservedCategoryNames();
    }

    FakeTransferHost host;
    int files_ = 0;
};

QList<FieldRow> nameUserPassword()
{
    return { requiredRow("Name"), requiredRow("Username"), requiredRow("Password") };
}

// ---- Round trips ----

TEST_F(TextImport, OwnTabTextRoundTripKeepsEveryFieldAndReimportChangesNothing)
{
    holdGoldenTable();
    const QByteArray file = exportBytes(transfer::exportAsQNText);
    // Services in export order, as the file holds them.
    std::vector<store::ServiceRecordClass> exported;
    for (const store::ServiceRecordClass* s :
         transfer::exportOrder(store::state().Services, store::state().CategoryNameArray))
        exported.push_back(*s);

    freshAccount();
    importBytes(file, transfer::importAsQNText);
    // The nameless service is counted but not kept; the rest come back whole
    // but for the blank in place of the user name's TAB and the name's
    // control character, and the service without an update time, which
    // is stamped with the import's (a stamp the next load keeps).
    ASSERT_EQ(store::state().Services.count(), 6);
    long row = 0;
    for (store::ServiceRecordClass want : exported) {
        if (want.ServiceName.isEmpty())
            continue;
        want.ServiceName = store::stripControlCharacters(want.ServiceName);
        want.ServiceUsername.replace(QChar(9), u' ');
        const store::ServiceRecordClass& got = store::state().Services.at(row++);
        if (want.ServiceUpdateTime.isEmpty()) {
            EXPECT_GT(fw::val(got.ServiceUpdateTime), 3000000000.0);
            want.ServiceUpdateTime = got.ServiceUpdateTime;
        }
        EXPECT_EQ(got, want);
    }
    EXPECT_EQ(host.importCounts.NewCount, 6);

    const QString before = dataText();
    importBytes(file, transfer::importAsQNText);
    EXPECT_EQ(dataText(), before);
    // The nameless service's line is named.
    EXPECT_EQ(messages().last(), kNoChange + CR + CR + "7 records checked." + CR + CR + kPart + CR
                                     + "Line 6 was not imported: a service needs a name.");
}

TEST_F(TextImport, PasswordWalletRoundTripKeepsItsSixFields)
{
    holdGoldenTable();
    const QByteArray file = exportBytes(transfer::exportAsPWText);
    EXPECT_TRUE(file.contains("line1\xC2\xACline2"));
    freshAccount();
    importBytes(file, transfer::importAsPWText);
    ASSERT_EQ(store::state().Services.count(), 7);
    const store::ServiceRecordClass& bank = store::state().Services.at(4);
    EXPECT_EQ(bank.ServiceName, "Bank");
    EXPECT_EQ(bank.ServiceWebAddress, "https://bank.example");
    EXPECT_EQ(bank.ServiceUsername, "alice");
    EXPECT_EQ(bank.ServicePassword, "pw1");
    EXPECT_EQ(bank.ServiceNotes, "line1\tline2");
    EXPECT_EQ(bank.ServiceCategory, "Finance");
    EXPECT_EQ(store::state().Services.at(5).ServiceNotes, "pin\t");
    // The nameless service gets the default name.
    EXPECT_EQ(store::state().Services.at(3).ServiceName, "Service Name ");
}

TEST_F(TextImport, CustomTextRoundTripWithTabSeparator)
{
    holdGoldenTable();
    host.rows = { requiredRow("Name"),
                  requiredRow("Username"),
                  requiredRow("Password"),
                  optionalRow("Web Address", true),
                  optionalRow("Category", true),
                  optionalRow("Type", true),
                  optionalRow("Last Modified", false),
                  optionalRow("Notes", false) };
    const QByteArray file = exportBytes(transfer::exportAsCustomText);
    const auto exported = transfer::exportOrder(store::state().Services, store::state().CategoryNameArray);
    std::vector<store::ServiceRecordClass> want;
    for (const auto* s : exported)
        want.push_back(*s);

    freshAccount();
    host.separator = "<tab>";
    importBytes(file, [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); });
    ASSERT_EQ(store::state().Services.count(), long(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        const store::ServiceRecordClass& got = store::state().Services.at(long(i));
        EXPECT_EQ(got.ServiceName, want[i].ServiceName.isEmpty() ? "Service Name " : want[i].ServiceName);
        EXPECT_EQ(got.ServiceUsername, QString(want[i].ServiceUsername).replace(QChar(9), u' '));
        EXPECT_EQ(got.ServicePassword, want[i].ServicePassword);
        EXPECT_EQ(got.ServiceWebAddress, want[i].ServiceWebAddress);
        EXPECT_EQ(got.ServiceCategory, want[i].ServiceCategory);
        EXPECT_EQ(got.ServiceType, want[i].ServiceType);
    }
}

// Every writer that has a reader, over services whose values are hard to
// carry: notes with line breaks (one at the end too), "<", quotes and
// letters outside ASCII, quotes and separators in the other values.
TEST_F(TextImport, EveryWriterWithAReaderReadsItsOwnFileBackWhole)
{
    using testenv::serviceRecord;
    const QString up = "Username/Password";
    const std::vector<store::ServiceRecordClass> services {
        serviceRecord("Caf\u00e9 Ol\u00e9", up, "m\u00fcller", "p\u00e4ss\u20ac", "Line one\tline two", "Work", "",
                      "https://caf\u00e9.example/?a=1&b=2", "3800000001", 0, ""),
        serviceRecord("Quotes \"and\" commas, too", up, "o'brien", "pa\"ss;w,rd\"", "He said \"hi\"\tthen left\t",
                      "Work", "", "https://q.example/", "3800000002", 0, ""),
        serviceRecord("Less", "Account No/PIN", "1 < 2", "<#13>", "a < b\t\tafter an empty line\t\u2713 done", "Bank",
                      "", "", "3800000003", 0, ""),
    };
    const struct {
        const char* label;
        Import exporter;
        Import importer;
        // The format carries the category and the title pair.
        bool full;
    } formats[] = {
        { "own tab-text", transfer::exportAsQNText, transfer::importAsQNText, true },
        { "PasswordWallet", transfer::exportAsPWText, transfer::importAsPWText, false },
        { "custom", transfer::exportAsCustomText,
          [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); }, true },
    };
    host.rows = { requiredRow("Name"),           requiredRow("Username"),
                  requiredRow("Password"),       optionalRow("Web Address", true),
                  optionalRow("Category", true), optionalRow("Type", true),
                  optionalRow("Notes", true) };
    host.separator = "<tab>";
    for (const auto& f : formats) {
        freshAccount();
        for (const char* c : { "Work", "Bank" })
            store::state().CategoryNameArray.append(c);
        for (const store::ServiceRecordClass& r : services)
            store::state().Services.append(r);
        const QByteArray file = exportBytes(f.exporter);
        freshAccount();
        importBytes(file, f.importer);
        ASSERT_EQ(store::state().Services.count(), long(services.size())) << f.label;
        for (size_t i = 0; i < services.size(); ++i) {
            const store::ServiceRecordClass& want = services[i];
            const store::ServiceRecordClass& got = store::state().Services.at(long(i));
            EXPECT_EQ(QStringList({ got.ServiceName, got.ServiceUsername, got.ServicePassword, got.ServiceWebAddress,
                                    got.ServiceNotes }),
                      QStringList({ want.ServiceName, want.ServiceUsername, want.ServicePassword,
                                    want.ServiceWebAddress, want.ServiceNotes }))
                << f.label;
            EXPECT_EQ(got.ServiceCategory, want.ServiceCategory) << f.label;
            EXPECT_EQ(got.ServiceType, f.full ? want.ServiceType : up) << f.label;
        }
        EXPECT_TRUE(messages().isEmpty()) << f.label;
    }
}

// ---- Own tab-text ----

QString qnFile(const QStringList& records)
{
    return "QN data 12-14-24" + CR + CR + records.join(CR) + CR;
}

// Eleven fields: category, name, user, password, type, web, time, notes,
// subcategory, use count, last use.
QString qnRecord(const QString& name, const QString& time)
{
    return "Web\t" + name + "\tann\tpw\tUsername/Password\thttp://m.example\t" + time + "\tnote\t\t0\t";
}

TEST_F(TextImport, OwnTabTextHeaderIsTestedOnItsFirstSevenCharactersAndAnEmptySecondLine)
{
    const struct {
        QString text;
        bool accepted;
    } cases[] = {
        { "QN data 1-2-03\r\r", true },
        { "qn DATA whatever\n\n", true },
        { "QN data\r\n\r\n", true },
        { "QNdata 1-2-03\r\r", false },
        { "\r\r", false },
        { "QN data 1-2-03\rnot empty\r", false },
        { "", false },
    };
    for (const auto& c : cases) {
        host.importCounts = { 7, 7, 7 };
        host.hidden = 0;
        testenv::fakeMessageBox().shown.clear();
        importText(c.text, transfer::importAsQNText);
        EXPECT_EQ(host.hidden, c.accepted ? 1 : 0) << c.text.toStdString();
        EXPECT_EQ(messages().value(0), c.accepted ? kNoChange + CR + CR + "0 records checked."
                                                  : "The file is not a Quendrel service data file.")
            << c.text.toStdString();
        EXPECT_EQ(host.importCounts.NewCount, c.accepted ? 0 : 7);
    }
}

TEST_F(TextImport, OwnTabTextMergesByNameComparingSignedTimesInFileOrder)
{
    store::ServiceTable& t = store::state().Services;
    t.append(service("Bank", "1000", "Web"));
    t.append(service("Older", "1000", "Web"));
    t.append(service("Equal", "1000", "Web"));
    t.append(service("Gone", "-5", "Deleted"));
    importText(qnFile({ qnRecord("BANK", "2000"), qnRecord("Older", "500"), qnRecord("Equal", "1000"),
                        qnRecord("Gone", "0"), qnRecord("Twice", "10"), qnRecord("twice", "20"),
                        qnRecord("twice", "15") }),
               transfer::importAsQNText);
    EXPECT_EQ(tableRows(), (QStringList { "BANK 2000", "Older 1000", "Equal 1000", "Gone 0", "twice 20" }));
    EXPECT_EQ(t.at(3).ServiceCategory, "Web");
    EXPECT_EQ(t.at(3).ServiceUsername, "ann");
    EXPECT_EQ(host.importCounts.RecordsCheckedCount, 7);
    EXPECT_EQ(host.importCounts.NewCount, 1);
    EXPECT_EQ(host.importCounts.UpdatedCount, 3);
    const QStringList lines = changeLines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("Service updated: Web / BANK ("));
    EXPECT_TRUE(lines[2].startsWith("Service added: Web / Twice ("));
    EXPECT_TRUE(lines[3].startsWith("Service updated: Web / twice ("));
    EXPECT_EQ(logLines().value(1).section(" completed", 0, 0), "'Quendrel (tab-text)' import");
    EXPECT_TRUE(store::state().ServiceDataChanged);
}

TEST_F(TextImport, OwnTabTextFieldRules)
{
    const QString name70 = QString(70, u'n');
    const struct {
        QString record;
        store::ServiceRecordClass want;
    } cases[] = {
        // The older eight-field form: no subcategory, use count 0, no last use.
        { "Web\tMail\tann\tpw\tUsername/Password\thttp://m.example\t3900000000\tline1>line2",
          testenv::serviceRecord("Mail", "Username/Password", "ann", "pw", "line1\tline2", "Web", "",
                                 "http://m.example", "3900000000", 0, "") },
        // Empty credentials take the placeholders; bad titles, a fractional use
        // count and a lettered last use are mended; the name is cut to 60.
        { "Web\t" + name70 + "\t\t\tFoo/Bar\t\t3900000000\t\tWork/Mail\t5.7\t39x",
          testenv::serviceRecord(name70.left(60), "Username/Password", "NoUsername", "NoPassword", "", "Web",
                                 "Work/Mail", "", "3900000000", 5, "") },
        { "A category name longer than thirty\tCat\tu\tp\tAccount No/PIN\tw\t3900000000\tn\ts\t2\t3900000001",
          testenv::serviceRecord("Cat", "Account No/PIN", "u", "p", "n", "A category name longer than th", "s", "w",
                                 "3900000000", 2, "3900000001") },
    };
    for (const auto& c : cases) {
        freshAccount();
        importText(qnFile({ c.record }), transfer::importAsQNText);
        ASSERT_EQ(store::state().Services.count(), 1) << c.record.toStdString();
        EXPECT_EQ(last(), c.want);
    }
    EXPECT_GE(fw::text::indexOf(store::state().CategoryNameArray, u"A category name longer than th"), 0);

    // A time that is not all digits, the negative one of a deletion mark too,
    // becomes the time of the import: the record comes back live.
    freshAccount();
    importText(qnFile({ qnRecord("Gone", "-3800000200") }), transfer::importAsQNText);
    EXPECT_GT(fw::val(last().ServiceUpdateTime), 0);
}

TEST_F(TextImport, OwnTabTextStopsAtAWrongLineOnlyBeforeTheThirdRecord)
{
    const QString nine = "a\tb\tc\td\te\tf\tg\th\ti";
    const QString old1 = qnRecord("One", "1"), old2 = qnRecord("Two", "1"), old3 = qnRecord("Three", "1");
    const QString stop = "Reading stopped at line 4: 8 or 11 fields expected, but 9 fields found. That line and the "
                         "rest of the file were not imported.";
    const QString skipped = " not imported: 8 or 11 fields expected, but another number of fields found.";
    const struct {
        QStringList lines;
        QStringList rows;
        QString message;
        // The notes below the report's counts (the file's header is lines
        // 1 and 2).
        QStringList notes;
    } cases[] = {
        // Nothing new: the message names 8 and the last line's count, then
        // where the reading stopped or which lines it passed over.
        { { old1, nine, qnRecord("Four", "9") },
          {},
          "Error in Quendrel data file." + CR + CR + "8 or 11 fields expected, but 9 fields found." + CR + CR + kPart
              + CR + stop,
          {} },
        { { old1, old2, old3, nine, old1, "x\ty" },
          {},
          "Error in Quendrel data file." + CR + CR + "8 or 11 fields expected, but 2 fields found." + CR + CR + kPart
              + CR + "Lines 6 and 8 were" + skipped,
          {} },
        { { old1, old2, old3, nine, qnRecord("Four", "9"), "" }, { "Four 9" }, {}, { kPart, "Line 6 was" + skipped } },
        { { qnRecord("New", "9"), nine, qnRecord("Five", "9") }, { "New 9" }, {}, { kPart, stop } },
    };
    for (const auto& c : cases) {
        store::state().Services.clear();
        for (const char* n : { "One", "Two", "Three" })
            store::state().Services.append(service(n, "1", "Web"));
        testenv::fakeMessageBox().shown.clear();
        transfer::state().MessageWindowText.clear();
        importText(qnFile(c.lines), transfer::importAsQNText);
        QStringList added = tableRows().mid(3);
        EXPECT_EQ(added, c.rows) << c.lines.join('|').toStdString();
        EXPECT_EQ(messages().value(0).toStdString(), c.message.toStdString()) << c.lines.join('|').toStdString();
        const QString shown = transfer::state().MessageWindowText;
        EXPECT_EQ(shown.section(CR + CR, 2).split(CR, Qt::SkipEmptyParts), c.notes) << shown.toStdString();
    }
}

TEST_F(TextImport, OwnTabTextSavesTheDataFileAfterTheImport)
{
    store::state().PrefsFile = item("Prefs.txt");
    store::state().ServiceDataChanged = false;
    importText(qnFile({ qnRecord("Mail", "3900000000") }), transfer::importAsQNText);
    EXPECT_TRUE(store::state().PrefsFile.exists());
}

// ---- PasswordWallet ----

TEST_F(TextImport, PasswordWalletAddsEveryEntryUnderAFreeNameWithItsCuts)
{
    const QString name70 = QString(70, u'x');
    store::state().Services.append(service("Mail", "1"));
    store::state().Services.append(service(name70.left(60), "1"));
    const QString user150 = QString(150, u'u');
    const QString file = "Mail\thttp://m\tann\tpw\tone\u00ACtwo\u00ACthree\tWeb" + CR + "\n" + name70 + "\t\t" + user150
                         + "\t\t\t" + CR + "\t\t\t\t\t" + CR;
    importText(file, transfer::importAsPWText);
    importText("Mail\tw\tu\tp\tn\tWeb" + CR, transfer::importAsPWText);
    EXPECT_EQ(names(),
              (QStringList { "Mail", name70.left(60), "Mail0", name70.left(60) + "0", "Service Name ", "Mail1" }));
    const store::ServiceTable& t = store::state().Services;
    EXPECT_EQ(t.at(2).ServiceNotes, "one\ttwo\tthree");
    EXPECT_EQ(t.at(2).ServiceCategory, "Web");
    EXPECT_EQ(t.at(3).ServiceUsername, user150.left(100));
    EXPECT_EQ(t.at(3).ServicePassword, "Password");
    EXPECT_EQ(t.at(4).ServiceUsername, "Username");
    EXPECT_EQ(t.at(4).ServiceCategory, "Unsorted");
    EXPECT_EQ(t.at(2).ServiceUpdateTime, t.at(4).ServiceUpdateTime);
    EXPECT_EQ(t.at(2).ServiceLastUseTime, t.at(2).ServiceUpdateTime);
    EXPECT_EQ(t.at(2).ServiceType, "Username/Password");
    EXPECT_EQ(host.importCounts.RecordsCheckedCount, 1);
    EXPECT_EQ(host.importCounts.NewCount, 1);
}

TEST_F(TextImport, PasswordWalletMarkOfOldMacFilesIsALineBreakToo)
{
    importBytes("Mail\tw\tu\tp\tone\xC2two\tWeb\r", transfer::importAsPWText);
    EXPECT_EQ(last().ServiceNotes, "one\ttwo");
}

// The field-count rule of the importers that stop at the first wrong line.
struct StopCase {
    const char* label;
    Import import;
    QString goodLine;
    QString badLine;
    QString head;
    QString counts;
    bool hiddenOnError;
    // The field counts the format takes, as the change report names them.
    QString taken;
    // The title row the titled text begins with.
    QString titleRow = {};
};

class StopRule : public TextImport, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopRule, AWrongFirstLineIsAnErrorAndAfterAGoodOneEndsTheReadingQuietly)
{
    const StopCase& c = GetParam();
    host.rows = nameUserPassword();
    importText(c.titleRow + c.badLine + CR + c.goodLine + CR, c.import);
    EXPECT_TRUE(store::state().Services.isEmpty());
    const QString first = QString("Reading stopped at line %1: ").arg(c.titleRow.isEmpty() ? 1 : 2) + c.taken
                          + " fields expected, but " + c.counts.section(", but ", 1)
                          + " That line and the rest of the file were not imported.";
    EXPECT_EQ(messages(), QStringList { c.head + CR + CR + c.counts + CR + CR + kPart + CR + first });
    EXPECT_EQ(host.hidden, c.hiddenOnError ? 1 : 0);

    testenv::fakeMessageBox().shown.clear();
    importText(c.titleRow + c.goodLine + CR + CR + c.goodLine + CR + c.badLine + CR + c.goodLine + CR, c.import);
    EXPECT_EQ(store::state().Services.count(), 2);
    EXPECT_EQ(host.importCounts.RecordsCheckedCount, 2);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(testenv::fakeImportWindows()->reports.size(), 1);
    // The report says where the reading stopped and that the rest was not
    // taken in.
    const QString stop = QString("Reading stopped at line %1: ").arg(c.titleRow.isEmpty() ? 4 : 5) + c.taken
                         + " fields expected, but " + c.counts.section(", but ", 1)
                         + " That line and the rest of the file were not imported.";
    EXPECT_EQ(changeLines().size(), 2);
    EXPECT_TRUE(transfer::state().MessageWindowText.endsWith("Services updated: 0" + CR + CR + kPart + CR + stop + CR))
        << transfer::state().MessageWindowText.toStdString();
    const QStringList log = logLines();
    ASSERT_GE(log.size(), 4);
    EXPECT_TRUE(log[1].contains(" completed at ")) << log[1].toStdString();
    EXPECT_EQ(log.mid(2, 2), (QStringList { kPart, stop }));
}

INSTANTIATE_TEST_SUITE_P(
    Importers, StopRule,
    ::testing::Values(
        StopCase { "PasswordWallet", transfer::importAsPWText, "n\tw\tu\tp\tno\tc", "n\tw\tu\tp\tc",
                   "Error in PasswordWallet data file.", "6 fields expected, but 5 fields found.", true, "6" },
        StopCase { "WebConfidential", transfer::importAsWCText, "x\tn\tw\tu\tp", "x\tn\tw\tu\tp\tno\tmore",
                   "Error in Web Confidential data file.", "5 or 6 fields expected, but 7 fields found.", true,
                   "5 or 6" },
        StopCase { "Custom", [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); },
                   "\"n\";\"u\";\"p\"", "\"n\";\"u\"", "Error in import data file.",
                   "3 fields expected, but 2 fields found.", false, "3" },
        StopCase { "Titled", transfer::importAsTitledCustomText, "n;u;p", "n;u", "Error in import data file.",
                   "3 fields expected, but 2 fields found.", false, "3", "Name;Username;Password\r" }),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.label); });

// ---- Custom text and Password Depot ----

TEST_F(TextImport, CustomTextTakesTheIncludedRowsInListOrder)
{
    const QString user100 = QString(100, u'u');
    const QString user101 = QString(101, u'u');
    const QString importTime = "{import}";
    const struct {
        const char* label;
        QString separator;
        QList<FieldRow> rows;
        QString line;
        // name|user|password|web|category|type|notes|update time ({import}: the import's)
        QString want;
    } cases[] = {
        { "quoted ; with trailing ;", ";", nameUserPassword(), "\"Mail\";\"ann\";\"pw\";",
          "Mail|ann|pw||Unsorted|Username/Password||{import}" },
        { "separator and quotes inside quoted fields", ";", nameUserPassword(), "\"M;ail\";\"a\"\"nn\";\"\"",
          "M;ail|a\"nn|NoPassword||Unsorted|Username/Password||{import}" },
        { "comma", ",", nameUserPassword(), "Mail,\"ann, jr\",pw",
          "Mail|ann, jr|pw||Unsorted|Username/Password||{import}" },
        { "bar reads quoted fields too", "|", nameUserPassword(), "\"Mail\"|\"a|nn\"|pw",
          "Mail|a|nn|pw||Unsorted|Username/Password||{import}" },
        { "tab keeps quotes and ;", "<tab>", nameUserPassword(), "\"Mail\"\tann;\tpw;",
          "\"Mail\"|ann;|pw;||Unsorted|Username/Password||{import}" },
        { "reordered rows, blank, digits time, notes pieces",
          ";",
          { optionalRow("Category", true), requiredRow("Name"), optionalRow("Blank", true), requiredRow("Username"),
            requiredRow("Password"), optionalRow("Type", true), optionalRow("Last Modified", true),
            optionalRow("Add To Notes", true), optionalRow("Add To Notes", true), optionalRow("Add To Notes", true),
            optionalRow("Web Address", false) },
          "Work;Mail;skipped;ann;pw;Account No/PIN;3900000000;one<#13><#10>two;;a>b",
          "Mail|ann|pw||Work|Account No/PIN|one\ttwo\t\tab|3900000000" },
        { "weekday date and empty first notes piece",
          ";",
          { requiredRow("Name"), requiredRow("Username"), requiredRow("Password"), optionalRow("Last Modified", true),
            optionalRow("Add To Notes", true), optionalRow("Add To Notes", true), optionalRow("Type", true) },
          "Mail;ann;pw;Friday, 01 Jan 1904 00:00:00 GMT;;text;Foo/Bar",
          "Mail|ann|pw||Unsorted|Username/Password|text|{import}" },
        { "user name of exactly 100", ";", nameUserPassword(), "Mail;" + user100 + ";pw",
          "Mail|" + user100 + "|pw||Unsorted|Username/Password||{import}" },
    };
    for (const auto& c : cases) {
        freshAccount();
        host.separator = c.separator;
        host.rows = c.rows;
        importText(c.line + CR, [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); });
        ASSERT_EQ(store::state().Services.count(), 1) << c.label;
        const store::ServiceRecordClass& r = last();
        const QString time = r.ServiceUpdateTime == r.ServiceLastUseTime ? importTime : r.ServiceUpdateTime;
        EXPECT_EQ(QStringList({ r.ServiceName, r.ServiceUsername, r.ServicePassword, r.ServiceWebAddress,
                                r.ServiceCategory, r.ServiceType, r.ServiceNotes, time })
                      .join('|'),
                  c.want)
            << c.label;
        EXPECT_EQ(r.ServiceSubCategory, "");
        EXPECT_EQ(r.ServiceUseCount, 0);
    }

    // One character past a limit skips the record; it still counts, and its
    // new category stays listed.
    freshAccount();
    host.separator = ";";
    host.rows = { requiredRow("Name"), requiredRow("Username"), requiredRow("Password"),
                  optionalRow("Category", true) };
    importText("Mail;" + user101 + ";pw;Fresh" + CR,
               [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); });
    EXPECT_TRUE(store::state().Services.isEmpty());
    EXPECT_EQ(host.importCounts.RecordsCheckedCount, 1);
    EXPECT_GE(fw::text::indexOf(store::state().CategoryNameArray, u"Fresh"), 0);
    EXPECT_EQ(messages().last(), kNoChange + CR + CR + "1 records checked." + CR + CR + kPart + CR
                                     + "Line 1 was not imported: a user name longer than 100 characters, a password "
                                       "longer than 1000 or a web address longer than 500.");
}

QList<FieldRow> passwordDepotRows()
{
    QList<FieldRow> rows;
    for (const char* r :
         { "Name", "Blank", "Password", "Blank", "Blank", "Username", "Web Address", "Notes", "Category" })
        rows.append(requiredRow(r));
    return rows;
}

TEST_F(TextImport, PasswordDepotFillsAMissingLastFieldAndReadsQuotedFields)
{
    host.rows = passwordDepotRows();
    host.separator = ";";
    importText("\"Mail\";\"x\";\"p;w\";\"\";\"\";\"ann\";\"http://m.example\";\"a<#13><#10>b\";\"Web\";" + CR
                   + "\"Shop\";\"x\";\"pw\";\"\";\"\";\"bob\";\"http://s.example\";\"\"" + CR
                   + "\"Short\";\"x\";\"pw\";\"\";\"\";\"bob\";\"w\"" + CR,
               [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, true); });
    ASSERT_EQ(names(), (QStringList { "Mail", "Shop" }));
    EXPECT_EQ(store::state().Services.at(0),
              testenv::serviceRecord("Mail", "Username/Password", "ann", "p;w", "a\tb", "Web", "", "http://m.example",
                                     last().ServiceUpdateTime, 0, last().ServiceUpdateTime));
    EXPECT_EQ(last().ServiceCategory, "Unsorted");
    EXPECT_EQ(logLines().value(1).section(" completed", 0, 0), "'Custom (csv, tab-text)' import");
}

// A password manager's CSV export as it is written today: CR LF line ends,
// quoted commas, doubled quotes, empty quoted fields, a note over two lines
// (CR LF inside the quotes, and LF in another), letters outside ASCII; the
// same file in Windows-1252; read as the custom text (its header line is a
// record, as every line is) and, with a title row in place of the header,
// as the titled text.
TEST_F(TextImport, AManagersPasswordCsvLandsWholeInEitherCharacterSet)
{
    const QString u = "NoUsername", p = "NoPassword";
    // name|web address|user name|password|notes
    const QStringList services {
        "\u00c4rztekammer Portal|https://portal.example.de/login|m\u00fcller|p\"ass,word|",
        "Smith, Jones & Co|https://sj.example/|s.jones|Sj-88x21qp|Line one\tline two",
        "Fileshare|https://files.example/|fs.user|Fs,1209ab|",
        "Bank \u2014 Online|https://bank.example/|" + u + "|" + p + "|Card PIN: 1234",
        "Caf\u00e9 Ol\u00e9|https://mail.example/?a=1&b=2|ann@example.com|p\u00e4ss\u20ac|He said \"hi\"\tthen left",
    };
    const QString header = "name|url|username|password|note";
    const QByteArray titles = "Name,WebAddress,Username,Password,AddToNotes";
    const auto retitled = [&titles](const QByteArray& file) { return titles + file.mid(file.indexOf('\r')); };
    const Import custom = [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); };
    // The lines whose letters outside ASCII were read in that set are named.
    const QString windows =
        "The file is not UTF-8 text: it was read as Windows-1252. Lines 2, 6 and 7 hold characters outside ASCII.";
    const QByteArray utf8 = fixtureBytes("text_formats/passwords_manager.csv");
    const QByteArray cp1252 = fixtureBytes("text_formats/passwords_manager_cp1252.csv");
    const struct {
        const char* label;
        QByteArray file;
        Import import;
        QStringList services;
        // The note below the report's counts.
        QString charsetLine;
    } cases[] = {
        { "custom, UTF-8", utf8, custom, QStringList { header } + services, {} },
        { "custom, Windows-1252", cp1252, custom, QStringList { header } + services, windows },
        { "titled, UTF-8", retitled(utf8), transfer::importAsTitledCustomText, services, {} },
        { "titled, Windows-1252", retitled(cp1252), transfer::importAsTitledCustomText, services, windows },
    };
    host.separator = ",";
    host.rows = { requiredRow("Name"), optionalRow("Web Address", true), requiredRow("Username"),
                  requiredRow("Password"), optionalRow("Add To Notes", true) };
    for (const auto& c : cases) {
        freshAccount();
        testenv::fakeMessageBox().shown.clear();
        importBytes(c.file, c.import);
        QStringList got;
        for (const store::ServiceRecordClass& r : store::state().Services) {
            got.append(
                QStringList { r.ServiceName, r.ServiceWebAddress, r.ServiceUsername, r.ServicePassword, r.ServiceNotes }
                    .join('|'));
            EXPECT_EQ(r.ServiceCategory, "Unsorted") << c.label;
            EXPECT_EQ(r.ServiceType, "Username/Password") << c.label;
        }
        EXPECT_EQ(got, c.services) << c.label;
        EXPECT_EQ(host.importCounts.RecordsCheckedCount, c.services.size()) << c.label;
        EXPECT_EQ(host.importCounts.NewCount, c.services.size()) << c.label;
        EXPECT_TRUE(messages().isEmpty()) << c.label;
        QStringList lines = changeLines();
        EXPECT_EQ(lines.size(), c.services.size()) << c.label;
        for (qsizetype i = 0; i < c.services.size(); ++i) {
            EXPECT_TRUE(
                lines.value(i).startsWith("Service added: Unsorted / " + c.services[i].section('|', 0, 0) + " ("))
                << c.label << " " << lines.value(i).toStdString();
        }
        const QString shown = transfer::state().MessageWindowText;
        EXPECT_EQ(shown.section(CR + CR, 2), c.charsetLine.isEmpty() ? QString() : c.charsetLine + CR)
            << c.label << " " << shown.toStdString();
    }

    // Password Depot's export: a note over lines in its fixed field order.
    freshAccount();
    host.rows = passwordDepotRows();
    host.separator = ";";
    importText("\"Mail\";\"x\";\"pw\";\"\";\"\";\"ann\";\"http://m.example\";\"first\r\nsecond\";\"Web\";" + CR + "\n"
                   + "\"Shop\";\"x\";\"p\"\"w\";\"\";\"\";\"bob\";\"http://s.example\";\"one\rtwo\nthree\"" + CR + "\n",
               [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, true); });
    ASSERT_EQ(names(), (QStringList { "Mail", "Shop" }));
    EXPECT_EQ(store::state().Services.at(0).ServiceNotes, "first\tsecond");
    EXPECT_EQ(last().ServiceNotes, "one\ttwo\tthree");
    EXPECT_EQ(last().ServicePassword, "p\"w");
    EXPECT_EQ(last().ServiceCategory, "Unsorted");
}

// A line break inside quotes outside the notes is a blank; a quote that
// never closes takes its line alone, and the lines after it still come in.
TEST_F(TextImport, LineBreaksInQuotedFieldsOutsideTheNotesAndUnclosedQuotes)
{
    host.separator = ",";
    host.rows = nameUserPassword();
    importText("\"Two\r\nline name\",\"ann\nsmith\",pw" + CR + "Open,bob,\"p,w" + CR + "Last,cy,pw" + CR,
               [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); });
    EXPECT_EQ(names(), (QStringList { "Two line name", "Open", "Last" }));
    EXPECT_EQ(store::state().Services.at(0).ServiceUsername, "ann smith");
    EXPECT_EQ(store::state().Services.at(1).ServicePassword, "p,w");
    EXPECT_EQ(changeLines().size(), 3);
}

// Stamps and names that name nothing take what the importer gives a record
// that brings none: an own tab-text time that is empty or past the date's
// range, a custom "Last Modified" that is negative (a custom file carries no
// deletion marks) or past the range, a name of blanks only.
TEST_F(TextImport, StampsAndNamesThatNameNothingTakeTheImportsDefaults)
{
    const QString importTime = "{import}";
    const Import custom = [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); };
    const QList<FieldRow> customRows { requiredRow("Name"), requiredRow("Username"), requiredRow("Password"),
                                       optionalRow("Last Modified", true) };
    const struct {
        const char* label;
        Import import;
        QString file;
        // name|user name|password|update time
        QString want;
    } cases[] = {
        { "own tab-text, a stamp", transfer::importAsQNText, qnFile({ qnRecord("Mail", "3900000000") }),
          "Mail|ann|pw|3900000000" },
        { "own tab-text, no stamp", transfer::importAsQNText, qnFile({ qnRecord("Mail", "") }),
          "Mail|ann|pw|{import}" },
        { "own tab-text, twenty digits", transfer::importAsQNText, qnFile({ qnRecord("Mail", "39003800000000000001") }),
          "Mail|ann|pw|{import}" },
        { "custom, a stamp", custom, "Mail;ann;pw;3900000000" + CR, "Mail|ann|pw|3900000000" },
        { "custom, negative", custom, "Mail;ann;pw;-3900000000" + CR, "Mail|ann|pw|{import}" },
        { "custom, twenty digits", custom, "Mail;ann;pw;39003800000000000001" + CR, "Mail|ann|pw|{import}" },
        { "custom, blank name", custom, "   ;ann;pw;0" + CR, "Service Name |ann|pw|{import}" },
        { "PasswordWallet, blank name", transfer::importAsPWText, " \t\tann\tpw\t\tWeb" + CR,
          "Service Name |ann|pw|{import}" },
        { "Web Confidential, blank name", transfer::importAsWCText, "x\t  \t\tann\tpw" + CR,
          "Service Name |ann|pw|{import}" },
        { "titled, blank name", transfer::importAsTitledCustomText, "Name;Username;Password" + CR + "  ;ann;pw" + CR,
          "Service Name |ann|pw|{import}" },
    };
    host.separator = ";";
    host.rows = customRows;
    for (const auto& c : cases) {
        freshAccount();
        testenv::fakeMessageBox().shown.clear();
        importText(c.file, c.import);
        if (store::state().Services.count() != 1) {
            ADD_FAILURE() << c.label << ": " << store::state().Services.count() << " services";
            continue;
        }
        const store::ServiceRecordClass& r = last();
        const QString stamp = fw::format(std::floor(fw::now().totalSeconds()), u"#");
        EXPECT_EQ(QStringList({ r.ServiceName, r.ServiceUsername, r.ServicePassword,
                                r.ServiceUpdateTime == stamp ? importTime : r.ServiceUpdateTime })
                      .join('|'),
                  c.want)
            << c.label;
        EXPECT_EQ(host.importCounts.NewCount, 1) << c.label;
        // The change line names a moment.
        EXPECT_FALSE(changeLines().value(0).endsWith("(12:00am 1/1/04)")) << c.label;
    }
}

// ---- Web Confidential ----

TEST_F(TextImport, WebConfidentialCutsEveryFieldAndFilesUnderUnsorted)
{
    store::state().Services.append(service("Mail", "1"));
    const QString f[] = { QString(70, u'n'), QString(600, u'w'), QString(150, u'u'), QString(1200, u'p') };
    importText("ignored\t" + f[0] + "\t" + f[1] + "\t" + f[2] + "\t" + f[3] + "\tnotes" + CR + "x\tMail\t\t\t" + CR,
               transfer::importAsWCText);
    ASSERT_EQ(store::state().Services.count(), 3);
    const store::ServiceRecordClass& cut = store::state().Services.at(1);
    EXPECT_EQ(cut.ServiceName, f[0].left(60));
    EXPECT_EQ(cut.ServiceWebAddress, f[1].left(500));
    EXPECT_EQ(cut.ServiceUsername, f[2].left(100));
    EXPECT_EQ(cut.ServicePassword, f[3].left(1000));
    EXPECT_EQ(cut.ServiceNotes, "notes");
    EXPECT_EQ(cut.ServiceCategory, "Unsorted");
    EXPECT_EQ(last().ServiceName, "Mail0");
    EXPECT_EQ(last().ServiceUsername, "Username");
    EXPECT_EQ(last().ServicePassword, "Password");
    EXPECT_EQ(last().ServiceNotes, "");
}

// ---- Titled custom text ----

TEST_F(TextImport, TitledTextAcceptsItsTitlesInAnyCaseAndRefusesOthers)
{
    // The message names the first title that is not valid.
    // The message names the titles that are not valid, only when the line
    // is a title row: a data line's fields are a service's values.
    const QString head = "Error in import data file." + CR + CR;
    const auto invalid = [&head](const QStringList& lines) {
        return head
               + "An invalid title was used - only 'Name', 'Username', 'Password', 'WebAddress', 'Category', "
                 "'AddToNotes' and 'Ignore' are valid."
               + CR + CR + lines.join(CR);
    };
    const auto notValid = [](const QString& title) { return "The title \"" + title + "\" is not valid."; };
    const auto repeated = [&head](const QString& title) {
        return head + "Only the 'AddToNotes' and 'Ignore' column titles can be used more than once." + CR + CR
               + "The title \"" + title + "\" is used more than once.";
    };
    const QString noTitles = head
                             + "The first line of the file is not a row of column titles. A titled file begins with "
                               "one: only 'Name', 'Username', 'Password', 'WebAddress', 'Category', 'AddToNotes' and "
                               "'Ignore' are valid.";
    const struct {
        QString titles;
        QString message; // empty: accepted
    } cases[] = {
        { "name;USERNAME;Password;webaddress;Category;Type;AddToNotes;addtonotes;Ignore;IGNORE", {} },
        { " Name;Username;Password", invalid({ notValid(" Name") }) },
        { "Name;Username;LastModified", invalid({ notValid("LastModified") }) },
        { "Name;Username;Password;", invalid({ "The title row ends with a separator, so its last title is empty." }) },
        { "Name;;Password", invalid({ "The title of column 2 is empty." }) },
        { "Name;Username;Name", repeated("Name") },
        { "Name;Username;name;NAME;Password;password",
          repeated("name") + CR + "The title \"password\" is used more than once." },
        { "Name;Name;Bogus", invalid({ notValid("Bogus") }) },
        { "name;url;username;password;note", invalid({ notValid("url"), notValid("note") }) },
        { "Name;Username;" + QString(70, u'x'), invalid({ notValid(QString(59, u'x') + u'\u2026') }) },
        // A browser's title row: every field reads as a title.
        { "url;username;password;httpRealm;formActionOrigin;guid;timeCreated;timeLastUsed",
          invalid({ notValid("url"), notValid("httpRealm"), notValid("formActionOrigin"), notValid("guid"),
                    notValid("timeCreated"), "And 1 more." }) },
        // Data lines: a password first, an address, a password that is one
        // of the titles, a service called "Name".
        { "Zx9#Secret-PW;ann@example.com;https://bank.example/", noTitles },
        { "ann@example.com;Zx9#Secret-PW", noTitles },
        { "Router;admin;Password;http://192.168.0.1/", noTitles },
        { "Name;ann;Zx9#Secret-PW", noTitles },
        { "Name;ann;secret", noTitles },
        { "Router;admin;password", noTitles },
        // Half of the fields are titles, so this is taken for a title row:
        // a field that does not read as a title is named by its column,
        // never shown, as it may be a password or a note.
        { "Username;Zx9#Secret-PW", invalid({ "The title of column 2 is not valid." }) },
        { "Bank;Username;Password;PIN 1234", invalid({ notValid("Bank"), "The title of column 4 is not valid." }) },
        // Two fields, one of them a title: a user name or a service's name
        // and the password "password" read so. With one title alone in
        // the row, the others are named by their columns.
        { "ann;password", invalid({ "The title of column 1 is not valid." }) },
        { "Hunterpass;Name", invalid({ "The title of column 1 is not valid." }) },
        { "Name;url", invalid({ "The title of column 2 is not valid." }) },
    };
    // Every separator: the quoted fields' reader and the TAB lines'.
    for (const char* separator : { ";", ",", "|", "<tab>" }) {
        host.separator = separator;
        const QString joint = host.separator == "<tab>" ? QStringLiteral("\t") : host.separator;
        for (const auto& c : cases) {
            freshAccount();
            testenv::fakeMessageBox().shown.clear();
            host.hidden = 0;
            const QString titles = QString(c.titles).replace(u';', joint);
            const QString data = QString("x" + joint).repeated(c.titles.count(u';')) + "x";
            importText(titles + CR + data + CR, transfer::importAsTitledCustomText);
            const std::string label = titles.toStdString() + " with " + separator;
            EXPECT_EQ(store::state().Services.count(), c.message.isEmpty() ? 1 : 0) << label;
            EXPECT_EQ(messages().value(0), c.message) << label;
            EXPECT_EQ(host.hidden, c.message.isEmpty() ? 1 : 0) << label;
        }
    }
}

TEST_F(TextImport, TitledTextGivesEveryLineItsOwnDefaultsWithoutANameColumn)
{
    host.separator = ",";
    importText("\"Username\",\"Password\",\"AddToNotes\",\"AddToNotes\"" + CR + "\"ann\",\"pw\",\"hi<#13>there\",\"\""
                   + CR + "\"bob\",\"\",\"\",\"x>y\"" + CR + "\"cy\",\"pw\",\"a\"b\",\"c\"" + CR,
               transfer::importAsTitledCustomText);
    EXPECT_EQ(names(), (QStringList { "Service Name ", "Service Name 0", "Service Name 1" }));
    const store::ServiceTable& t = store::state().Services;
    EXPECT_EQ(t.at(0).ServiceNotes, "hi\tthere\t");
    EXPECT_EQ(t.at(1).ServiceUsername, "bob");
    EXPECT_EQ(t.at(1).ServicePassword, "NoPassword");
    EXPECT_EQ(t.at(1).ServiceNotes, "xy");
    // Quotes inside a field stay.
    EXPECT_EQ(t.at(2).ServiceNotes, "a\"b\tc");
    EXPECT_EQ(host.importCounts.NewCount, 3);
}

// ---- Bookmarks ----

TEST_F(TextImport, WebBookmarksAddOnlyAddressesNoHeldBookmarkHas)
{
    store::state().Services.append(testenv::serviceRecord("Held", "Username/Password", "NoUsername", "NoPassword", "",
                                                          "bookmark", "", "HTTP://T.EXAMPLE/", "1", 0, "1"));
    store::state().Services.append(testenv::serviceRecord("Top", "Username/Password", "u", "p", "", "Web", "",
                                                          "http://top.example/", "1", 0, "1"));
    importBytes(fixtureBytes("text_formats/bookmarks_nested.html") + "<DT><A HREF=\"https://w.example/\">Again</A>\n",
                transfer::importAsWebBookmarks);
    EXPECT_EQ(names(), (QStringList { "Held", "Top", "Top0", "W & co" }));
    const store::ServiceRecordClass& added = store::state().Services.at(2);
    EXPECT_EQ(added, testenv::serviceRecord("Top0", "Username/Password", "NoUsername", "NoPassword", "", "Bookmark",
                                            "Bookmarks/", "http://top.example/", added.ServiceUpdateTime, 0,
                                            added.ServiceUpdateTime));
    EXPECT_EQ(changeLines(), (QStringList { "Service added: Bookmark / Top (http://top.example/)",
                                            "Service added: Bookmark / W & co (https://w.example/)",
                                            "Warning - Duplicate ink (URL): Bookmark / T (http://t.example/)",
                                            "Warning - Duplicate ink (URL): Bookmark / Again (https://w.example/)", "",
                                            "New services added: 2", "Services ignored (duplicates): 2" }));
    EXPECT_EQ(host.importCounts.RecordsCheckedCount, 4);
    EXPECT_EQ(logLines().value(1).section(" completed", 0, 0), "'Web Bookmark File' import");

    testenv::fakeMessageBox().shown.clear();
    importBytes(fixtureBytes("text_formats/bookmarks_nested.html"), transfer::importAsWebBookmarks);
    EXPECT_EQ(store::state().Services.count(), 4);
    EXPECT_EQ(messages(), QStringList { kNoBookmark + CR + CR + "3 records checked." });
    EXPECT_EQ(changeLines().size(), 3);
}

// A browser's export: entities in the addresses stand for what the browser
// opens, and a held bookmark stored with them undecoded is still the same
// link.
TEST_F(TextImport, BrowserBookmarksLandWithTheirAddressesDecoded)
{
    const auto bookmark = [](const QString& name, const QString& address) {
        return testenv::serviceRecord(name, "Username/Password", "NoUsername", "NoPassword", "", "Bookmark", "",
                                      address, "1", 0, "1");
    };
    store::state().Services.append(bookmark("Old search", "https://host.example/search?q=a&amp;b=c"));
    store::state().Services.append(bookmark("Old plain", "http://plain.example/a&b"));
    importBytes(fixtureBytes("text_formats/bookmarks_chrome.html"), transfer::importAsWebBookmarks);
    ASSERT_EQ(store::state().Services.count(), 4);
    const store::ServiceRecordClass& wiki = store::state().Services.at(2);
    EXPECT_EQ(wiki.ServiceName, "Tom's wiki");
    EXPECT_EQ(wiki.ServiceWebAddress, "https://wiki.example/index.php?title=Main&action=edit&lang=en");
    EXPECT_EQ(wiki.ServiceSubCategory, "Bookmarks/Bookmarks bar");
    EXPECT_EQ(last().ServiceName, "Cr\u00eapes \"menu\"");
    EXPECT_EQ(last().ServiceWebAddress, "https://menu.example/?item=cr%C3%AApe&q=\"x\"");
    EXPECT_EQ(last().ServiceSubCategory, "Bookmarks bar/Caf\u00e9 & Bar");
    EXPECT_EQ(changeLines(),
              (QStringList {
                  "Warning - Duplicate ink (URL): Bookmark / Search & find (https://host.example/search?q=a&b=c)",
                  "Service added: Bookmark / Tom's wiki "
                  "(https://wiki.example/index.php?title=Main&action=edit&lang=en)",
                  "Service added: Bookmark / Cr\u00eapes \"menu\" (https://menu.example/?item=cr%C3%AApe&q=\"x\")",
                  "Warning - Duplicate ink (URL): Bookmark / Plain (http://plain.example/a&b)", "",
                  "New services added: 2", "Services ignored (duplicates): 2" }));
    // The ftp link is neither read nor counted.
    EXPECT_EQ(host.importCounts.RecordsCheckedCount, 4);

    // A file of an older Mac browser, not UTF-8: read as Mac Roman, and said.
    const QString kMacRoman =
        "The file is not UTF-8 text: it was read as Mac Roman. Line 1 holds characters outside ASCII.";
    importBytes("<DT><A HREF=\"http://cafe.example/\">Caf\x8E</A>\n", transfer::importAsWebBookmarks);
    EXPECT_EQ(last().ServiceName, "Caf\u00e9");
    EXPECT_TRUE(transfer::state().MessageWindowText.endsWith("Services updated: 0" + CR + CR + kMacRoman + CR));
    EXPECT_EQ(changeLines().value(changeLines().size() - 1), "Services ignored (duplicates): 0");
    // Again: nothing new, and the message says so too.
    testenv::fakeMessageBox().shown.clear();
    importBytes("<DT><A HREF=\"http://cafe.example/\">Caf\x8E</A>\n", transfer::importAsWebBookmarks);
    EXPECT_EQ(messages(), QStringList { kNoBookmark + CR + CR + "1 records checked." + CR + CR + kMacRoman });
}

TEST_F(TextImport, URLManagerProAddsItsBookmarksUnderTheirFolders)
{
    importBytes(fixtureBytes("text_formats/url_manager_pro.txt"), transfer::importAsURLManagerPro);
    EXPECT_EQ(host.importCounts.RecordsCheckedCount, 17);
    EXPECT_EQ(host.importCounts.NewCount, 6);
    EXPECT_EQ(store::state().Services.at(1).ServiceSubCategory, "Work/Tools");
    EXPECT_EQ(store::state().Services.at(3).ServiceWebAddress, "mailto:w@example.com");
    EXPECT_EQ(logLines().value(1).section(" completed", 0, 0), "'URL Manager Pro File' import");
    importBytes(fixtureBytes("text_formats/url_manager_pro.txt"), transfer::importAsURLManagerPro);
    EXPECT_EQ(messages().last(), kNoBookmark + CR + CR + "17 records checked.");
}

// ---- What an import tells ----

// What an import says it left of a file, where the user reads it: under the
// counts of the change report (or in the message when nothing changed), and
// in the activity log's result block; and what the services hold then.
struct ReportCase {
    const char* label;
    Import import;
    QByteArray file;
    // Held before the import (updated at "1", category "Web").
    QStringList held;
    // The report's visible message, or the message box's text when no
    // report shows.
    QString shown;
    // The log's lines after its "completed" line, each cut before " (";
    // empty when the import writes no result block.
    QStringList logged;
    // name|user name|password of every service after the import.
    QStringList services;
    // The categories listed after the import that were not before.
    QStringList categories;
    // The data file has room for the held services alone: the import is
    // refused, in the size message's words.
    bool full = false;
    // The field list and the separator, when not name, user name, password
    // and category with ",".
    QList<FieldRow> rows = {};
    QString separator = QStringLiteral(",");
};

void PrintTo(const ReportCase& c, std::ostream* os)
{
    *os << c.label;
}

class ImportReport : public TextImport, public ::testing::WithParamInterface<ReportCase> {};

const QString kCounts1 =
    "The following changes have been made:" + CR + CR + "Services added: 1" + CR + "Services updated: 0" + CR;
const QString kCounts2 =
    "The following changes have been made:" + CR + CR + "Services added: 2" + CR + "Services updated: 0" + CR;
const QString kCounts3 =
    "The following changes have been made:" + CR + CR + "Services added: 3" + CR + "Services updated: 0" + CR;
const QString kLine1Quotes = "Line 1 holds quotes that do not pair up: check what was read from it.";
const QString kLines1To2Quotes = "Lines 1 to 2 hold quotes that do not pair up: check what was read from them.";
const QString kEnding =
    " ends with \";\" after one field too many: that empty field was left out; check what was read from ";
const QString kLine3Ending = "Line 3" + kEnding + "it.";
const QString kLines2And4Ending = "Lines 2 and 4 end with \";\" after one field too many: that empty field was left "
                                  "out; check what was read from them.";
const QString kLines1To2Record = "Lines 1 to 2 hold a field over several lines, one of which has the fields of a "
                                 "whole record: check what was read from them.";
const QString kGuessedUtf8 = "The file is not UTF-8 text throughout: it was read as UTF-8. ";
TEST_P(ImportReport, SaysWhatTheReadingLeftWhereTheUserLooks)
{
    const ReportCase& c = GetParam();
    store::StoreState& s = store::state();
    for (const QString& name : c.held)
        s.Services.append(service(name, "1", "Web"));
    if (c.full) {
        s.Services.append(service("Filler", "1", "Web"));
        const qsizetype size = store::coreTextSize(s.Services);
        s.Services.at(s.Services.count() - 1).ServiceNotes = QString(store::kFramedTextLimit - size - 100, u'f');
    }
    const store::TextArray categories = s.CategoryNameArray;
    host.separator = c.separator;
    host.rows = c.rows;
    if (host.rows.isEmpty())
        host.rows = { requiredRow("Name"), requiredRow("Username"), requiredRow("Password"),
                      optionalRow("Category", true) };
    importBytes(c.file, c.import);

    const bool reported = !testenv::fakeImportWindows()->reports.isEmpty();
    EXPECT_EQ(messages().size(), reported ? 0 : 1) << c.label << messages().join('|').toStdString();
    if (!c.full) {
        EXPECT_EQ((reported ? transfer::state().MessageWindowText : messages().value(0)).toStdString(),
                  c.shown.toStdString())
            << c.label;
    }
    QStringList logged;
    const QStringList log = logLines();
    for (qsizetype i = 0; i < log.size(); ++i)
        if (log[i].contains(" completed at "))
            for (qsizetype j = i + 1; j < log.size(); ++j)
                logged.append(log[j].section(" (", 0, 0));
    EXPECT_EQ(logged, c.logged) << c.label << "\n" << log.join('\n').toStdString();
    QStringList services;
    for (const store::ServiceRecordClass& r : s.Services)
        if (r.ServiceName != "Filler")
            services.append(QStringList { r.ServiceName, r.ServiceUsername, r.ServicePassword }.join('|'));
    EXPECT_EQ(services, c.services) << c.label;
    QStringList added;
    for (const QString& category : s.CategoryNameArray)
        if (fw::text::indexOf(categories, category) < 0)
            added.append(category);
    EXPECT_EQ(added, c.categories) << c.label;
    // The menus list what the list holds.
    const auto& editor = dynamic_cast<testenv::FakeServiceEditorControls&>(*store::links().serviceEditor);
    for (const char* category : { "Fresh", "Fresh2" })
        EXPECT_EQ(editor.combo_.rows().contains(category), added.contains(category)) << c.label << " " << category;
}

QByteArray qnBytes(const QStringList& records)
{
    return fw::utf8Bytes(qnFile(records));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImportReport,
    ::testing::Values(
        ReportCase { "ABadLineInTheMiddle",
                     [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); },
                     "Mail,ann,pw,Web\r\nBank,bob,pw2\r\nShop,cy,pw3,Web\r\n",
                     {},
                     kCounts1 + CR + kPart + CR
                         + "Reading stopped at line 2: 4 fields expected, but 3 fields found. That line and the rest "
                           "of the file were not imported."
                         + CR,
                     { kPart,
                       "Reading stopped at line 2: 4 fields expected, but 3 fields found. That line and the rest of "
                       "the file were not imported.",
                       "Service added: Web / Mail" },
                     { "Mail|ann|pw" },
                     { "Web" } },
        ReportCase { "TheByteOrderMarkWithOneStrayByte",
                     transfer::importAsTitledCustomText,
                     "\xEF\xBB\xBFName,Username,Password\r\nM\xC3\xBCller,ann,p\xC3\xA4ssword\r\nCaf\xE9,bob,pw\r\n",
                     {},
                     kCounts2 + CR + "Line 3 holds bytes that are not UTF-8: they were read as Windows-1252." + CR,
                     { "Line 3 holds bytes that are not UTF-8: they were read as Windows-1252.",
                       "Service added: Unsorted / M\u00fcller", "Service added: Unsorted / Caf\u00e9" },
                     { "M\u00fcller|ann|p\u00e4ssword", "Caf\u00e9|bob|pw" },
                     {} },
        ReportCase { "ABlankAfterAClosingQuoteBeforeALineBreak",
                     [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); },
                     "Mail,ann,pw,\"Web\" \r\nBank,bob,pw2,\"Web\"\t\nShop,cy,pw3,\"Web\"  \rLast,dy,\"pw4\",\"Web\" ",
                     {},
                     "The following changes have been made:" + CR + CR + "Services added: 4" + CR
                         + "Services updated: 0" + CR,
                     { "Service added: Web / Mail", "Service added: Web / Bank", "Service added: Web / Shop",
                       "Service added: Web / Last" },
                     { "Mail|ann|pw", "Bank|bob|pw2", "Shop|cy|pw3", "Last|dy|pw4" },
                     { "Web" } },
        ReportCase { "ABlankAfterAClosingQuoteBeforeASeparator",
                     [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); },
                     "\"Mail\" ,ann,pw,Web\r\n\"Bank\"\t, \"b,ob\" ,\"pw2\"  ,Web\r\n",
                     {},
                     kCounts2,
                     { "Service added: Web / Mail", "Service added: Web / Bank" },
                     { "Mail|ann|pw", "Bank|b,ob|pw2" },
                     { "Web" } },
        // A quote left open costs the lines up to the next quote's, never a
        // later field over two lines nor the records after it.
        ReportCase { "AQuoteLeftOpenBeforeAPasswordOverTwoLines",
                     [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); },
                     "Mail,ann,pw,\"Web\r\nBank,bob,pw2,Web\r\nShop,cy,\"pass\r\nword\",Web\r\nLast,dy,pw4,Web\r\n",
                     {},
                     "The following changes have been made:" + CR + CR + "Services added: 4" + CR
                         + "Services updated: 0" + CR + CR + kLine1Quotes + CR,
                     { kLine1Quotes, "Service added: Web / Mail", "Service added: Web / Bank",
                       "Service added: Web / Shop", "Service added: Web / Last" },
                     { "Mail|ann|pw", "Bank|bob|pw2", "Shop|cy|pass word", "Last|dy|pw4" },
                     { "Web" } },
        // A quote left open, then a line whose last field is quoted: that
        // line is a record of its own, and the open one's line is named.
        ReportCase { "AQuoteLeftOpenBeforeALineThatQuotesItsLastField",
                     [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); },
                     "Mail,ann,pw1,\"Web desk\r\nBank,bob,s3cret-B4nk,\"Web\"\r\nShop,cy,pw3,Web\r\n",
                     {},
                     kCounts3 + CR + kLine1Quotes + CR,
                     { kLine1Quotes, "Service added: Web desk / Mail", "Service added: Web / Bank",
                       "Service added: Web / Shop" },
                     { "Mail|ann|pw1", "Bank|bob|s3cret-B4nk", "Shop|cy|pw3" },
                     { "Web", "Web desk" } },
        // A closing quote and the next line's opening one both left out:
        // the quotes pair up, and a note takes in that whole line, which is
        // named; a note over lines with a separator or two is not.
        ReportCase {
            "TwoQuotesLeftOutTakeALineIntoANote",
            [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); },
            "Mail,ann,pw1,\"call the desk\r\nBank,bob,s3cret-B4nk,PIN 1234\"\r\nShop,cy,pw3,\"ask Cy, or "
            "Di,\r\nafter noon\"\r\n",
            {},
            kCounts2 + CR + kLines1To2Record + CR,
            { kLines1To2Record, "Service added: Unsorted / Mail", "Service added: Unsorted / Shop" },
            { "Mail|ann|pw1", "Shop|cy|pw3" },
            {},
            false,
            { requiredRow("Name"), requiredRow("Username"), requiredRow("Password"), optionalRow("Notes", true) } },
        // Taken into a field that keeps one line, a category or a name, the
        // line's values would show in the report, the log and the menus:
        // such a record is read line by line, and named.
        ReportCase { "TwoQuotesLeftOutTakeALineIntoACategory",
                     [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); },
                     "Mail,ann,pw1,\"Web\r\nBank,bob,s3cret-B4nk,Web\"\r\nShop,cy,pw3,Web\r\n",
                     {},
                     kCounts3 + CR + kLines1To2Record + CR,
                     { kLines1To2Record, "Service added: Web / Mail", "Service added: Web\" / Bank",
                       "Service added: Web / Shop" },
                     { "Mail|ann|pw1", "Bank|bob|s3cret-B4nk", "Shop|cy|pw3" },
                     { "Web", "Web\"" } },
        ReportCase { "AQuoteLeftOpenTakesNoLineIntoACategory",
                     [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); },
                     "Mail,ann,pw1,\"Web\r\nBank,bob,s3cret-B4nk,\"\r\nShop,cy,pw3,Web\r\n",
                     {},
                     kCounts3 + CR + kLines1To2Quotes + CR,
                     { kLines1To2Quotes, "Service added: Web / Mail", "Service added: Unsorted / Bank",
                       "Service added: Web / Shop" },
                     { "Mail|ann|pw1", "Bank|bob|s3cret-B4nk", "Shop|cy|pw3" },
                     { "Web" } },
        ReportCase { "TwoQuotesLeftOutTakeALineIntoAName",
                     [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); },
                     "\"Mail\r\nBank,bob,s3cret-B4nk,Web\",ann,pw1,Web\r\nShop,cy,pw3,Web\r\n",
                     {},
                     "Error in import data file." + CR + CR + "4 fields expected, but 1 fields found." + CR + CR + kPart
                         + CR
                         + "Reading stopped at line 1: 4 fields expected, but 1 fields found. That line and the rest "
                           "of the file were not imported."
                         + CR + kLines1To2Record,
                     {},
                     {},
                     {} },
        ReportCase { "TheSmallestQuoteLeftOpen",
                     [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); },
                     "a,\"x\nb,\"y\"",
                     {},
                     kCounts2 + CR + kLine1Quotes + CR,
                     { kLine1Quotes, "Service added: Unsorted / a", "Service added: Unsorted / b" },
                     { "a|x|NoPassword", "b|y|NoPassword" },
                     {},
                     false,
                     { requiredRow("Name"), requiredRow("Username"), optionalRow("Blank", false) } },
        // Without the mark the reading is a guess: the lines it read as
        // UTF-8 are named as well as those of the stray bytes.
        ReportCase { "AStrayByteInAUtf8FileWithoutTheMark",
                     transfer::importAsTitledCustomText,
                     "Name,Username,Password\r\nM\xC3\xBCller,ann,p\xC3\xA4ssword\r\nCaf\xE9,bob,pw\r\n",
                     {},
                     kCounts2 + CR + kGuessedUtf8 + "Line 2 holds characters outside ASCII." + CR
                         + "Line 3 holds bytes that are not UTF-8: they were read as Windows-1252." + CR,
                     { kGuessedUtf8 + "Line 2 holds characters outside ASCII.",
                       "Line 3 holds bytes that are not UTF-8: they were read as Windows-1252.",
                       "Service added: Unsorted / M\u00fcller", "Service added: Unsorted / Caf\u00e9" },
                     { "M\u00fcller|ann|p\u00e4ssword", "Caf\u00e9|bob|pw" },
                     {} },
        ReportCase { "AWindows1252FileWhoseCapitalAndSignPairUpAsUtf8",
                     [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); },
                     "JOS\xC9\x92s,ann,pw1\r\nM\xFCller,bob,pw2\r\n",
                     {},
                     kCounts2 + CR + kGuessedUtf8 + "Line 1 holds characters outside ASCII." + CR
                         + "Line 2 holds bytes that are not UTF-8: they were read as Windows-1252." + CR,
                     { kGuessedUtf8 + "Line 1 holds characters outside ASCII.",
                       "Line 2 holds bytes that are not UTF-8: they were read as Windows-1252.",
                       "Service added: Unsorted / JOS\u0252s", "Service added: Unsorted / M\u00fcller" },
                     { "JOS\u0252s|ann|pw1", "M\u00fcller|bob|pw2" },
                     {},
                     false,
                     nameUserPassword() },
        // Two exports joined into one file: the second one's mark is no
        // part of its first name.
        ReportCase { "TwoExportsJoinedIntoOneFile",
                     [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); },
                     "\xEF\xBB\xBFMail,ann,pw1,Web\r\n\xEF\xBB\xBF"
                     "Bank,bob,pw2,Web\r\n",
                     {},
                     kCounts2,
                     { "Service added: Web / Mail", "Service added: Web / Bank" },
                     { "Mail|ann|pw1", "Bank|bob|pw2" },
                     { "Web" } },
        // A spreadsheet's "Unicode text": TAB-separated UTF-16 with the mark.
        ReportCase {
            "AUtf16LittleEndianFileWithItsMark",
            transfer::importAsTitledCustomText,
            "\xFF\xFE" + utf16Bytes("Name\tUsername\tPassword\r\nM\u00fcller\tann\tp\u00e4ss\u20ac\r\n", true),
            {},
            kCounts1 + CR + "The file is not UTF-8 text: it was read as UTF-16LE." + CR,
            { "The file is not UTF-8 text: it was read as UTF-16LE.", "Service added: Unsorted / M\u00fcller" },
            { "M\u00fcller|ann|p\u00e4ss\u20ac" },
            {},
            false,
            {},
            "<tab>" },
        ReportCase { "AUtf16BigEndianFileWithItsMark",
                     transfer::importAsTitledCustomText,
                     "\xFE\xFF" + utf16Bytes("Name\tUsername\tPassword\rMail\tann\tpw\U0001F511\r", false),
                     {},
                     kCounts1 + CR + "The file is not UTF-8 text: it was read as UTF-16BE." + CR,
                     { "The file is not UTF-8 text: it was read as UTF-16BE.", "Service added: Unsorted / Mail" },
                     { "Mail|ann|pw\U0001F511" },
                     {},
                     false,
                     {},
                     "<tab>" },
        // An editor's line end after UTF-16 without the mark: the byte
        // without its pair is left out and named.
        ReportCase { "AUtf16FileWithoutTheMarkAndAByteAdded",
                     transfer::importAsTitledCustomText,
                     utf16Bytes("Name\tUsername\tPassword\r\nM\u00fcller\tann\tp\u00e4ss\r\n", true) + "\n",
                     {},
                     kCounts1 + CR + "The file is not UTF-8 text: it was read as UTF-16LE." + CR
                         + "The file ends in half a UTF-16 character, on line 3: that byte was left out." + CR,
                     { "The file is not UTF-8 text: it was read as UTF-16LE.",
                       "The file ends in half a UTF-16 character, on line 3: that byte was left out.",
                       "Service added: Unsorted / M\u00fcller" },
                     { "M\u00fcller|ann|p\u00e4ss" },
                     {},
                     false,
                     {},
                     "<tab>" },
        ReportCase { "AUtf16FileThatHoldsANulCharacter",
                     transfer::importAsTitledCustomText,
                     "\xFF\xFE"
                         + utf16Bytes(QString("Name\tUsername\tPassword\r\nMail\tann\tp") + QChar(0) + "w\r\n", true),
                     {},
                     "The file is not a text file." + CR + CR
                         + "Line 2 holds a NUL character. Choose a text file exported in the format of the import.",
                     {},
                     {},
                     {},
                     false,
                     {},
                     "<tab>" },
        // A spreadsheet ends a line with ";" when its last column is empty;
        // Password Depot ends every line with it.
        // The one line that ends so among lines of the expected count is
        // named: there a ";" may have been typed into a field.
        ReportCase { "ASemicolonFileWhoseLastColumnIsEmpty",
                     [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); },
                     "Mail;ann;pw1;\r\nBank;bob;pw2;Web\r\n\"Shop\";\"cy\";\"pw3\";\"Web\";\r\n",
                     {},
                     kCounts3 + CR + kLine3Ending + CR,
                     { kLine3Ending, "Service added: Unsorted / Mail", "Service added: Web / Bank",
                       "Service added: Web / Shop" },
                     { "Mail|ann|pw1", "Bank|bob|pw2", "Shop|cy|pw3" },
                     { "Web" },
                     false,
                     {},
                     ";" },
        ReportCase { "ASemicolonTypedIntoAFieldBeforeAnEmptyLastColumn",
                     [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); },
                     "Mail;ann;pw1;Web\r\nBank;bob;pa;ss;\r\nShop;cy;pw3;\r\n",
                     {},
                     kCounts3 + CR + "Line 2" + kEnding + "it." + CR,
                     { "Line 2" + kEnding + "it.", "Service added: Web / Mail", "Service added: ss / Bank",
                       "Service added: Unsorted / Shop" },
                     { "Mail|ann|pw1", "Bank|bob|pa", "Shop|cy|pw3" },
                     { "ss", "Web" },
                     false,
                     {},
                     ";" },
        // Password Depot ends every line so: nothing to tell.
        ReportCase { "EveryLineEndsWithASemicolonAfterItsLastField",
                     [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); },
                     "Mail;ann;pw1;Web;\r\nBank;bob;pw2;;\r\n",
                     {},
                     kCounts2,
                     { "Service added: Web / Mail", "Service added: Unsorted / Bank" },
                     { "Mail|ann|pw1", "Bank|bob|pw2" },
                     { "Web" },
                     false,
                     {},
                     ";" },
        // A titled file takes the same rule under its title row.
        ReportCase { "ATitledSemicolonFileWhoseLastColumnIsEmpty",
                     transfer::importAsTitledCustomText,
                     "Name;Username;Password\r\nMail;ann;pw1;\r\nBank;bob;pw2\r\n\"Shop\";\"cy\";\"pw3\";\r\n",
                     {},
                     kCounts3 + CR + kLines2And4Ending + CR,
                     { kLines2And4Ending, "Service added: Unsorted / Mail",
                       "Service added: Unsorted / Bank", "Service added: Unsorted / Shop" },
                     { "Mail|ann|pw1", "Bank|bob|pw2", "Shop|cy|pw3" },
                     {},
                     false,
                     {},
                     ";" },
        ReportCase { "EveryLineOfATitledFileEndsWithASemicolon",
                     transfer::importAsTitledCustomText,
                     "Name;Username;Password\r\nMail;ann;pw1;\r\nBank;bob;;\r\n",
                     {},
                     kCounts2,
                     { "Service added: Unsorted / Mail", "Service added: Unsorted / Bank" },
                     { "Mail|ann|pw1", "Bank|bob|NoPassword" },
                     {},
                     false,
                     {},
                     ";" },
        ReportCase { "ACommaFileWithASemicolonAtTheEnd",
                     [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); },
                     "Mail,ann,pass;\r\n",
                     {},
                     kCounts1,
                     { "Service added: Unsorted / Mail" },
                     { "Mail|ann|pass;" },
                     {},
                     false,
                     nameUserPassword() },
        ReportCase { "TheOwnTabTextsSkippedLines",
                     transfer::importAsQNText,
                     qnBytes({ qnRecord("One", "9"), qnRecord("Two", "9"), qnRecord("Three", "9"), "a\tb",
                               qnRecord("Four", "9"), "c\td\te" }),
                     {},
                     "The following changes have been made:" + CR + CR + "Services added: 4" + CR
                         + "Services updated: 0" + CR + CR + kPart + CR
                         + "Lines 6 and 8 were not imported: 8 or 11 fields expected, but another number of fields "
                           "found."
                         + CR,
                     { kPart,
                       "Lines 6 and 8 were not imported: 8 or 11 fields expected, but another number of fields found.",
                       "Service added: Web / One", "Service added: Web / Two", "Service added: Web / Three",
                       "Service added: Web / Four" },
                     { "One|ann|pw", "Two|ann|pw", "Three|ann|pw", "Four|ann|pw" },
                     { "Web" } },
        ReportCase { "AStopInAFileWhereNothingChanged",
                     transfer::importAsQNText,
                     qnBytes({ qnRecord("One", "1"), "a\tb\tc", qnRecord("Two", "9") }),
                     { "One" },
                     "Error in Quendrel data file." + CR + CR + "8 or 11 fields expected, but 3 fields found." + CR + CR
                         + kPart + CR
                         + "Reading stopped at line 4: 8 or 11 fields expected, but 3 fields found. That line and the "
                           "rest of the file were not imported.",
                     {},
                     { "One|user|pass" },
                     { "Web" } },
        ReportCase { "RecordsLeftOutThatWouldAddACategory",
                     [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); },
                     "Mail," + QByteArray(101, 'u') + ",pw,Fresh\r\n",
                     {},
                     "No services have been added or updated - data already synchronized." + CR + CR
                         + "1 records checked." + CR + CR + kPart + CR
                         + "Line 1 was not imported: a user name longer than 100 characters, a password longer than "
                           "1000 or a web address longer than 500.",
                     {},
                     {},
                     { "Fresh" } },
        ReportCase { "AnOwnTabTextServiceWithoutAName",
                     transfer::importAsQNText,
                     qnBytes({ qnRecord("One", "9"), qnRecord("", "9") }),
                     {},
                     kCounts1 + CR + kPart + CR + "Line 4 was not imported: a service needs a name." + CR,
                     { kPart, "Line 4 was not imported: a service needs a name.", "Service added: Web / One" },
                     { "One|ann|pw" },
                     { "Web" } },
        // An empty first line is a title row without titles; the empty lines
        // after it are no records.
        ReportCase { "ATitledFileOfEmptyLines",
                     transfer::importAsTitledCustomText,
                     "\r\n\r\n\r\n",
                     {},
                     kNoChange + CR + CR + "0 records checked.",
                     {},
                     {},
                     {} },
        ReportCase { "ATitledFileWhoseTitlesFollowAnEmptyLine",
                     transfer::importAsTitledCustomText,
                     "\r\n\r\nName,Username,Password\r\nMail,ann,pw\r\n",
                     {},
                     "Error in import data file." + CR + CR + "0 fields expected, but 3 fields found." + CR + CR + kPart
                         + CR
                         + "Reading stopped at line 3: 0 fields expected, but 3 fields found. That line and the rest "
                           "of the file were not imported.",
                     {},
                     {},
                     {} },
        ReportCase { "ARefusedImportThatWouldAddACategory",
                     [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); },
                     "Mail,ann,pw,Fresh\r\nShop," + QByteArray(101, 'u') + ",pw,Fresh2\r\n",
                     {},
                     {},
                     {},
                     {},
                     {},
                     true }),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.label); });

// ---- Bad input ----

struct BadInputCase {
    const char* label;
    Import import;
};

class BadInput : public TextImport, public ::testing::WithParamInterface<BadInputCase> {
protected:
    void SetUp() override
    {
        TextImport::SetUp();
        holdGoldenTable();
        host.rows = nameUserPassword();
        host.separator = ";";
    }
};

TEST_P(BadInput, LeavesTheServiceTableAsItWas)
{
    const Import& import = GetParam().import;
    const QString before = dataText();
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 7919 + 13) % 256));
    const QByteArray wrongFormat = "<html><body>Not a list</body></html>\n";
    const QByteArray megabyteLine = QByteArray(1 << 20, 'x') + "\t\t\r";
    for (const QByteArray& bytes : { garbage, wrongFormat, megabyteLine, QByteArray() }) {
        importBytes(bytes, import);
        EXPECT_EQ(dataText(), before) << GetParam().label << " " << bytes.left(20).toHex().toStdString();
        EXPECT_FALSE(messages().isEmpty());
        testenv::fakeMessageBox().shown.clear();
    }

    // A file past the size limit is refused before it is read.
    const fw::FolderItem huge = item("huge.txt");
    {
        QFile out(huge.absolutePath());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_TRUE(out.resize(qint64(100) << 20));
    }
    testenv::fakeFileChooser().answer(huge.absolutePath());
    import(host);
    EXPECT_EQ(messages(),
              QStringList { "The file is too large to import." + CR + CR + "Import files are limited to 32 MB." });
    testenv::fakeMessageBox().shown.clear();

    // A file that is gone by the time it is read.
    testenv::fakeFileChooser().answer(item("vanished.txt").absolutePath());
    import(host);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith("The file could not be read." + CR + CR));
    EXPECT_EQ(dataText(), before);

    // Cancel: nothing changes, the counters keep the earlier run's values.
    host.importCounts = { 4, 5, 6 };
    testenv::fakeFileChooser().cancel();
    import(host);
    EXPECT_EQ(host.importCounts.NewCount, 5);
    EXPECT_TRUE(transfer::state().ServiceChangeArray.isEmpty());
    EXPECT_EQ(dataText(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Importers, BadInput,
    ::testing::Values(
        BadInputCase { "QN", transfer::importAsQNText }, BadInputCase { "PW", transfer::importAsPWText },
        BadInputCase { "Custom", [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); } },
        BadInputCase { "Depot", [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, true); } },
        BadInputCase { "WC", transfer::importAsWCText }, BadInputCase { "Titled", transfer::importAsTitledCustomText },
        BadInputCase { "Bookmarks", transfer::importAsWebBookmarks },
        BadInputCase { "URLManagerPro", transfer::importAsURLManagerPro }),
    [](const ::testing::TestParamInfo<BadInputCase>& info) { return std::string(info.param.label); });

// ---- Loosely edited files ----

// The lines a report names ("line 4", "lines 4 to 6, 9 and 12"); a stop
// names its line and every later one.
struct NamedLines {
    std::vector<std::pair<long, long>> spans;
    long stop = 0;
    bool any() const { return !spans.empty() || stop > 0; }
    bool names(long first, long last) const
    {
        if (stop > 0 && last >= stop)
            return true;
        for (const auto& [from, to] : spans)
            if (from <= last && to >= first)
                return true;
        return false;
    }
};

NamedLines namedIn(const QString& report)
{
    NamedLines out;
    static const QRegularExpression stop("Reading stopped at line (\\d+)");
    if (const QRegularExpressionMatch m = stop.match(report); m.hasMatch())
        out.stop = m.captured(1).toLong();
    static const QRegularExpression list("\\b[Ll]ines? (\\d+(?: to \\d+)?(?:(?:, | and )\\d+(?: to \\d+)?)*)( more)?");
    static const QRegularExpression between(", | and ");
    for (QRegularExpressionMatchIterator it = list.globalMatch(report); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QStringList items = m.captured(1).split(between);
        if (!m.captured(2).isEmpty())
            items.removeLast(); // "and 7 more" names no line
        for (const QString& item : items)
            out.spans.emplace_back(item.section(" to ", 0, 0).toLong(), item.section(" to ", -1).toLong());
    }
    return out;
}

// Loosely edited CSV files, seeded: every service comes in whole or the
// report names one of its lines, and no service holds another's password
// without that other's lines named.
TEST_F(TextImport, EveryServiceOfAHandEditedCsvComesInWholeOrIsNamedByItsLine)
{
    loosecsv::SeededChoices choices { std::mt19937(46) };
    int damages[loosecsv::kDamages] = {};
    for (int file = 0; file < 400; ++file) {
        const loosecsv::LooseFile f = loosecsv::makeLooseFile(choices);
        ++damages[int(f.damage)];
        freshAccount();
        testenv::fakeMessageBox().shown.clear();
        testenv::fakeImportWindows()->reports.clear();
        transfer::state().MessageWindowText.clear();
        host.separator = QString(f.separator);
        host.rows = { requiredRow("Name"), requiredRow("Username"), requiredRow("Password"),
                      optionalRow("Web Address", true), optionalRow("Add To Notes", true) };
        importBytes(
            f.bytes, f.titled ? Import(transfer::importAsTitledCustomText)
                              : [](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, false); });
        const QString report =
            testenv::fakeImportWindows()->reports.isEmpty() ? messages().value(0) : transfer::state().MessageWindowText;
        std::vector<loosecsv::Stored> stored;
        for (const store::ServiceRecordClass& r : store::state().Services)
            stored.push_back(
                { r.ServiceName, r.ServiceUsername, r.ServicePassword, r.ServiceWebAddress, r.ServiceNotes });
        const NamedLines named = namedIn(report);
        const QString fault = loosecsv::verdict(
            f, stored, [&named](long first, long last) { return named.names(first, last); }, named.any());
        ASSERT_TRUE(fault.isEmpty()) << "file " << file << ", " << loosecsv::damageName(f.damage) << ": "
                                     << fault.toStdString() << "\n"
                                     << f.bytes.toPercentEncoding(" ,;\"").toStdString() << "\n"
                                     << report.toStdString();
    }
    // Every kind of edit was made, many times.
    for (int d = 0; d < loosecsv::kDamages; ++d)
        EXPECT_GT(damages[d], 30) << loosecsv::damageName(loosecsv::Damage(d));
}

// ---- A long import ----

TEST_F(TextImport, ALongImportReportsProgressAndAddsEveryLine)
{
    QString file;
    for (int i = 0; i < 10000; ++i)
        file += QStringLiteral("Service %1\thttp://s%1.example\tuser\tpw\tnote\tWeb").arg(i) + CR;
    importText(file, transfer::importAsPWText);
    EXPECT_EQ(store::state().Services.count(), 10000);
    EXPECT_GT(host.progressCalls, 50);
    EXPECT_GT(host.lastProgress.first, 900);
    EXPECT_EQ(host.lastProgress.second, 1000);
}

// ---- The choosers ----

// Every chooser of the transfers, opened after the user chose a file in
// another folder: each starts there; an import's chooser starts on a filter
// that shows every file of its format and keeps any file on offer last; an
// export's offers its name with no filter.
TEST_F(TextImport, EveryTransferChooserStartsWhereTheUserWasAndOnAllTheTypesOfItsFormat)
{
    using Mode = fw::FileChooserRequest::Mode;
    const auto custom = [](bool depot) {
        return [depot](transfer::TextTransferHost& h) { transfer::importAsCustomText(h, depot); };
    };
    const struct {
        const char* label;
        Import open;
        Mode mode;
        QStringList globs; // of the first filter; none: no filter
    } cases[] = {
        { "QN import", transfer::importAsQNText, Mode::Open, { "*.txt" } },
        { "PW import", transfer::importAsPWText, Mode::Open, { "*.txt" } },
        { "Custom import", custom(false), Mode::Open, { "*.txt", "*.csv" } },
        { "Depot import", custom(true), Mode::Open, { "*.txt", "*.csv" } },
        { "Titled import", transfer::importAsTitledCustomText, Mode::Open, { "*.txt", "*.csv" } },
        { "WC import", transfer::importAsWCText, Mode::Open, { "*.txt" } },
        { "Bookmarks import", transfer::importAsWebBookmarks, Mode::Open, { "*.htm", "*.html" } },
        { "URLManagerPro import", transfer::importAsURLManagerPro, Mode::Open, { "*.htm", "*.html" } },
        { "QN data import",
          [](transfer::TextTransferHost&) { transfer::importServicesFromFile("pw"); },
          Mode::Open,
          { "*.qne" } },
        { "QN export", transfer::exportAsQNText, Mode::Save, {} },
        { "Printable export", transfer::exportAsPrintableText, Mode::Save, {} },
        { "PW export", transfer::exportAsPWText, Mode::Save, {} },
        { "Custom export", transfer::exportAsCustomText, Mode::Save, {} },
        { "QN data export",
          [](transfer::TextTransferHost&) { transfer::exportServicesToFile({}, "pw"); },
          Mode::Save,
          {} },
    };
    // The program's document types, as it defines them at start.
    fw::fileTypes().clear();
    mainwindow::defineFileTypes();
    // The user's last choice, in a folder of its own.
    const QString elsewhere = item("elsewhere").absolutePath();
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    testenv::fakeFileChooser().answer(elsewhere + "/chosen.csv");
    fw::chooseFile(fw::FileChooserRequest {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testenv::fakeFileChooser().requests.clear();
        testenv::fakeFileChooser().cancel();
        c.open(host);
        ASSERT_EQ(testenv::fakeFileChooser().requests.size(), 1u);
        const fw::FileChooserRequest& asked = testenv::fakeFileChooser().requests[0];
        EXPECT_EQ(asked.mode, c.mode);
        EXPECT_EQ(asked.startFolder, elsewhere);
        const QStringList filters = asked.filter.split(";;", Qt::SkipEmptyParts);
        if (c.globs.isEmpty()) {
            EXPECT_TRUE(filters.isEmpty()) << asked.filter.toStdString();
            EXPECT_FALSE(asked.proposedName.isEmpty());
            continue;
        }
        const QString first = filters.value(0);
        for (const QString& glob : c.globs)
            EXPECT_TRUE(first.contains(glob)) << first.toStdString();
        EXPECT_EQ(filters.last(), "All files (*)");
    }
    fw::fileTypes().clear();
    mainwindow::releaseFileTypes();
}

// ---- Exports ----

// Each export proposes its kind word, the date and ".txt", in the documents
// folder.
TEST_F(TextImport, ExportsProposeTheirNameReplaceTheFileAndWriteNothingOnCancel)
{
    holdGoldenTable();
    const struct {
        Import exporter;
        const char* kind;
    } cases[] = {
        { transfer::exportAsQNText, "QN data " },
        { transfer::exportAsPrintableText, "Printable data " },
        { transfer::exportAsPWText, "PasswordWallet data " },
        { transfer::exportAsCustomText, "Custom data " },
    };
    host.rows = nameUserPassword();
    const fw::FolderItem file = item("export.txt");
    // The documents folder first, then the folder the user last chose.
    QString startsIn = testenv::fakeSpecialFolders()->documents().path();
    for (const auto& c : cases) {
        testenv::fakeFileChooser().requests.clear();
        testenv::fakeFileChooser().cancel();
        c.exporter(host);
        EXPECT_FALSE(file.exists());
        ASSERT_EQ(testenv::fakeFileChooser().requests.size(), 1u);
        const QString proposed = testenv::fakeFileChooser().requests[0].proposedName;
        EXPECT_TRUE(proposed.startsWith(c.kind)) << proposed.toStdString();
        EXPECT_TRUE(proposed.endsWith(".txt")) << proposed.toStdString();
        EXPECT_FALSE(proposed.contains(u'/'));
        EXPECT_EQ(testenv::fakeFileChooser().requests[0].startFolder, startsIn) << c.kind;

        QFile old(file.absolutePath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(5000, 'o'));
        old.close();
        testenv::fakeFileChooser().answer(file.absolutePath());
        c.exporter(host);
        startsIn = QFileInfo(file.absolutePath()).absolutePath();
        EXPECT_FALSE(file.readAll().contains('o' + QByteArray(100, 'o'))) << c.kind;
        EXPECT_TRUE(file.readAll().contains("Bank")) << c.kind;
        QFile::remove(file.absolutePath());
    }
    EXPECT_TRUE(messages().isEmpty());
}

} // namespace
