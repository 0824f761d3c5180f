// The saving rules of the service editor over the service table: one table
// of cases, each stating the table before and after the save.
#include "editor_test.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

#include "crypto/core_block.h"
#include "distribution/job_list.h"
#include "editor/export_jobs.h"
#include "editor/service_save.h"
#include "framework/text/encoding.h"
#include "framework/text/text.h"
#include "store/core_unlock.h"
#include "store/data_file.h"
#include "store/data_loader.h"
#include "store/data_text_writer.h"
#include "store/settings_dictionary.h"
#include "store/store_state.h"
#include "transfer/transfer_state.h"

namespace {

using namespace editor;
using namespace editortest;

// Rows in array order: name|type|user|password|notes|category|subcategory|
// web|update|use|last use.
// clang-format off
const QStringList kTable = {
    "Mail|Username/Password|bob|pw1||Work|Home|http://m|3800000001|5|3800000100",
    "Bank|Username/Password|ann|pw2||Money||http://b|3800000002|2|0",
    "Shop|Username/Password|O|O||Deleted|||-3700000000|0|0",
    "Club|Name/PIN|cid|pw4|note|Leisure|Sport/Golf|http://c|3800000004|9|3800000200",
    "Arts|Username/Password|O|O||Deleted|||-3700000001|0|0",
    "Zoo|Username/Password|zed|pw6||Pets||http://z|3800000006|1|0",
};
// clang-format on
constexpr int32_t kClub = 3;

// Input that passes the save tests, so a case changes just the field it is about. The titles come
// out as "Username/Password" in the expected rows and the credentials as "u" and "p"; web address,
// notes and both subcategory levels are not set, so their columns stay empty.
ServiceFields fields(const QString& name, const QString& category = "Work")
{
    ServiceFields f;
    f.name = name;
    f.category = category;
    f.usernameTitle = "Username:";
    f.passwordTitle = "Password:";
    f.username = "u";
    f.password = "p";
    return f;
}

// Takes the fields by value and hands back the changed copy, so calls can be nested inside the
// initializers of kCases.
ServiceFields withSub(ServiceFields f, const QString& upper, const QString& lower)
{
    f.upperSubcategory = upper;
    f.lowerSubcategory = lower;
    return f;
}

// Rows count from 0 in the table as passed in, so nesting matters: the innermost change applies
// first. Once removed(kTable, 2) has dropped "Shop", "Club" sits at row 2, and the next replaced()
// must name 2 and not 3.
QStringList replaced(QStringList table, int row, const QString& text)
{
    table[row] = text;
    return table;
}

// Rows behind the removed one move up by one. Removing "Arts" (row 4) leaves "Club" at 3, while
// removing "Shop" (row 2) moves it to 2.
QStringList removed(QStringList table, int row)
{
    table.removeAt(row);
    return table;
}

// The new row's index is the size of the table passed in: 6 for the full kTable, 5 after one
// removal. The editedAfter values of the rename cases follow from this.
QStringList appended(QStringList table, const QString& text)
{
    table.append(text);
    return table;
}

// `count` characters, every other one an emoji (two UTF-16 units): a limit
// counts characters.
QString chars(int count)
{
    // Even positions give "e" and odd ones the emoji, so chars(60) is 30 + 30 characters but 90
    // UTF-16 units. A limit of 60 that counted units would refuse it. The text holds no blanks, so
    // trimming cannot shorten it.
    QString text;
    for (int k = 0; k < count; ++k)
        text += k % 2 ? QStringLiteral("\U0001F600") : QStringLiteral("e");
    return text;
}

// The pointer to member lets a case name the one field it overwrites, such as
// &ServiceFields::notes, without a helper for every field.
ServiceFields with(ServiceFields f, QString ServiceFields::*field, const QString& text)
{
    f.*field = text;
    return f;
}

// The accepted side of each text limit. The refusal cases go one character further: 61, 101, 1001,
// 501 and 5001. The category stays "Work", as its limit of 30 has cases of its own.
ServiceFields atTheLimits()
{
    ServiceFields f = fields(chars(60));
    f.username = chars(100);
    f.password = chars(1000);
    f.webAddress = chars(500);
    f.notes = chars(5000);
    return f;
}

// The saved "Club" row as Update writes it in place (use count kept).
const QString kClubUpdated = "Club|Username/Password|u|p||Leisure|||@|9|@";
// The old row of a renamed "Club": a deletion mark without credentials.
const QString kClubMark = "Club|Name/PIN|O|O||Deleted|Sport/Golf||-@|9|3800000200";

// One save and its expected result, filled by position, so the member order must match the rows of
// kCases. A null message means the save is stored; any other pointer, the empty u"" included,
// means it is refused with that text. The last two members have defaults, so a case that sets its
// own before table must also write out editedAfter, as the Add cases do with -1.
struct Case {
    const char* label;
    SaveMode mode;
    ServiceFields fields;
    int32_t edited;           // Update: the edited row
    QStringList after;        // the table after the save ("@": the save time)
    const char16_t* message;  // the refusal, or nullptr when stored
    int32_t editedAfter = -1; // Update: the row the edited service ends in
    QStringList before = kTable;
};

// clang-format off
const Case kCases[] = {
    // Add.
    {"add a new name", SaveMode::Add, fields("Post"), -1,
     appended(kTable, "Post|Username/Password|u|p||Work|||@|0|@"), nullptr},
    {"add over a deletion mark reuses its row", SaveMode::Add, fields("shop"), -1,
     replaced(kTable, 2, "shop|Username/Password|u|p||Work|||@|0|@"), nullptr},
    {"add a live name in another case", SaveMode::Add, fields("bANK"), -1, kTable, messages::kNameTaken},
    {"add a name a live service carries after its deletion mark", SaveMode::Add, fields("Twin"), -1,
     {"Twin|Username/Password|O|O||Deleted|||-1|0|0", "Twin|Username/Password|t|t||Work|||1|0|0"},
     messages::kNameTaken, -1,
     {"Twin|Username/Password|O|O||Deleted|||-1|0|0", "Twin|Username/Password|t|t||Work|||1|0|0"}},
    {"add reuses the first of two deletion marks and drops the other", SaveMode::Add, fields("Dup"), -1,
     {"A|Username/Password|a|a||Work|||1|0|0", "Dup|Username/Password|u|p||Work|||@|0|@"}, nullptr, -1,
     {"A|Username/Password|a|a||Work|||1|0|0", "Dup|Username/Password|O|O||Deleted|||-1|0|0",
      "Dup|Username/Password|O|O||Deleted|||-2|0|0"}},
    {"a name of blanks only", SaveMode::Add, fields("   "), -1, kTable, messages::kEnterName},
    {"an empty name", SaveMode::Add, fields(""), -1, kTable, messages::kEnterName},
    {"an underscore", SaveMode::Add, fields("a_b"), -1, kTable, messages::kNoUnderscores},
    {"no category", SaveMode::Add, fields("Post", ""), -1, kTable, messages::kSelectCategory},
    {"the category all", SaveMode::Add, fields("Post", "aLL"), -1, kTable, messages::kReservedCategory},
    {"the category Deleted", SaveMode::Add, fields("Post", "deleted"), -1, kTable, messages::kReservedCategory},
    {"another reserved category is a category", SaveMode::Add, fields("Post", "Bookmark"), -1,
     appended(kTable, "Post|Username/Password|u|p||Bookmark|||@|0|@"), nullptr},
    {"a category of 31 characters", SaveMode::Add, fields("Post", QString(31, u'c')), -1, kTable,
     messages::kCategoryTooLong},
    {"a category of 30 characters", SaveMode::Add, fields("Post", QString(30, u'c')), -1,
     appended(kTable, "Post|Username/Password|u|p||" + QString(30, u'c') + "|||@|0|@"), nullptr},
    {"every field at its limit", SaveMode::Add, atTheLimits(), -1,
     appended(kTable, chars(60) + "|Username/Password|" + chars(100) + '|' + chars(1000) + '|' + chars(5000)
                          + "|Work||" + chars(500) + "|@|0|@"), nullptr},
    {"a name past its limit", SaveMode::Add, fields(chars(61)), -1, kTable, messages::kNameTooLong},
    {"a user name past its limit", SaveMode::Add, with(fields("Post"), &ServiceFields::username, chars(101)), -1,
     kTable, messages::kUsernameTooLong},
    {"a password past its limit", SaveMode::Add, with(fields("Post"), &ServiceFields::password, chars(1001)), -1,
     kTable, messages::kPasswordTooLong},
    {"a web address past its limit", SaveMode::Add, with(fields("Post"), &ServiceFields::webAddress, chars(501)),
     -1, kTable, messages::kWebAddressTooLong},
    {"notes past their limit", SaveMode::Add, with(fields("Post"), &ServiceFields::notes, chars(5001)), -1, kTable,
     messages::kNotesTooLong},
    {"double ampersands", SaveMode::Add, fields("Tom && Jerry"), -1, kTable, messages::kNoDoubleAmpersands},
    {"one ampersand", SaveMode::Add, fields("Tom & Jerry"), -1,
     appended(kTable, "Tom & Jerry|Username/Password|u|p||Work|||@|0|@"), nullptr},
    {"a slash in the upper level", SaveMode::Add, withSub(fields("Post"), "A/B", "C"), -1, kTable,
     messages::kNoSlashInSubcategory},
    {"a slash in the lower level", SaveMode::Add, withSub(fields("Post"), "A", "B/C"), -1, kTable,
     messages::kNoSlashInSubcategory},
    {"both levels", SaveMode::Add, withSub(fields("Post"), "Top", "Low"), -1,
     appended(kTable, "Post|Username/Password|u|p||Work|Top/Low||@|0|@"), nullptr},
    {"a lower level without an upper one is dropped", SaveMode::Add, withSub(fields("Post"), "", "Low/er"), -1,
     appended(kTable, "Post|Username/Password|u|p||Work|||@|0|@"), nullptr},
    {"the row No Subcategory is no upper level", SaveMode::Add, withSub(fields("Post"), "no subcategory", "Low"),
     -1, appended(kTable, "Post|Username/Password|u|p||Work|||@|0|@"), nullptr},
    {"the row No Subcategory is no lower level", SaveMode::Add, withSub(fields("Post"), "Top", "No Subcategory"),
     -1, appended(kTable, "Post|Username/Password|u|p||Work|Top||@|0|@"), nullptr},

    // Update of "Club" (row 3).
    {"update in place keeps the use count", SaveMode::Update, fields("Club", "Leisure"), kClub,
     replaced(kTable, 3, kClubUpdated), nullptr, kClub},
    {"a change of letter case only updates in place", SaveMode::Update, fields("CLUB", "Leisure"), kClub,
     replaced(kTable, 3, QString(kClubUpdated).replace("Club|", "CLUB|")), nullptr, kClub},
    {"rename onto a free name", SaveMode::Update, fields("Golf", "Leisure"), kClub,
     appended(replaced(kTable, 3, kClubMark), "Golf|Username/Password|u|p||Leisure|||@|0|@"), nullptr, 6},
    {"rename onto a live name before the edited row", SaveMode::Update, fields("mail", "Leisure"), kClub,
     kTable, messages::kNameTaken, kClub},
    {"rename onto a live name after the edited row", SaveMode::Update, fields("Zoo", "Leisure"), kClub,
     kTable, messages::kNameTaken, kClub},
    {"rename onto a deletion mark before the edited row", SaveMode::Update, fields("Shop", "Leisure"), kClub,
     appended(replaced(removed(kTable, 2), 2, kClubMark), "Shop|Username/Password|u|p||Leisure|||@|0|@"),
     nullptr, 5},
    {"rename onto a deletion mark after the edited row", SaveMode::Update, fields("arts", "Leisure"), kClub,
     appended(removed(replaced(kTable, 3, kClubMark), 4), "arts|Username/Password|u|p||Leisure|||@|0|@"),
     nullptr, 5},
    {"update removes a deletion mark of its own name", SaveMode::Update, fields("Club", "Leisure"), 2,
     {"A|Username/Password|a|a||Work|||1|0|0", "Club|Username/Password|u|p||Leisure|||@|4|@"}, nullptr, 1,
     {"Club|Username/Password|O|O||Deleted|||-1|0|0", "A|Username/Password|a|a||Work|||1|0|0",
      "Club|Username/Password|c|c||Leisure|||1|4|0"}},
    {"the edited row no longer exists", SaveMode::Update, fields("Club", "NewOne"), 6, kTable, u"", 6},
    {"a refused update changes nothing", SaveMode::Update, fields("Club_2", "Leisure"), kClub, kTable,
     messages::kNoUnderscores, kClub},
    {"an update past a limit changes nothing", SaveMode::Update,
     with(fields("Club", "Leisure"), &ServiceFields::username, chars(101)), kClub, kTable,
     messages::kUsernameTooLong, kClub},
};
// clang-format on

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.label;
}

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one of EditorTest.
class SaveRules : public EditorTest, public ::testing::WithParamInterface<Case> {};

