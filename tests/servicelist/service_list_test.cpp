// The service list: which live services each combination of filters lists
// and in what order, the empty list, the remembered selection, the category
// change with and without Control, the search field's double click, and a
// rebuild that fails.
#include "app/ui/bundle_pictures.h"
#include "floater/ui/floater_window.h"
#include "framework/exceptions.h"
#include "framework/text/collation.h"
#include "framework/text/text.h"
#include "list_fixture.h"
#include "mainwindow/service_rows.h"
#include "support/accented_names.h"

using namespace listtest;

namespace {

// Live services of every kind, deletion marks and unstamped rows among them.
std::vector<store::ServiceRecordClass> fixtureServices()
{
    // A service holding both placeholders has no login. With a web address it is then listed as a
    // bookmark, with notes as a text clip, whatever its category: "Wiki" in Work is a bookmark,
    // "Recipe" in Personal a text clip.
    const QString nu = QStringLiteral("NoUsername");
    const QString np = QStringLiteral("NoPassword");
    // Fourteen rows, of which eleven can be listed. "Gone" is a deletion mark, and "Fresh" and
    // "Zero" have an empty or zero update time; these three must not turn up in any expected list.
    // Tests below rely on the count of eleven, so a row added here changes them too.
    return {
        { .ServiceName = "Alpha",
          .ServiceCategory = "Work",
          .ServiceSubCategory = "Home",
          .ServiceWebAddress = "alpha.example" },
        { .ServiceName = "beta", .ServiceCategory = "Work", .ServiceSubCategory = "Work/A" },
        { .ServiceName = "Forum",
          .ServiceCategory = "Personal",
          .ServiceSubCategory = "Work/B",
          .ServiceWebAddress = "https://forum.example" },
        { .ServiceName = "My forums", .ServiceCategory = "Personal" },
        { .ServiceName = "A&B", .ServiceCategory = "Unsorted" },
        { .ServiceName = "ab%cd", .ServiceCategory = "Unsorted" },
        { .ServiceName = "Gone",
          .ServiceCategory = "Deleted",
          .ServicePassword = "O",
          .ServiceUpdateTime = "-3700000100",
          .ServiceUsername = "O" },
        { .ServiceName = "Fresh", .ServiceCategory = "Work", .ServiceUpdateTime = "" },
        { .ServiceName = "Zero", .ServiceCategory = "Work", .ServiceUpdateTime = "0" },
        { .ServiceName = "News",
          .ServiceCategory = "Bookmark",
          .ServicePassword = np,
          .ServiceUsername = nu,
          .ServiceWebAddress = "news.example" },
        { .ServiceName = "Wiki",
          .ServiceCategory = "Work",
          .ServicePassword = np,
          .ServiceUsername = nu,
          .ServiceWebAddress = "wiki.example" },
        { .ServiceName = "Recipe",
          .ServiceCategory = "Personal",
          .ServiceNotes = "flour",
          .ServicePassword = np,
          .ServiceUsername = nu },
        { .ServiceName = "Snippet",
          .ServiceCategory = "Textclip",
          .ServiceNotes = "ls -l",
          .ServicePassword = np,
          .ServiceUsername = nu },
        { .ServiceName = "Sub", .ServiceCategory = "Work", .ServiceSubCategory = "Work" },
    };
}

struct FilterCase {
    const char* what;
    const char* category;
    // An empty string means no filter by kind, while a name that is not a known kind matches
    // nothing instead of being ignored.
    const char* kind;
    // Matched as a prefix of the name, ignoring letter case, unless it begins with "%". Then every
    // "%" is removed and the rest is sought anywhere: "%a%b" becomes "ab", which finds "ab%cd" but
    // not "A&B". A lone "%" leaves an empty search, which lists everything.
    const char* search;
    // An upper level takes in the levels beneath it: "Work" finds the sub-categories "Work",
    // "Work/A" and "Work/B", while "Work/A" finds just itself. This is the sub-category field, so
    // a service whose category is Work does not match by that alone.
    const char* sub;
    // Row texts in list order, with ampersands doubled as in the menu. A single blank stands for
    // the placeholder row of an empty list.
    QStringList expected;
};

// clang-format off
const FilterCase kFilterCases[] = {
    { "every live service, alphabetical", "All", "", "", "",
      { "A&&B", "ab%cd", "Alpha", "beta", "Forum", "My forums", "News", "Recipe", "Snippet", "Sub", "Wiki" } },
    { "one category, unstamped rows left out", "Work", "", "", "", { "Alpha", "beta", "Sub", "Wiki" } },
    { "Bookmark takes every bookmark", "Bookmark", "", "", "", { "News", "Wiki" } },
    { "Textclip takes every text clip", "Textclip", "", "", "", { "Recipe", "Snippet" } },
    { "web logins", "All", "Login", "", "", { "Alpha", "Forum" } },
    { "others", "All", "Other", "", "", { "A&&B", "ab%cd", "beta", "My forums", "Sub" } },
    { "bookmarks by kind", "All", "Bookmark", "", "", { "News", "Wiki" } },
    { "text clips by kind", "All", "Textclip", "", "", { "Recipe", "Snippet" } },
    { "an unknown kind lists nothing", "All", "Gadget", "", "", { " " } },
    { "prefix, letter case ignored", "All", "", "FOR", "", { "Forum" } },
    { "substring", "All", "", "%for", "", { "Forum", "My forums" } },
    { "every % of a substring search goes", "All", "", "%a%b", "", { "ab%cd" } },
    { "a later % is a character of the prefix", "All", "", "ab%", "", { "ab%cd" } },
    { "a lone % lists everything", "Work", "", "%", "", { "Alpha", "beta", "Sub", "Wiki" } },
    { "upper sub-category level", "All", "", "", "Work", { "beta", "Forum", "Sub" } },
    { "both sub-category levels", "All", "", "", "Work/A", { "beta" } },
    { "category and sub-category", "Work", "", "", "Home", { "Alpha" } },
    { "every filter at once", "Personal", "Login", "%OR", "Work", { "Forum" } },
    { "nothing passes", "Personal", "Textclip", "z", "", { " " } },
};
// clang-format on

} // namespace

