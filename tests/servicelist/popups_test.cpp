// The sort, sub-category and service-kind pop-ups and the click areas that
// open them.
#include "app/ui/bundle_pictures.h"
#include "list_fixture.h"
#include "mainwindow/service_rows.h"

using namespace listtest;

namespace {

// Flattens a menu into one string per item, with submenus in brackets, so that a whole tree
// compares in one line. An item "Work" with the children "Mail" and "Web" becomes
// "Work[Mail,Web]", and deeper levels nest the same way.
QStringList itemTexts(const std::vector<fw::MenuSpec::Item>& items)
{
    QStringList out;
    for (const auto& item : items)
        out << (item.children.empty() ? item.text : item.text + "[" + itemTexts(item.children).join(",") + "]");
    return out;
}

// A menu is answered inside the call that opens it, so a test sets the answer here first and looks
// at `menus` and `positions` afterwards.
testenv::FakePopupChooser& chooser()
{
    return testenv::fakePopupChooser();
}

} // namespace

// Four services whose three sort orders all differ, with "Beta" chosen. Beta leads none of the
// orders, so a choice that jumps to the top row after sorting is easy to tell from one that
// stayed.
class SortTest : public ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        // Alpha and Delta tie at 3 uses. Alpha has no stamp, and Beta's "900" is small as a number
        // though it would come after "3700000009" as text, so the order by time shows which
        // comparison is made.
        setServices({ { .ServiceName = "Gamma", .ServiceLastUseTime = "3700000005", .ServiceUseCount = 12 },
                      { .ServiceName = "Alpha", .ServiceLastUseTime = "", .ServiceUseCount = 3 },
                      { .ServiceName = "Delta", .ServiceLastUseTime = "3700000009", .ServiceUseCount = 3 },
                      { .ServiceName = "Beta", .ServiceLastUseTime = "900", .ServiceUseCount = 0 } });
        store::state().LastSelectedService = QStringLiteral("Beta");
        showCategory("All");
        chooseService("Beta");
    }
    void sortBy(const QString& item)
    {
        chooser().chooseText(item);
        window().sortServicesForPopup(100, 200);
    }
};

TEST_F(SortTest, MostUsedFirstThenAlphabeticalAgain)
{
    sortBy("Sort by Most Used");
    // The counts are 12, 3, 3 and 0. In the tie Delta, at table index 2, goes before Alpha at
    // index 1.
    EXPECT_EQ(rows(), QStringList({ "Gamma", "Delta", "Alpha", "Beta" }));
    // Sorting moves the choice to the top row and does not keep Beta.
    EXPECT_EQ(chosenRow(), "Gamma");
    EXPECT_EQ(window().SortByPopupCanvas().backdrop(), app::statemostusedPicture());
    // The floater shows the same sort picture, so both windows have to be told.
    EXPECT_EQ(floater().sortPicture, app::statemostusedPicture());
    EXPECT_EQ(chooser().positions.back(), QPoint(100, 200));
    EXPECT_EQ(itemTexts(chooser().menus.back().items),
              QStringList({ "Sort Alphabetically", "Sort by Most Used", "Sort by Recently Used" }));

    sortBy("Sort Alphabetically");
    EXPECT_EQ(rows(), QStringList({ "Alpha", "Beta", "Delta", "Gamma" }));
    EXPECT_EQ(floater().sortPicture, app::statealphabetPicture());
}

TEST_F(SortTest, RecentlyUsedPutsTheLatestStampFirstAndUnstampedLast)
{
    sortBy("Sort by Recently Used");
    // Stamps compare by value: 3700000009, 3700000005, then 900, and Alpha without a stamp comes
    // last.
    EXPECT_EQ(rows(), QStringList({ "Delta", "Gamma", "Beta", "Alpha" }));
    EXPECT_EQ(window().SortByPopupCanvas().backdrop(), app::staterecentlyusedPicture());
    EXPECT_EQ(window().UsernameText().text(), "user");
    // Delta is the first row but sits at index 2 of the table, so the lookup has to go from the
    // row to its record and not use the row number.
    EXPECT_EQ(store::findSelectedServiceIndex(), 2);
}

