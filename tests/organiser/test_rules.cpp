// The organiser's fixed rules: the two subcategory levels, the drag text,
// the rows that take a drop, the names a rename may give, the job
// categories after a rename, the link texts, the count and the search.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "organiser/organiser_rules.h"

namespace {

using namespace organiser;

struct LevelCase {
    const char* stored;
    const char* upper;
    const char* lower;
};

TEST(SubcategoryLevels, AreTheFirstTwoFieldsAtTheSlash)
{
    // A third field belongs to neither level: "A/B/C" gives "A" and "B", and the "C" is dropped. A
    // slash at either end leaves that side empty.
    const LevelCase cases[] = {
        { "", "", "" },          { "Bank", "Bank", "" },    { "Bank/Cards", "Bank", "Cards" },
        { "Bank/", "Bank", "" }, { "/Cards", "", "Cards" }, { "A/B/C", "A", "B" },
    };
    for (const LevelCase& c : cases) {
        EXPECT_EQ(upperLevel(c.stored), c.upper) << c.stored;
        EXPECT_EQ(lowerLevel(c.stored), c.lower) << c.stored;
    }
    // Joining writes the slash only when both levels are there. Without an upper level the lower
    // one is lost as well, so "/Cards" can be split but cannot be built again by a join.
    EXPECT_EQ(joinSubcategory("W", "K"), "W/K");
    EXPECT_EQ(joinSubcategory("W", ""), "W");
    EXPECT_EQ(joinSubcategory("", "K"), "");
}

TEST(DragText, PutsATabBeforeEachNameAndDropsTakeAnyTabText)
{
    // The TAB stands before each name and not between them, so a single name has one too and no
    // names give empty text.
    EXPECT_EQ(dragText({ "Bank", "Mail" }), "\tBank\tMail");
    EXPECT_EQ(dragText({}), "");
    EXPECT_EQ(droppedNames("\tBank\tMail"), (QStringList { "Bank", "Mail" }));
    // Another program's text: no leading TAB, empty items, a trailing TAB.
    EXPECT_EQ(droppedNames("Bank\t\tMail\t"), (QStringList { "Bank", "Mail" }));
    // Only the TAB splits the text; spaces belong to the name.
    EXPECT_EQ(droppedNames("Just one name"), (QStringList { "Just one name" }));
    EXPECT_TRUE(droppedNames("").isEmpty());
}

TEST(DropTargets, RowZeroOnlyOnTheLowerLevelAndNothingPastTheEnd)
{
    struct Case {
        DropList list;
        int row;
        bool taken;
    };
    // All the cases use a list of 4 rows, so rows 0 to 3 exist and row 4 is the first one past the
    // end.
    const Case cases[] = {
        { DropList::Category, 0, false },   { DropList::Category, 1, true },     { DropList::Category, 3, true },
        { DropList::Category, 4, false },   { DropList::UpperLevel, 0, false },  { DropList::UpperLevel, 1, true },
        { DropList::UpperLevel, 4, false }, { DropList::LowerLevel, 0, true },   { DropList::LowerLevel, 3, true },
        { DropList::LowerLevel, 4, false }, { DropList::LowerLevel, -1, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(isDropTarget(c.list, c.row, 4), c.taken) << int(c.list) << " row " << c.row;
}

TEST(GivenNames, CategoriesRefuseEmptyAllAndDeletedSubcategoriesRefuseSlash)
{
    // An empty result means the name may be used; other text is the reason for refusing it. Blanks
    // count as empty, and the reserved names are matched in any case.
    for (const char* refused : { "", "  ", "All", "all", "Deleted", "DELETED" })
        EXPECT_FALSE(refusedCategoryName(refused).isEmpty()) << refused;
    // The reserved names are compared as a whole, so "All mine" passes. A slash is harmless in a
    // category, while in a subcategory it would separate the two levels.
    for (const char* taken : { "Work", "Bookmark", "All mine", "A/B" })
        EXPECT_TRUE(refusedCategoryName(taken).isEmpty()) << taken;

    EXPECT_EQ(refusedSubcategoryName(""), "Please enter a valid subcategory name.");
    EXPECT_FALSE(refusedSubcategoryName("Bank/Cards").isEmpty());
    EXPECT_TRUE(refusedSubcategoryName("Bank").isEmpty());
}

TEST(JobCategories, TheFirstWholeEntryIsRenamed)
{
    struct Case {
        const char* before;
        const char* after;
    };
    // Entries are compared whole and in any case: "Workshop" stays, "work" is renamed. The rest of
    // the text is kept as it was, with a trailing TAB, and a rename onto a listed name leaves it
    // there twice.
    const Case cases[] = {
        { "Work\tMail", "Home\tMail" },
        { "Mail\tWork", "Mail\tHome" },
        { "Work", "Home" },
        { "Workshop", "Workshop" },
        { "work\tMail", "Home\tMail" },
        { "Work\tHome", "Home\tHome" },
        { "Work\tMail\t", "Home\tMail\t" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(renamedJobCategories(c.before, "Work", "Home"), c.after) << c.before;
}

TEST(LinkTexts, ShownAndOpenedFormsDiffer)
{
    struct Case {
        const char* stored;
        const char* shown;
        const char* opened;
    };
    const Case cases[] = {
        { "http://a.example", "http://a.example", "http://a.example" },
        { "HTTPS://A.EXAMPLE", "HTTPS://A.EXAMPLE", "HTTPS://A.EXAMPLE" },
        { "a.example/x", "http://a.example/x", "http://a.example/x" },
        { "ftp://files.example", "http://ftp://files.example", "ftp://files.example" },
        { "", "", "http://" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shownWebAddress(c.stored), c.shown) << c.stored;
        // The opened form is compared only for a stored address that is not empty.
        if (*c.stored) {
            EXPECT_EQ(openedWebAddress(c.stored), c.opened) << c.stored;
        }
    }
}

TEST(ServiceCount, OneIsSingular)
{
    EXPECT_EQ(serviceCountText(0), "0 services found");
    EXPECT_EQ(serviceCountText(1), "1 service found");
    EXPECT_EQ(serviceCountText(12), "12 services found");
}

TEST(Search, PrefixOrPercentContains)
{
    struct Case {
        const char* search;
        const char* name;
        bool passes;
    };
    // Without a leading percent sign the search is a prefix in any case, and a later sign is an
    // ordinary character: "Ya%" finds "Ya% off" but not "Yahoo forums". A leading sign searches
    // anywhere in the name; alone it passes the name, and the further signs in "%%fo%ru" do not
    // stop it from finding "forums".
    const Case cases[] = {
        { "", "Yahoo forums", true },      { "yah", "Yahoo forums", true },  { "foru", "Yahoo forums", false },
        { "%foru", "Yahoo forums", true }, { "%", "Yahoo forums", true },    { "%%fo%ru", "Yahoo forums", true },
        { "%xyz", "Yahoo forums", false }, { "Ya%", "Yahoo forums", false }, { "Ya%", "Ya% off", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(passesSearch(c.name, c.search), c.passes) << c.search << " / " << c.name;
}

} // namespace
