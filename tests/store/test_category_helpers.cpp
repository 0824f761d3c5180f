// Category list and service helpers: ordering, adding, the pop-up protocol
// of the three windows, and the lookups of the selected service.
#include "store_test.h"

#include "store/category_helpers.h"
#include "store/service_table.h"

using namespace store;
using namespace storetest;

namespace {

class CategoryHelpers : public StoreTest {};

// Copies the names into a QStringList, so that tests can compare whole lists and join expected
// ones with +.
QStringList categories()
{
    QStringList out;
    for (const QString& c : state().CategoryNameArray)
        out.append(c);
    return out;
}

QStringList rowsOf(const PopupRows& p)
{
    QStringList out;
    for (long i = 0; i < p.listCount(); ++i)
        out.append(p.list(i));
    return out;
}

// The order counts, since the tests compare complete lists against it.
const QStringList kReserved { "All", "Bookmark", "Textclip", "Unsorted", "DAVoruziredive" };

} // namespace

// A second call doubles the five names to ten, so code that wants a fresh list must empty it
// first. The second half shows that clearing the services leaves categories, password and
// questions alone.
TEST_F(CategoryHelpers, ReservedNamesAreAppendedNotReset)
{
    initReservedCategoryNames();
    EXPECT_EQ(categories(), kReserved);
    initReservedCategoryNames();
    EXPECT_EQ(categories(), kReserved + kReserved);

    addService({ .ServiceName = "A" });
    state().MasterPassword = "pw";
    state().MasterQuestionArray.append("q");
    state().Services.clear();
    EXPECT_EQ(serviceCount(), 0);
    EXPECT_EQ(categories(), kReserved + kReserved);
    EXPECT_EQ(state().MasterPassword, "pw");
    EXPECT_EQ(state().MasterQuestionArray.count(), 1);
}

// The rows build on each other: the list grows from row to row, and the second 40-letter row and
// "zoo" are refused only because an earlier row was added. Names are matched without regard to
// case, but the caller gets back its own spelling, "bookmark" and not the listed "Bookmark".
// "Deleted" is passed through without ever being listed.
TEST_F(CategoryHelpers, AddCategoryIfNewTable)
{
    initReservedCategoryNames();
    const QString forty = QString(40, QChar('k'));
    struct Row {
        QString given;
        QString stored;
        bool added;
    } rows[] = {
        // clang-format off
        {"Deleted", "Deleted", false},
        {"", "Unsorted", false},
        {forty, forty.left(30), true},
        {forty, forty.left(30), false}, // found by its cut the second time
        {"bookmark", "bookmark", false},  // "Bookmark" is listed
        {"Zoo", "Zoo", true},
        {"zoo", "zoo", false},
    };
    // clang-format on
    for (const Row& r : rows) {
        // Read anew in each round because added rows lengthen the list; it starts at five and ends
        // at seven.
        const long before = state().CategoryNameArray.count();
        EXPECT_EQ(addCategoryIfNew(r.given, false), r.stored) << r.given.toStdString();
        EXPECT_EQ(state().CategoryNameArray.count(), before + (r.added ? 1 : 0)) << r.given.toStdString();
    }
    EXPECT_EQ(categories(), kReserved + QStringList({ forty.left(30), "Zoo" }));
    EXPECT_FALSE(categories().contains("Deleted"));
}

TEST_F(CategoryHelpers, SortPutsReservedNamesFirstInTheirSpelling)
{
    // Only two of the reserved names are present, and sorting must not bring in the others: five
    // names go in and five come out, with "unsorted" respelled.
    state().CategoryNameArray = TextArray { "work", "unsorted", "Alpha", "All", "Mail" };
    sortCategories();
    EXPECT_EQ(categories(), (QStringList { "All", "Unsorted", "Alpha", "Mail", "work" }));
    // "Deleted" does not count as reserved, although addCategoryIfNew() keeps it out of the list
    // too.
    EXPECT_FALSE(isReservedCategoryName("Deleted"));
    EXPECT_TRUE(isReservedCategoryName("davoruziredive"));
}