// Runs one case: set up the table, save, then compare the table, the outcome, the changed flag
// and, for an update, the edited row.
TEST_P(SaveRules, TableAfterTheSave)
{
    const Case& c = GetParam();
    setRows(c.before);
    // Copies, because the case is const while saveService takes the fields and the edited row by
    // reference and writes to both.
    ServiceFields f = c.fields;
    int32_t edited = c.edited;
    const SaveOutcome outcome = saveService(f, c.mode, edited);

    // Compared for refused saves too: their after table equals the before table, so a refusal that
    // had already altered a row fails here.
    EXPECT_EQ(rows(), withSaveTime(c.after));
    // Tests the pointer and not the text, since the vanished-row case is a refusal whose message
    // is empty.
    if (c.message == nullptr) {
        EXPECT_TRUE(outcome.stored);
        EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
        EXPECT_TRUE(store::state().ServiceDataChanged);
        if (c.mode == SaveMode::Update) {
            // Both must name the row where the service ends up, not where it began. Renaming
            // "Club" (row 3) onto the mark "Shop" removes one of six rows and appends one, so both
            // are 5.
            EXPECT_EQ(outcome.row, edited);
        } else {
            // An Add case states no row number, so the reported row is recognised by its save
            // time. The bars on both sides pick the update column, as the last use ends the row
            // without a bar. value() gives an empty string for an index out of range, so a wrong
            // row fails the check without stopping the run.
            EXPECT_TRUE(rows().value(int(outcome.row)).contains(u'|' + saveTime() + u'|'));
        }
    } else {
        EXPECT_FALSE(outcome.stored);
        EXPECT_EQ(outcome.message, QString::fromUtf16(c.message));
        EXPECT_FALSE(store::state().ServiceDataChanged);
    }
    // Checked after refusals as well, where the edited row must keep its number. The vanished row
    // is 6, one past the last index of kTable, and stays 6.
    if (c.mode == SaveMode::Update) {
        EXPECT_EQ(edited, c.editedAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(Editor, SaveRules, ::testing::ValuesIn(kCases), caseName<Case>);

using SaveDetails = EditorTest;

// The fields after the save: trimmed, with the placeholders, also when a
// test refuses the save; the title pair and the notes as stored.
TEST_F(SaveDetails, FieldsAndStoredForms)
{
    ServiceFields f = fields("  Post ");
    f.category = "Work";
    // Blanks only and no text at all are two ways of leaving a field empty; both must end in the
    // placeholder.
    f.username = "   ";
    f.password = "";
    f.webAddress = " http://p ";
    // The stored type drops the closing colon of each title and joins the two with a slash, giving
    // "Account No/PIN".
    f.usernameTitle = "Account No:";
    f.passwordTitle = "PIN:";
    // Holds all three line endings. Each becomes one tab, so "\r\n" must be taken as a pair:
    // handled singly, it would put two tabs between "a" and "b".
    f.notes = "a\r\nb\rc\nd";
    // The underscore makes the first save fail, which shows that trimming and placeholders reach
    // the caller's fields even then.
    f.name = "  Po_st ";
    int32_t edited = -1;
    EXPECT_FALSE(saveService(f, SaveMode::Add, edited).stored);
    EXPECT_EQ(f.name, "Po_st");
    EXPECT_EQ(f.username, "NoUsername");
    EXPECT_EQ(f.password, "NoPassword");
    EXPECT_EQ(f.webAddress, "http://p");
    EXPECT_EQ(store::serviceCount(), 0);

    // The second save starts from fields the first one has already rewritten, so it also shows
    // that trimmed text and placeholders pass through unchanged.
    f.name = "Post";
    ASSERT_TRUE(saveService(f, SaveMode::Add, edited).stored);
    EXPECT_EQ(rows(), withSaveTime({ "Post|Account No/PIN|NoUsername|NoPassword|a\tb\tc\td|Work||http://p|@|0|@" }));
}

// A new category joins the list before the name is tested, so it stays
// listed when the name is taken; a refused test adds none.
TEST_F(SaveDetails, NewCategoryJoinsTheList)
{
    setRows(kTable);
    const auto listed = [](const QString& name) {
        return fw::text::indexOf(store::state().CategoryNameArray, name) >= 0;
    };
    int32_t edited = -1;
    // The underscore is found before the category is added, so "Hobby" must still be missing
    // afterwards.
    ServiceFields refused = fields("a_b", "Hobby");
    saveService(refused, SaveMode::Add, edited);
    EXPECT_FALSE(listed("Hobby"));

    // "Mail" is well formed but belongs to a live service, so this save is refused at a later
    // point, when "Hobby" is already listed and selected.
    ServiceFields taken = fields("Mail", "Hobby");
    EXPECT_EQ(saveService(taken, SaveMode::Add, edited).message, QString::fromUtf16(messages::kNameTaken));
    EXPECT_TRUE(listed("Hobby"));
    EXPECT_EQ(store::state().LastSelectedCategory, "Hobby");
    EXPECT_EQ(store::state().CategoryNameArray.at(0), "All");

    // A category listed in another letter case adds nothing and is stored
    // as typed.
    const long count = store::state().CategoryNameArray.count();
    // The count was taken with "Hobby" already listed, so an unchanged count shows that "hobby"
    // matched it.
    ServiceFields other = fields("Post", "hobby");
    ASSERT_TRUE(saveService(other, SaveMode::Add, edited).stored);
    EXPECT_EQ(store::state().CategoryNameArray.count(), count);
    // "Post" has no deletion mark to reuse, so its row was appended and is the last one.
    EXPECT_EQ(store::state().Services.at(store::serviceCount() - 1).ServiceCategory, "hobby");
}

// The renamed service's old category goes to the export jobs.
TEST_F(SaveDetails, RenameReportsTheOldCategory)
{
    setRows(kTable);
    int32_t edited = kClub;
    // A new category under the same name is no rename, so the move from "Leisure" to "Work"
    // reports no old category.
    ServiceFields moved = fields("Club", "Work");
    SaveOutcome o = saveService(moved, SaveMode::Update, edited);
    EXPECT_FALSE(o.renamed);
    EXPECT_TRUE(o.oldCategory.isEmpty());
    // The old category is read from the row as the previous update left it, hence "Work" and not
    // the "Leisure" of kTable. The space in "Club 2" matters, as an underscore would be refused.
    ServiceFields renamed = fields("Club 2", "Work");
    o = saveService(renamed, SaveMode::Update, edited);
    EXPECT_TRUE(o.renamed);
    EXPECT_EQ(o.oldCategory, "Work");
}

// The export jobs a save starts: on-every-change exports of the category
// (or of a renamed service's old category) run, periodic ones are made due
// again, manual exports and imports stay; nothing while distribution is off.
TEST_F(SaveDetails, ExportJobsOfTheSavedCategories)
{
    distribution::JobListState& jobs = distribution::jobs();
    // Parallel arrays: one index describes one job across all four, and the callback below
    // receives that index. The mixed letter case of types, intervals and categories must not
    // affect the matching.
    jobs.ImportExportNameArray = { "A", "B", "C", "D", "E", "F", "G" };
    jobs.ImportExportTypeArray = { "Export", "export", "Export", "Import", "Export", "Export", "Export" };
    jobs.ImportExportEveryArray = { "OnEveryChange", "Every 30",      "Manually", "OnEveryChange",
                                    "OnEveryChange", "onEveryChange", "Every 5" };
    // Categories are separated by tabs and match as whole names: job E with "Workshop" must run
    // for neither "Work" nor "Shop".
    jobs.ImportExportCategoriesArray = { "Work\tMail", "Mail\twork", "Work", "Work", "Workshop", "Leisure", "Leisure" };
    // runs lists the job indexes expected to start, upToDateAfter the names left from "B" and "G".
    // Saving "Work" with old category "leisure" starts A (0) and F (5), and takes out B for "work"
    // and G for "Leisure", which leaves nothing.
    struct {
        bool enabled;
        const char* category;
        const char* oldCategory;
        std::vector<int32_t> runs;
        fw::Array<QString> upToDateAfter;
    } cases[] = {
        // clang-format off
        {true, "Work", "", {0}, {"G"}},
        {true, "Work", "leisure", {0, 5}, {}},
        {true, "Mail", "", {0}, {"G"}},
        {true, "Shop", "", {}, {"B", "G"}},
        {false, "Work", "Leisure", {}, {"B", "G"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        store::state().EnableAutoDistribution = c.enabled;
        // Refilled for every case, because the call removes the periodic jobs that become due
        // again.
        transfer::state().ExportedJobNameArray = { "B", "G" };
        std::vector<int32_t> runs;
        // The callback records the index in place of running an export, so the test sees which
        // jobs start and in what order.
        runExportJobsForSave(c.category, c.oldCategory, [&](int32_t j) { runs.push_back(j); });
        EXPECT_EQ(runs, c.runs) << c.category << " " << c.oldCategory;
        EXPECT_EQ(transfer::state().ExportedJobNameArray, c.upToDateAfter) << c.category << " " << c.oldCategory;
    }
}

// What the editor saves survives the data file: written, read back,
// loaded and unlocked, every service is there as it was stored, the
// deletion mark of a rename included.
TEST_F(SaveDetails, SaveLoadRoundTripKeepsEveryService)
{
    setRows(kTable);
    int32_t edited = -1;
    // Inputs whose stored form differs from what was typed, or that take a special path: trimming,
    // placeholders, a line break in the notes, dropped and joined subcategory levels, and "Arts",
    // which reuses the row of its deletion mark.
    const std::vector<ServiceFields> adds = {
        fields("  Spaced  ", QString(30, u'k')),
        [] {
            ServiceFields f = fields("Blank user", "Work");
            f.username = "   ";
            f.password = "  ";
            f.notes = "one\r\ntwo";
            return f;
        }(),
        withSub(fields("Levels", "Work"), "No Subcategory", "x"),
        withSub(fields("Both", "Work"), "Top", "Low"),
        fields("Arts", "Work"),
    };
    for (ServiceFields f : adds)
        ASSERT_TRUE(saveService(f, SaveMode::Add, edited).stored);
    // "Club" is still at row 3: four of the adds were appended and "Arts" took over row 4, so
    // nothing before it moved.
    edited = kClub;
    ServiceFields rename = fields("Club renamed", "Leisure");
    ASSERT_TRUE(saveService(rename, SaveMode::Update, edited).stored);
    // Taken before the state is reset, with the real save times in it, so the last comparison
    // needs no "@".
    const QStringList saved = rows();

    store::StoreState& s = store::state();
    // The text is built with this password, and the unlock below must hash the same one.
    s.MasterPassword = "pw";
    s.UserNameAccount = "Default";
    // The directory is deleted with this object, so it has to outlive the reading of the file.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fw::FolderItem file(dir.filePath("Prefs.txt"));
    const QString text = store::buildServiceDataText(s.SaveCategoryFilter, s.MasterPassword);
    ASSERT_FALSE(store::saveEncryptedDataFile(file, text.toUtf8(), false, store::SaveGuard::DataFile).isEmpty());

    // Clears the services in memory, so the rows compared at the end can come only from the file.
    store::resetState();
    // The order counts: the name and value pairs are loaded first, then the services, and the
    // unlock then takes StoredCoreBlock from the loaded state. The rows are compared once the
    // unlock has succeeded.
    store::loadMasterNameValuePairs(fw::markUtf8(store::readDataFile(file)));
    store::loadServiceData(QString());
    ASSERT_TRUE(store::unlockCoreBlock(store::state().StoredCoreBlock, crypto::hashMasterPassword("pw")));
    EXPECT_EQ(rows(), saved);
}

} // namespace
