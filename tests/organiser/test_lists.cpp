// What the organiser's lists show: the subcategory tree of a category and
// the services of a branch, from one table with the awkward cases.
#include "organiser_test.h"

#include "organiser/organiser_lists.h"
#include "store/category_helpers.h"
#include "store/store_state.h"
#include "support/accented_names.h"

namespace {

using namespace organiser;
using namespace organisertest;

// One table serves both the tree and the service list. It holds subcategories with no slash, a
// leading slash and two slashes, a negative and an empty update time, a category in lower case,
// and a stamped service filed under Deleted.
class Lists : public OrganiserTest {
protected:
    void SetUp() override
    {
        OrganiserTest::SetUp();
        setRows({
            "Mail|Work|Post/Inbox|100",
            "Bank|Work|Money/Cards|100",
            "Loans|Work|Money/Loans|100",
            "Plain|Work||100",
            "Only upper|Work|Post|100",
            "Slash first|Work|/Orphan|100",
            "Three parts|Work|A/B/C|100",
            "Gone|Work|Ghost/Town|-100",
            "Unstamped|Work|Never/Seen|",
            "Case|work|Money/Shares|100",
            "Home one|Home|House|100",
            "Filed deleted|Deleted||100",
        });
        // An address together with these two placeholder credentials makes Bank a Bookmark in the
        // kind checks; the other rows have no address.
        store::state().Services.at(1).ServiceWebAddress = "bank.example";
        store::state().Services.at(1).ServiceUsername = "NoUsername";
        store::state().Services.at(1).ServicePassword = "NoPassword";
    }