TEST_F(CategoryHelpers, RebuildFillsThreeWindowsAndRestoresTheChoice)
{
    initReservedCategoryNames();
    // Added in the wrong order on purpose: the rows below show Home before Work, so the rebuild
    // has to sort.
    addCategoryIfNew("Work", false);
    addCategoryIfNew("Home", false);
    Links& w = links();
    int mainHandlerRuns = 0;
    // The main window's handler acts only while it is armed, and disarms.
    testenv::fakeStoreMainWindow()->category_.onChange = [&] {
        // Counts only changes that happen while the flag is set. Clearing it makes each arming
        // good for one run, so an unarmed change of the row leaves the counter alone.
        if (w.mainWindow->isClickOnCategoryPopupMenu()) {
            w.mainWindow->setClickOnCategoryPopupMenu(false);
            ++mainHandlerRuns;
        }
    };

    // Lower case on purpose: the lookup ignores case, and the windows then show the list's own
    // "Work".
    state().LastSelectedCategory = "work";
    rebuildCategoryMenus();
    const QStringList popupRows { "All", "Bookmark", "Textclip", "Unsorted", "DAVoruziredive", "-", "Home", "Work" };
    EXPECT_EQ(rowsOf(w.mainWindow->categoryPopupMenu()), popupRows);
    EXPECT_EQ(rowsOf(w.floater->categoryPopupMenu()), popupRows);
    // The editor's lists have neither "All" nor the "-" divider, since a service cannot be filed
    // under those.
    EXPECT_EQ(rowsOf(w.serviceEditor->serviceCategoryComboBox()),
              (QStringList { "Bookmark", "Textclip", "Unsorted", "DAVoruziredive", "Home", "Work" }));
    EXPECT_EQ(rowsOf(w.serviceEditor->serviceCategoryPopupMenu()), rowsOf(w.serviceEditor->serviceCategoryComboBox()));
    EXPECT_EQ(w.serviceEditor->serviceCategoryComboBox().text(), "Work");
    // The editor's pop-up has the same rows as the combo box but no row chosen; the text stands in
    // the combo box alone.
    EXPECT_EQ(w.serviceEditor->serviceCategoryPopupMenu().listIndex(), -1);
    // Both windows hidden: both pop-ups show the row, the armed main handler ran once.
    EXPECT_EQ(w.mainWindow->categoryPopupMenu().text(), "Work");
    EXPECT_EQ(w.floater->categoryPopupMenu().text(), "Work");
    EXPECT_EQ(mainHandlerRuns, 1);
    EXPECT_TRUE(state().CategoryChoiceRestored);

    // A remembered category that no longer exists: "Unsorted" in the editor, "All" in the pop-ups.
    state().LastSelectedCategory = "Gone";
    rebuildCategoryMenus();
    EXPECT_EQ(w.serviceEditor->serviceCategoryComboBox().text(), "Unsorted");
    EXPECT_EQ(w.mainWindow->categoryPopupMenu().text(), "All");
}

TEST_F(CategoryHelpers, SelectionArmsOnlyTheVisibleWindow)
{
    initReservedCategoryNames();
    rebuildCategoryMenus();
    Links& w = links();
    // The rebuild may leave the main window armed, and the check further down could then not tell
    // that from arming by selectCategoryInPopups().
    w.mainWindow->setClickOnCategoryPopupMenu(false);
    testenv::fakeStoreFloater()->setVisibleForTest(true);
    selectCategoryInPopups("Textclip");
    EXPECT_TRUE(w.floater->isClickOnCategoryPopupMenu());
    EXPECT_FALSE(w.mainWindow->isClickOnCategoryPopupMenu());
    EXPECT_EQ(w.floater->categoryPopupMenu().text(), "Textclip");
    EXPECT_EQ(w.mainWindow->categoryPopupMenu().text(), "All"); // left as it was

    // Both windows are visible from here on, and the main window must now be armed and follow the
    // choice.
    testenv::fakeStoreMainWindow()->setVisibleForTest(true);
    selectCategoryInPopups("DAVoruziredive");
    EXPECT_TRUE(w.mainWindow->isClickOnCategoryPopupMenu());
    EXPECT_EQ(w.mainWindow->categoryPopupMenu().text(), "DAVoruziredive");
}

TEST_F(CategoryHelpers, SelectedServiceIsTheLiveOneShown)
{
    // The deletion mark comes first in the table, so a search that simply took the first match by
    // name would return 0 instead of 2.
    addService({ .ServiceName = "Tom & Jerry", .ServiceCategory = "Deleted", .ServiceUpdateTime = "-3800000000" });
    addService({ .ServiceName = "Mail", .ServiceCategory = "Work" });
    addService({ .ServiceName = "Tom & Jerry", .ServiceCategory = "Work" });
    Links& w = links();
    PopupRows& categoryPopup = w.mainWindow->categoryPopupMenu();
    PopupRows& serviceMenu = w.mainWindow->serviceMenu();
    for (const char* row : { "All", "Work", "Home" })
        categoryPopup.addRow(row);
    // Menu rows carry a doubled ampersand where the service has one, so the lookup must turn "Tom
    // && Jerry" back into "Tom & Jerry" before comparing.
    for (const char* row : { "Mail", "Tom && Jerry", " " })
        serviceMenu.addRow(row);

    // Pop-up row, menu row and expected table index. In the third row, category 1 is "Work" and
    // menu row 0 is "Mail", which is service 1; -1 means that no live service fits both.
    struct Row {
        long category;
        long service;
        int32_t expected;
    } rows[] = {
        // clang-format off
        {0, 1, 2},  // the deletion mark of the same name is skipped
        {1, 1, 2},
        {1, 0, 1},
        {2, 0, -1}, // no "Mail" in "Home"
        {0, 2, -1}, // the row of an empty list
    };
    // clang-format on
    for (const Row& r : rows) {
        categoryPopup.setListIndex(r.category);
        serviceMenu.setListIndex(r.service);
        EXPECT_EQ(findSelectedServiceIndex(), r.expected) << r.category << "/" << r.service;
    }

    const fw::Dictionary<int32_t> index = buildServiceNameIndex();
    // Three records but two keys, as the deletion mark and the live service share a name; the key
    // must lead to the live one at 2.
    EXPECT_EQ(index.count(), 2);
    EXPECT_EQ(index.value(QStringLiteral("tom & jerry")), 2);

    selectServiceInMenus("tom && jerry");
    EXPECT_EQ(serviceMenu.listIndex(), 1);
    // An unknown name falls back to the first row. The menu stood at row 1 before, so the 0 is a
    // real change.
    selectServiceInMenus("nothing");
    EXPECT_EQ(serviceMenu.listIndex(), 0);
}