TEST_F(SortTest, DismissingChangesNothingAndARebuildRestoresTheAlphabet)
{
    chooser().cancel();
    window().sortServicesForPopup(0, 0);
    EXPECT_EQ(rows(), QStringList({ "Alpha", "Beta", "Delta", "Gamma" }));
    EXPECT_EQ(chosenRow(), "Beta");

    sortBy("Sort by Most Used");
    // The chosen order lasts only until the next rebuild, which brings back both the alphabetical
    // rows and the matching picture.
    window().rebuildServiceMenu();
    EXPECT_EQ(rows(), QStringList({ "Alpha", "Beta", "Delta", "Gamma" }));
    EXPECT_EQ(window().SortByPopupCanvas().backdrop(), app::statealphabetPicture());
}

TEST_F(ListTest, UseOrderTiesGoByTheIndexReadAsText)
{
    std::vector<store::ServiceRecordClass> services;
    // Services 0, 3, 9, 10 and 12 have one use each. These indexes have one and two digits, so
    // they order differently as text than as numbers.
    for (int i = 0; i <= 12; ++i)
        services.push_back({ .ServiceName = QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')),
                             .ServiceUseCount = (i == 0 || i == 3 || i == 9 || i == 10 || i == 12) ? 1 : 0 });
    // An ampersand is doubled in the menu's rows, so a row has to be matched to its service
    // despite that. With two uses this one must lead.
    services[5].ServiceName = QStringLiteral("A&B");
    services[5].ServiceUseCount = 2;
    setServices(services);
    showCategory("All");
    const QStringList ordered =
        mainwindow::rowsInUseOrder(mainwindow::listState().ServiceMenuTextArray, mainwindow::UseOrder::MostUsed);
    // Ties run downwards by the index as text: "9", "3", "12", "10", "0". As numbers it would have
    // been 12, 10, 9, 3, 0.
    EXPECT_EQ(ordered.mid(0, 6), QStringList({ "A&&B", "S09", "S03", "S12", "S10", "S00" }));
    // The tie rule does not reach the unused services, which keep their alphabetical order.
    EXPECT_EQ(ordered.mid(6), QStringList({ "S01", "S02", "S04", "S06", "S07", "S08", "S11" }));
}

TEST_F(ListTest, SortingAnEmptyListLeavesTheBlankRow)
{
    setServices({});
    showCategory("All");
    chooser().chooseText("Sort by Most Used");
    window().sortServicesForPopup(0, 0);
    // An empty list still holds one row with a single space, and sorting must neither drop it nor
    // leave it unchosen.
    EXPECT_EQ(rows(), QStringList { " " });
    EXPECT_EQ(window().ServiceMenu().listIndex(), 0);
}