    // Keeps the order listedServices returns, so comparing the names also checks the sorting.
    static QStringList names(const ServiceFilter& f)
    {
        QStringList out;
        for (const ListedService& s : listedServices(f))
            out.append(s.name);
        return out;
    }
};

TEST_F(Lists, TheTreeFilesLiveServicesOfTheCategoryByTheirTwoLevels)
{
    SubcategoryTree tree = SubcategoryTree::of("Work");
    // Ghost and Never are absent because their services have a negative and an empty time. "A/B/C"
    // gives the upper level A with B below it, and the third part is dropped.
    EXPECT_EQ(tree.upperRows(), (QStringList { "All Subcategories", "No Subcategory", "A", "Money", "Post" }));
    // Shares comes from the service filed under "work", so the category matches in any letter
    // case.
    EXPECT_EQ(tree.lowerRows("Money"), (QStringList { "No Subcategory", "Cards", "Loans", "Shares" }));
    EXPECT_EQ(tree.lowerRows("Post"), (QStringList { "No Subcategory", "Inbox" }));
    // "/Orphan" has an empty upper level, which puts its lower level under the No Subcategory row.
    EXPECT_EQ(tree.lowerRows("No Subcategory"), (QStringList { "No Subcategory", "Orphan" }));
    EXPECT_EQ(tree.lowerRows("A"), (QStringList { "No Subcategory", "B" }));
    // An upper level no service uses gets an empty entry.
    EXPECT_EQ(tree.lowerRows("All Subcategories"), (QStringList { "No Subcategory" }));
    EXPECT_TRUE(tree.MSBSubCategoryDict.hasKey("All Subcategories"));

    tree.renameLower("Money", "Cards", "Debit");
    EXPECT_EQ(tree.lowerRows("Money"), (QStringList { "No Subcategory", "Debit", "Loans", "Shares" }));

    // "All" does not gather the subcategories of every category; just the two fixed rows remain.
    EXPECT_EQ(SubcategoryTree::of("All").upperRows(), (QStringList { "All Subcategories", "No Subcategory" }));
}

TEST_F(Lists, TheServiceListFiltersByBranchAndSearch)
{
    struct Case {
        const char* label;
        ServiceFilter filter;
        QStringList names;
    };
    // A filter is category, upper row and text, lower row and text, then search. No category value
    // means every category, and the levels are then ignored, as the first case shows with Money
    // and Cards set. Row -1 means nothing chosen; upper row 0 is All Subcategories and 1 is No
    // Subcategory, while lower row 0 is No Subcategory. A search matches the start of a name, or
    // any part of it after "%": "%an" finds Bank and Loans.
    const std::vector<Case> cases = {
        { "every category",
          { std::nullopt, 3, "Money", 2, "Cards", "" },
          { "Bank", "Case", "Filed deleted", "Home one", "Loans", "Mail", "Only upper", "Plain", "Slash first",
            "Three parts" } },
        { "a whole category",
          { "Work", 0, "", -1, "", "" },
          { "Bank", "Case", "Loans", "Mail", "Only upper", "Plain", "Slash first", "Three parts" } },
        { "no subcategory", { "Work", 1, "No Subcategory", 0, "", "" }, { "Plain" } },
        { "upper level, no lower choice", { "Work", 3, "Money", -1, "", "" }, { "Bank", "Case", "Loans" } },
        { "upper level without lower", { "Work", 4, "Post", 0, "No Subcategory", "" }, { "Only upper" } },
        { "both levels", { "Work", 3, "money", 2, "cards", "" }, { "Bank" } },
        { "prefix search", { "Work", 0, "", -1, "", "l" }, { "Loans" } },
        { "contains search", { "Work", 0, "", -1, "", "%an" }, { "Bank", "Loans" } },
        { "nothing passes", { "Home", 0, "", -1, "", "zz" }, {} },
        { "no category chosen", { "", 0, "", -1, "", "" }, {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(c.filter), c.names) << c.label;
}

TEST_F(Lists, NoUpperLevelChosenAndTheStoredNoSubcategoryLabel)
{
    // Older versions stored the row label as the upper level.
    store::state().Services.append(row("Old filed|Work|No Subcategory/Orphan|100"));
    // Here the label itself is the stored upper level, unlike Plain, whose subcategory is empty.
    // The cases below tell the two forms apart.
    store::state().Services.append(row("Old plain|Work|No Subcategory|100"));
    struct Case {
        const char* label;
        ServiceFilter filter;
        QStringList names;
    };
    // Row -1 compares with an empty upper level, so Plain and Slash first pass and the two old
    // services do not. Row 1 accepts the stored label and also Plain, whichever lower level is
    // chosen, but not Slash first, even when Orphan is asked for.
    const std::vector<Case> cases = {
        { "no upper-level row chosen: an empty upper level",
          { "Work", -1, "", -1, "", "" },
          { "Plain", "Slash first" } },
        { "No Subcategory, no lower choice",
          { "Work", 1, "No Subcategory", -1, "", "" },
          { "Old filed", "Old plain", "Plain" } },
        { "No Subcategory, a lower level under it",
          { "Work", 1, "No Subcategory", 1, "Orphan", "" },
          { "Old filed", "Plain" } },
        { "No Subcategory, then No Subcategory",
          { "Work", 1, "No Subcategory", 0, "No Subcategory", "" },
          { "Old plain", "Plain" } },
    };
    // The label names the failing case, and the loop goes on to the remaining ones.
    for (const Case& c : cases)
        EXPECT_EQ(names(c.filter), c.names) << c.label;
}

TEST_F(Lists, KindsAndDuplicateNamesFollowTheLastService)
{
    // A second Bank, without an address and later in the table than the Bookmark one.
    store::state().Services.append(row("Bank|Home||100"));
    const std::vector<ListedService> listed = listedServices({ std::nullopt, 0, "", -1, "", "Bank" });
    ASSERT_EQ(listed.size(), 2u);
    // Both rows take their kind from the last Bank, so the first is Other despite its address.
    EXPECT_EQ(listed[0].kind, ServiceKind::Other);
    EXPECT_EQ(listed[1].kind, ServiceKind::Other);

    // Limited to Work, the later Bank in Home is filtered out and no longer decides the kind.
    const std::vector<ListedService> bookmark = listedServices({ "Work", 0, "", -1, "", "Bank" });
    ASSERT_EQ(bookmark.size(), 1u);
    EXPECT_EQ(bookmark[0].kind, ServiceKind::Bookmark);
}

TEST_F(Lists, CategoryRowsLeaveOutAllInAnyCase)
{
    // A lower-case "all" must be left out as well, which is why the check below ignores letter
    // case.
    store::state().CategoryNameArray.append("all");
    store::state().CategoryNameArray.append("Work");
    const QStringList shown = categoryRows();
    EXPECT_FALSE(shown.contains("All", Qt::CaseInsensitive));
    EXPECT_EQ(shown.last(), "Work");
}

// The organiser's four lists are in alphabetical order: accented names
// among their letters, letter case ignored, equal names in table order.
TEST_F(Lists, EveryListIsAlphabetical)
{
    using namespace testenv::accented;
    // "bank" and "Bank" differ in letter case alone, so they count as equal and must keep this
    // order; a plain character comparison would put "Bank" first.
    setRows({
        kZurich + "|Zoo|Post|100",
        "bank|Zoo|" + kOel + "/Zinn|100",
        kTokyoBank + "|Zoo|" + kAemter + "|100",
        "Bank|Zoo|" + kOel + "/" + kAehre + "|100",
        kAerztekammer + "|Zoo|zebra|100",
    });
    store::StoreState& s = store::state();
    // Appended out of order on purpose: appending does not sort, so sortCategories has to run
    // before the rows are read.
    for (const QString& name : { QString("Zoo"), kAemter, QString("apfel") })
        s.CategoryNameArray.append(name);
    store::sortCategories();
    const QStringList categories = categoryRows();
    // Compares the last three rows, because the reserved categories are listed too.
    EXPECT_EQ(categories.mid(categories.size() - 3), QStringList({ kAemter, "apfel", "Zoo" }));

    SubcategoryTree tree = SubcategoryTree::of("Zoo");
    EXPECT_EQ(tree.upperRows(), QStringList({ "All Subcategories", "No Subcategory", kAemter, kOel, "Post", "zebra" }));
    EXPECT_EQ(tree.lowerRows(kOel), QStringList({ "No Subcategory", kAehre, "Zinn" }));
    EXPECT_EQ(names({ "Zoo", 0, "", -1, "", "" }), QStringList({ kAerztekammer, "bank", "Bank", kZurich, kTokyoBank }));
}

} // namespace