class ServiceListFilters : public ListTest, public ::testing::WithParamInterface<FilterCase> {};

// Applies one combination of filters to the same table and checks the pop-up as well as the row
// texts kept beside it.
TEST_P(ServiceListFilters, ListsTheLiveServicesThatPassInOrder)
{
    const FilterCase& c = GetParam();
    setServices(fixtureServices());
    showCategory(QString::fromUtf8(c.category));
    mainwindow::listState().ServiceKindFilter = QString::fromUtf8(c.kind);
    window().BookmarkSubcategory = QString::fromUtf8(c.sub);
    window().SearchEditField().setText(QString::fromUtf8(c.search));
    // An explicit rebuild makes the kind and the sub-category count even in a case whose search
    // text stays empty.
    window().rebuildServiceMenu();

    EXPECT_EQ(rows(), c.expected);
    // The stored array holds the same texts as the pop-up, except that the blank placeholder row
    // is not stored: an empty list leaves the array empty. Code reading the array must not expect
    // one entry per menu row in that case.
    const fw::Array<QString>& stored = mainwindow::listState().ServiceMenuTextArray;
    if (c.expected == QStringList { " " })
        EXPECT_TRUE(stored.isEmpty());
    else
        EXPECT_EQ(QStringList(stored.begin(), stored.end()), c.expected);
    EXPECT_FALSE(mainwindow::listState().ServiceMenuRebuilding);
}