TEST_F(ListTest, SubCategoryMenuOffersTheCategorysTreeAfterTheHistory)
{
    // Each record tries one rule of the tree. The two "Work/Mail" give one item, "A/B/C" shows
    // only its first two levels, "/B" with its empty first part gives none, and neither d1 with
    // its negative update time nor o1 from another category adds anything.
    setServices({ { .ServiceName = "m1", .ServiceCategory = "Work", .ServiceSubCategory = "Work/Mail" },
                  { .ServiceName = "w1", .ServiceCategory = "Work", .ServiceSubCategory = "Work/Web" },
                  { .ServiceName = "h1", .ServiceCategory = "Work", .ServiceSubCategory = "Home" },
                  { .ServiceName = "m2", .ServiceCategory = "Work", .ServiceSubCategory = "Work/Mail" },
                  { .ServiceName = "a1", .ServiceCategory = "Work", .ServiceSubCategory = "A/B/C" },
                  { .ServiceName = "e1", .ServiceCategory = "Work", .ServiceSubCategory = "/B" },
                  { .ServiceName = "d1",
                    .ServiceCategory = "Work",
                    .ServiceSubCategory = "Dead",
                    .ServiceUpdateTime = "-3700000000" },
                  { .ServiceName = "o1", .ServiceCategory = "Other", .ServiceSubCategory = "Elsewhere" } });
    showCategory("Work");
    mainwindow::MainWindow& w = window();
    // One entry from before, so the menu has a history part to set apart from the tree.
    w.BookmarkPopupHistoryArray = fw::Array<QString> { "Old" };

    chooser().chooseTag("lower:Work/Web");
    w.doSubCategoryPopup(true, 10, 20);
    // "All" comes first, then the history, a separator, and the sorted tree.
    EXPECT_EQ(itemTexts(chooser().menus.back().items),
              QStringList({ "All", "Old", "-", "A[B]", "Home", "Work[Mail,Web]" }));
    EXPECT_EQ(w.BookmarkSubcategory, "Work/Web");
    EXPECT_EQ(w.SubCategoryPopupCanvas().backdrop(), app::statesubcatsetPicture());
    EXPECT_EQ(floater().subCategoryPicture, app::statesubcatsetPicture());
    EXPECT_EQ(w.SubCatSelectTimer().mode(), fw::Timer::Single);
    // The choice only starts a one-shot timer; the list is rebuilt when that fires, so the test's
    // clock has to move before the rows are read.
    advance(100);
    EXPECT_EQ(rows(), QStringList { "w1" });

    chooser().chooseTag("upper:Home");
    w.doSubCategoryPopup(false, 10, 20);
    EXPECT_EQ(w.BookmarkSubcategory, "Home");
    EXPECT_EQ(w.SubCatSelectTimer().mode(), fw::Timer::Single);
    // Both choices went to the front in turn, so the newest leads and "Old" has moved to the end.
    EXPECT_EQ(QStringList(w.BookmarkPopupHistoryArray.begin(), w.BookmarkPopupHistoryArray.end()),
              QStringList({ "Home", "Work/Web", "Old" }));

    // "All" clears the filter and leaves the history.
    chooser().chooseTag("all");
    w.doSubCategoryPopup(true, 10, 20);
    EXPECT_EQ(w.BookmarkSubcategory, "");
    EXPECT_EQ(floater().subCategoryPicture, app::statesubcatnonePicture());
    EXPECT_EQ(w.BookmarkPopupHistoryArray.count(), 3);
}

TEST_F(ListTest, SubCategoryMenuUnderAllHoldsNoTree)
{
    setServices({ { .ServiceName = "m1", .ServiceCategory = "Work", .ServiceSubCategory = "Work/Mail" } });
    showCategory("All");
    chooser().cancel();
    window().doSubCategoryPopup(true, 0, 0);
    // With no tree and no history there is no separator either, just "All".
    EXPECT_EQ(itemTexts(chooser().menus.back().items), QStringList { "All" });
    // Dismissed: nothing changes and no rebuild follows.
    EXPECT_EQ(window().SubCatSelectTimer().mode(), fw::Timer::Off);
}

TEST(SubCategoryHistory, KeepsTheSixLatestChoicesNewestFirst)
{
    fw::Array<QString> history;
    // Seven choices for six places, so the oldest, "a", falls out.
    for (const char* v : { "a", "b", "c", "d", "e", "f", "g" })
        mainwindow::recordSubCategoryChoice(history, v);
    EXPECT_EQ(QStringList(history.begin(), history.end()), QStringList({ "g", "f", "e", "d", "c", "b" }));
    // An equal entry (letter case ignored) moves to the front as chosen.
    mainwindow::recordSubCategoryChoice(history, "D");
    // "D" replaces "d", so the list stays at six and "b" keeps its place at the end.
    EXPECT_EQ(QStringList(history.begin(), history.end()), QStringList({ "D", "g", "f", "e", "c", "b" }));
}