// A service is a bookmark through its category (Link) or through a web address with both
// placeholder names in place of a login (Both). Clip has the placeholders but no address, which
// makes it a text clip; Login has an address but a real login and is neither.
TEST_F(CategoryHelpers, KindsOfService)
{
    addService({ .ServiceName = "Link", .ServiceCategory = "Bookmark", .ServiceWebAddress = "http://a" });
    addService({ .ServiceName = "Clip",
                 .ServiceNotes = "n",
                 .ServicePassword = "NoPassword",
                 .ServiceUsername = "NoUsername" });
    addService({ .ServiceName = "Both",
                 .ServicePassword = "NoPassword",
                 .ServiceUsername = "NoUsername",
                 .ServiceWebAddress = "x" });
    addService({ .ServiceName = "Login", .ServiceWebAddress = "x" });
    EXPECT_TRUE(isBookmarkService(0));
    EXPECT_FALSE(isBookmarkService(1));
    EXPECT_TRUE(isBookmarkService(2));
    EXPECT_FALSE(isBookmarkService(3));
    EXPECT_TRUE(isTextclipOnlyService(1));
    EXPECT_FALSE(isTextclipOnlyService(2));
    // One value below the table and one just past its last index, 3. findSelectedServiceIndex()
    // returns -1 when nothing fits, so these functions must answer false to it.
    for (int32_t outside : { -1, 4 }) {
        EXPECT_FALSE(isBookmarkService(outside));
        EXPECT_FALSE(isTextclipOnlyService(outside));
    }
}

TEST_F(CategoryHelpers, UniqueNamesAndCleanTexts)
{
    EXPECT_EQ(makeUniqueServiceName("Service Name "), "Service Name ");
    addService({ .ServiceName = "Service Name " });
    addService({ .ServiceName = "service name 0", .ServiceUpdateTime = "-1" }); // deletion marks count too
    // Numbers are tried from 0 and appended to the name. "Service Name 0" is taken by the
    // lower-case deletion mark, so 1 is the first free one.
    EXPECT_EQ(makeUniqueServiceName("Service Name "), "Service Name 1");

    // Two parts around one slash are not enough: "Login/Password" has that form and is still
    // replaced. An empty part, a second slash or an overlong text also gives the usual pair.
    struct Titles {
        const char* given;
        const char* result;
    } titles[] = {
        // clang-format off
        {"name/pin", "name/pin"},
        {"Account No/Runtime Key", "Account No/Runtime Key"},
        {"Username/Password/PIN", "Username/Password"},
        {"/Password", "Username/Password"},
        {"Login/Password", "Username/Password"},
        {"Account No/Runtime Keyxxxxxxxx", "Username/Password"},
        {"", "Username/Password"},
    };
    // clang-format on
    for (const Titles& t : titles)
        EXPECT_EQ(validateUsernamePasswordTitles(t.given), t.result) << t.given;

    EXPECT_EQ(validateTimestamp(""), "");
    EXPECT_EQ(validateTimestamp("3800000000"), "3800000000");
    // A text with a letter in it is replaced by a new time stamp, while an empty one stays empty.
    // Passing the result in again shows that it is accepted unchanged.
    const QString now = validateTimestamp("38a");
    EXPECT_FALSE(now.isEmpty());
    EXPECT_EQ(validateTimestamp(now), now);

    // Underscores become hyphens, the four spaces shrink to one, the tab goes without leaving a
    // space, the entity turns into a plain apostrophe, and of the two spaces at the end one
    // remains.
    EXPECT_EQ(cleanServiceName("a__b    c\tIt&#8217;s  "), "a--b cIt's ");
    // Tab, CR and LF are removed, but the character 7f stays.
    EXPECT_EQ(stripControlCharacters("a\tb\rc\nd\x7f"), "abcd\x7f");
}