INSTANTIATE_TEST_SUITE_P(Table, ServiceListFilters, ::testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(ListTest, EmptyListShowsTheBlankRowAndNoService)
{
    // "Personal" does contain a service, but one without an update stamp, so the category exists
    // and still lists nothing.
    setServices({ { .ServiceName = "Only", .ServiceCategory = "Work" },
                  { .ServiceName = "Unstamped", .ServiceCategory = "Personal", .ServiceUpdateTime = "" } });
    showCategory("Personal");
    EXPECT_EQ(rows(), QStringList { " " });
    // The blank row is itself selected, so a list index of 0 does not prove that a service is
    // chosen; the service index of -1 tells the two apart.
    EXPECT_EQ(window().ServiceMenu().listIndex(), 0);
    EXPECT_EQ(store::findSelectedServiceIndex(), -1);
    EXPECT_EQ(window().UsernameTitleText().text(), "Username:");
    EXPECT_FALSE(window().UsernameClipBButton().isVisibleTo(&window()));
}

TEST_F(ListTest, RowWithAmpersandStandsForItsService)
{
    setServices({ { .ServiceName = "A&B", .ServiceUsername = "amp" }, { .ServiceName = "C" } });
    // The remembered selection is kept as row text, with the ampersand doubled, and not as the
    // bare service name. It is set before the list is built so that the build finds the row again.
    store::state().LastSelectedService = QStringLiteral("A&&B");
    showCategory("All");
    EXPECT_EQ(chosenRow(), "A&&B");
    // The lookup has to undo the doubling to get from the row "A&&B" to the service "A&B" at table
    // index 0.
    EXPECT_EQ(store::findSelectedServiceIndex(), 0);
    EXPECT_EQ(window().UsernameText().text(), "amp");
}

TEST_F(ListTest, HiddenSelectionGivesWayToTheFirstRowWhichIsRemembered)
{
    setServices({ { .ServiceName = "Alpha", .ServiceCategory = "Work" },
                  { .ServiceName = "Beta", .ServiceCategory = "Home" },
                  { .ServiceName = "Gamma", .ServiceCategory = "Home" } });
    store::state().LastSelectedService = QStringLiteral("Alpha");
    showCategory("All");
    EXPECT_EQ(chosenRow(), "Alpha");

    // Setting the search text rebuilds the list by itself, with no call to rebuildServiceMenu. The
    // prefix "g" leaves one row and hides the remembered "Alpha".
    window().SearchEditField().setText("g");
    EXPECT_EQ(rows(), QStringList { "Gamma" });
    EXPECT_EQ(store::state().LastSelectedService, "Gamma");

    // The full list is back, yet "Alpha" is not chosen again, because the row that took its place
    // has overwritten the remembered name.
    window().SearchEditField().setText("");
    EXPECT_EQ(chosenRow(), "Gamma");
}

// Starts with a kind and a sub-category filter in force, then changes the category twice: with
// Control held both filters stay, without it both are cleared along with their pictures.
TEST_F(ListTest, CategoryChangeResetsKindAndSubCategoryUnlessControlIsHeld)
{
    setServices(fixtureServices());
    showCategory("All");
    mainwindow::MainWindow& w = window();
    // Imitates a user's choice: the click flag has to be set before the index changes, or the
    // change handler ignores the selection. The assertion leaves just the lambda, which is why the
    // lambda returns nothing.
    auto chooseCategory = [&](const QString& name) {
        const int row = rowsOf(w.CategoryPopupMenu()).indexOf(name);
        ASSERT_GE(row, 0);
        w.isClickOnCategoryPopupMenu = true;
        w.CategoryPopupMenu().setListIndex(row);
    };

    mainwindow::listState().ServiceKindFilter = QStringLiteral("Other");
    w.BookmarkSubcategory = QStringLiteral("Work");
    // Set before the choice, since the handler looks at the key while the selection changes.
    testenv::fakeKeyboard()->controlDown = true;
    chooseCategory("Work");
    // All three filters apply together. Within Work, "Alpha" is a web login and "Wiki" a bookmark,
    // so kind Other leaves "beta" and "Sub", whose sub-categories both lie under Work.
    EXPECT_EQ(rows(), QStringList({ "beta", "Sub" }));
    EXPECT_EQ(mainwindow::listState().ServiceKindFilter, "Other");
    EXPECT_EQ(store::state().LastSelectedCategory, "Work");

    testenv::fakeKeyboard()->controlDown = false;
    chooseCategory("Personal");
    // With the old filters still in force the list would differ: "Recipe" is a text clip, and
    // neither it nor "My forums" has a sub-category.
    EXPECT_EQ(rows(), QStringList({ "Forum", "My forums", "Recipe" }));
    EXPECT_EQ(mainwindow::listState().ServiceKindFilter, "");
    EXPECT_EQ(w.BookmarkSubcategory, "");
    // The pictures on the canvases stand for the filters, so a reset that changed the values alone
    // would leave the window showing filters no longer in force. The floater's copy of the kind
    // picture has to follow as well.
    EXPECT_EQ(w.SubCategoryPopupCanvas().backdrop(), app::statesubcatnonePicture());
    EXPECT_EQ(w.ServiceTypePopupCanvas().backdrop(), app::stateallPicture());
    EXPECT_EQ(floater().serviceTypePicture, app::stateallPicture());

    // A selection made by code, without the click flag, changes nothing.
    w.CategoryPopupMenu().setListIndex(rowsOf(w.CategoryPopupMenu()).indexOf("Work"));
    // The category pop-up now stands on "Work", but the list is still the one for "Personal".
    EXPECT_EQ(rows(), QStringList({ "Forum", "My forums", "Recipe" }));
}

TEST_F(ListTest, DoubleClickInTheSearchFieldEmptiesIt)
{
    setServices(fixtureServices());
    showCategory("All");
    mainwindow::MainWindow& w = window();
    w.SearchEditField().setText("for");
    ASSERT_EQ(rows(), QStringList { "Forum" });

    advance(1000);
    w.SearchEditField_MouseDown(w.SearchEditField(), 1, 1);
    advance(600); // 36 ticks: two single clicks
    w.SearchEditField_MouseDown(w.SearchEditField(), 1, 1);
    EXPECT_EQ(w.SearchEditField().text(), "for");

    // The gap is measured from the second press, not the first: 200 ms at 60 ticks a second is 12
    // ticks, which counts as a double click where the 36 before did not.
    advance(200); // 12 ticks
    w.SearchEditField_MouseDown(w.SearchEditField(), 1, 1);
    EXPECT_EQ(w.SearchEditField().text(), "");
    // Emptying the field also rebuilds the list, so all eleven live services are back.
    EXPECT_EQ(rows().size(), 11);
}

TEST_F(ListTest, AfterTheFirstSearchEveryRebuildFocusesTheVisibleSearchField)
{
    setServices(fixtureServices());
    showCategory("All");
    // Building the list before any search must not take the focus away from where the user is.
    EXPECT_EQ(floater().searchFocusCount, 0);
    // This change rebuilds once by itself and the call after it rebuilds again, which makes the
    // two focus requests counted below.
    window().SearchEditField().setText("a");
    window().rebuildServiceMenu();
    // The main window is hidden here, so the floater's field takes it.
    EXPECT_EQ(floater().searchFocusCount, 2);
}

TEST_F(ListTest, FailedRebuildReportsAndLeavesThePopupsListening)
{
    setServices(fixtureServices());
    showCategory("All");
    // A fault inside the rebuild: the floater's sort picture throws, as an
    // index outside the service table would.
    struct FailingFloater : testenv::FakeFloaterWindowLink {
        void setSortPicture(std::shared_ptr<fw::Picture>) override { throw fw::OutOfBoundsException(); }
    };
    // Replaced after the first build, so that build succeeds and the fault strikes in the rebuild
    // under test.
    mainwindow::links().floater = std::make_shared<FailingFloater>();
    window().rebuildServiceMenu();
    // The exception stays inside the rebuild and is reported under the method's name, so the
    // caller carries on.
    EXPECT_TRUE(testenv::fakeMessageBox().texts().contains("MainWindow.rebuildServiceMenu"));
    // The flag has to be cleared on the failing path too. Left set, it would mark a rebuild as
    // still running and the pop-ups would go on ignoring choices.
    EXPECT_FALSE(mainwindow::listState().ServiceMenuRebuilding);
}

TEST_F(ListTest, DeferredRebuildFollowsTheTimer)
{
    setServices(fixtureServices());
    showCategory("All");
    // Changing the filter value does not touch the list; the rows follow at the next rebuild, here
    // the one the timer makes.
    mainwindow::listState().ServiceKindFilter = QStringLiteral("Bookmark");
    window().SubCatSelectTimer().setMode(fw::Timer::Single);
    // The timer's period is 100 ms: after 99 ms the old eleven rows still stand, and one more
    // millisecond brings the filtered list.
    advance(99);
    EXPECT_EQ(rows().size(), 11);
    advance(1);
    EXPECT_EQ(rows(), QStringList({ "News", "Wiki" }));
}

// The list's own sort must give the alphabetical order exactly (the sort
// pop-up's alphabetical order and the sub-category menu use that one), for
// mixed letter case, accents and characters beyond the basic plane.
TEST_F(ListTest, ListOrderIsTheAlphabeticalOrder)
{
    // Three spellings of "alpha" compare equal when case is ignored, so they show whether ties
    // keep their table order. One literal is split before "bc" because b and c are hexadecimal
    // digits and would otherwise be read as part of the escape before them.
    const QStringList names = { "beta",
                                "Alpha",
                                "alpha",
                                "ALPHA",
                                QString::fromUtf8("\xc3\x89mile"),
                                "emma",
                                QString::fromUtf8("Zo\xc3\xab"),
                                QString::fromUtf8("\xf0\x9d\x92\x9c"
                                                  "bc"),
                                QString::fromUtf8("\xef\xac\x81ne"),
                                "A&B",
                                "a b",
                                "a",
                                "" };
    std::vector<store::ServiceRecordClass> services;
    for (const QString& n : names)
        services.push_back({ .ServiceName = n });
    setServices(services);
    QStringList expected;
    // The reference list is made of row texts and not bare names, since the list returns rows:
    // "A&B" enters as "A&&B", and the doubling takes part in the sorting.
    for (const QString& n : names)
        expected << mainwindow::serviceRowText(n);
    fw::text::sortAlphabetically(expected);

    // Only the category is set; the other filters stay empty, so every name gets through.
    mainwindow::ServiceListFilter all;
    all.category = QStringLiteral("All");
    EXPECT_EQ(mainwindow::listedServiceRows(all), expected);
    // The names go in backwards, so the three spellings of "alpha" arrive as "ALPHA", "alpha",
    // "Alpha". A sort that did not keep the incoming order of equal names would differ from the
    // reference.
    const fw::Array<QString> stored(std::vector<QString>(names.rbegin(), names.rend()));
    EXPECT_EQ(mainwindow::rowsAlphabetically(stored), [&] {
        QStringList reversed(names.rbegin(), names.rend());
        fw::text::sortAlphabetically(reversed);
        return reversed;
    }());
}

// Listing the same rows again gives the same order, and a list whose rows
// changed in place (a rename, the same count) is sorted afresh.
TEST_F(ListTest, AListedAgainAfterARenameIsSortedAfresh)
{
    setServices({ { .ServiceName = "b" }, { .ServiceName = "c" }, { .ServiceName = "a" } });
    mainwindow::ServiceListFilter all;
    all.category = QStringLiteral("All");
    EXPECT_EQ(mainwindow::listedServiceRows(all), QStringList({ "a", "b", "c" }));
    // The second call with nothing changed must give the same answer, whether or not an earlier
    // order is reused.
    EXPECT_EQ(mainwindow::listedServiceRows(all), QStringList({ "a", "b", "c" }));
    // Renames "c" to "0" directly in the table. The count stays at three, so a check of the count
    // alone would miss the change and the old order would put the renamed row last.
    store::state().Services.at(1).ServiceName = QStringLiteral("0");
    EXPECT_EQ(mainwindow::listedServiceRows(all), QStringList({ "0", "a", "b" }));
}

// Every list the main window and the floater sort by name follows the
// alphabetical order: accented names among their letters, letter case
// ignored, names that differ only in case in table order. The sort pop-up's
// alphabetical order gives the list's own order back.
TEST_F(ListTest, EveryListSortedByNameIsAlphabetical)
{
    // Puts the program's own floater in place of the fake, since the test reads the rows of its
    // real service pop-up.
    testenv::useProgramFloater();
    using namespace testenv::accented;
    // The table is deliberately out of order at each level: names, categories, and the two
    // sub-categories under kOel. Two services carry use counts for the sort by use.
    setServices({ { .ServiceName = kZurich, .ServiceCategory = "Zoo", .ServiceUseCount = 4 },
                  { .ServiceName = "bank", .ServiceCategory = kAemter, .ServiceSubCategory = kOel + "/Zinn" },
                  { .ServiceName = kTokyoBank, .ServiceCategory = kAemter, .ServiceSubCategory = "Post" },
                  { .ServiceName = "Bank", .ServiceCategory = kAemter, .ServiceSubCategory = kOel + "/" + kAehre },
                  { .ServiceName = kAerztekammer, .ServiceCategory = "Zoo", .ServiceUseCount = 9 },
                  { .ServiceName = "Apple", .ServiceCategory = "Apfel" } });
    // "bank" comes before "Bank" because it stands earlier in the table; swapping those two
    // services would swap them here.
    const QStringList alphabetical = { "Apple", kAerztekammer, "bank", "Bank", kZurich, kTokyoBank };

    showCategory("All");
    EXPECT_EQ(rows(), alphabetical);
    window().copyPopupsToFloater();
    EXPECT_EQ(rowsOf(floater::floaterWindowInstance().ServiceMenu()), alphabetical);

    // The answer is laid down before the pop-up opens, as the fake chooser returns it during the
    // call that follows.
    testenv::fakePopupChooser().chooseText("Sort by Most Used");
    window().sortServicesForPopup(0, 0);
    // Counts 9 and 4 come first. The other four services set no count, so their order is left
    // unchecked.
    ASSERT_EQ(rows().mid(0, 2), QStringList({ kAerztekammer, kZurich }));
    testenv::fakePopupChooser().chooseText("Sort Alphabetically");
    window().sortServicesForPopup(0, 0);
    // Sorting by name after sorting by use must restore the order completely, including the "bank"
    // and "Bank" pair that differs in case alone.
    EXPECT_EQ(rows(), alphabetical);

    // The category pop-up: the reserved names first, then the others.
    const QStringList categories = rowsOf(window().CategoryPopupMenu());
    // Takes the last three entries, so the test does not depend on how many reserved names precede
    // them.
    EXPECT_EQ(categories.mid(categories.size() - 3), QStringList({ kAemter, "Apfel", "Zoo" }));

    showCategory(kAemter);
    // Cancelling lets the menu be built and recorded without a sub-category being chosen, which
    // would filter the list.
    testenv::fakePopupChooser().cancel();
    window().doSubCategoryPopup(true, 0, 0);
    // Refers to the chooser's own record of the last menu shown, so no other menu may be opened
    // while the items are being read.
    const std::vector<fw::MenuSpec::Item>& items = testenv::fakePopupChooser().menus.back().items;
    // The size is asserted before indexing. The sub-categories start at the third item.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[2].text, kOel);
    EXPECT_EQ(items[3].text, "Post");
    // Two services share the upper level kOel, which appears once with both lower levels beneath
    // it. "Zinn" comes first in the table but last here, so the children are sorted too.
    ASSERT_EQ(items[2].children.size(), 2u);
    EXPECT_EQ(items[2].children[0].text, kAehre);
    EXPECT_EQ(items[2].children[1].text, "Zinn");
}