TEST_F(ListTest, KindPopupSetsTheFilterAndPictureInBothWindows)
{
    // The first service has a web address and the usual username and password, which makes it a
    // login; the second has no address and falls under the others.
    setServices({ { .ServiceName = "Login", .ServiceWebAddress = "x.example" }, { .ServiceName = "Plain" } });
    showCategory("All");
    mainwindow::MainWindow& w = window();
    // Each menu item with the filter text it stores; an empty filter lets every kind through.
    // "Show All" comes last because the checks after the loop look at the state it leaves.
    const std::pair<const char*, const char*> choices[] = {
        { "Show Web Logins", "Login" },
        { "Show Bookmarks", "Bookmark" },
        { "Show Textclips", "Textclip" },
        { "Show Others", "Other" },
        { "Show All", "" },
    };
    for (const auto& [item, filter] : choices) {
        chooser().chooseText(item);
        w.doServiceTypePopup(true, 0, 0);
        EXPECT_EQ(mainwindow::listState().ServiceKindFilter, filter) << item;
        EXPECT_EQ(w.ServiceTypePopupCanvas().backdrop(), floater().serviceTypePicture);
    }
    EXPECT_EQ(itemTexts(chooser().menus.back().items),
              QStringList({ "Show All", "Show Web Logins", "Show Bookmarks", "Show Textclips", "Show Others" }));
    EXPECT_EQ(floater().serviceTypePicture, app::stateallPicture());

    chooser().chooseText("Show Others");
    // The choices above left the timer at Single, so it is switched off first; otherwise the check
    // below could not tell whether this call started it.
    w.SubCatSelectTimer().setMode(fw::Timer::Off);
    w.doServiceTypePopup(false, 0, 0);
    EXPECT_EQ(floater().serviceTypePicture, app::stateothersPicture());
    EXPECT_EQ(w.SubCatSelectTimer().mode(), fw::Timer::Off);

    chooser().chooseText("Show Others");
    // The same choice with true does start the timer, and after it fires only the service without
    // an address is left.
    w.doServiceTypePopup(true, 0, 0);
    advance(100);
    EXPECT_EQ(rows(), QStringList { "Plain" });
}

TEST_F(ListTest, KindPopupOfABookmarkCategoryOnlyShowsAll)
{
    setServices({ { .ServiceName = "Mark", .ServiceCategory = "Bookmark", .ServiceWebAddress = "x.example" } });
    showCategory("Bookmark");
    // A filter from another category. Choosing the only item offered here must leave it as it is,
    // where "Show All" would elsewhere have cleared it.
    mainwindow::listState().ServiceKindFilter = QStringLiteral("Login");
    chooser().chooseText("Show All");
    window().doServiceTypePopup(true, 0, 0);
    EXPECT_EQ(itemTexts(chooser().menus.back().items), QStringList { "Show All" });
    EXPECT_EQ(mainwindow::listState().ServiceKindFilter, "Login");
    // The rebuild is still started, although the filter did not change.
    EXPECT_EQ(window().SubCatSelectTimer().mode(), fw::Timer::Single);
}

TEST_F(ListTest, ClickAreasIncludeTheirRightAndLowerEdges)
{
    setServices({ { .ServiceName = "Only" } });
    showCategory("All");
    mainwindow::MainWindow& w = window();
    // Sub-category area: x 124..133, y 7..27.
    const struct {
        // The points lie in pairs on either side of an edge: 123 and 124 on the left, 133 and 134
        // on the right, 6 and 7 at the top, 27 and 28 at the bottom.
        int x, y;
        bool opens;
    } presses[] = { { 123, 10, false }, { 124, 7, true },   { 133, 27, true },
                    { 134, 20, false }, { 130, 28, false }, { 130, 6, false } };
    for (const auto& p : presses) {
        const size_t before = chooser().menus.size();
        // An answer is set only where a menu will open, so that none is left over for a later
        // press.
        if (p.opens)
            chooser().cancel();
        EXPECT_EQ(w.Event_MouseDown(p.x, p.y), p.opens) << p.x << "," << p.y;
        // The return value is not enough: exactly one menu must have opened for a hit, and none
        // for a miss.
        EXPECT_EQ(chooser().menus.size(), before + (p.opens ? 1 : 0));
    }
    // The menu's corner sits 8 pixels up and left of the pointer.
    chooser().cancel();
    w.Event_MouseDown(380, 10);
    // From the press at (380, 10) the 8 pixels lead to (372, 2), counted from the window's corner.
    EXPECT_EQ(chooser().positions.back(), QPoint(w.left() + 372, w.top() + 2));
    EXPECT_EQ(itemTexts(chooser().menus.back().items).first(), "Sort Alphabetically");
}
