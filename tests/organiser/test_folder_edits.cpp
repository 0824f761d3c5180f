// The open edits of the organiser's folder lists: one per list, each ended
// once, the "+" mark used by the next edit of its list alone, steps that
// wait for the queued commits, and refills that wait for the edits too.
#include <gtest/gtest.h>

#include <QStringList>

#include "organiser/organiser_edits.h"

namespace {

using organiser::CellEdit;
using organiser::FolderEdits;
using organiser::FolderList;

CellEdit cellAt(int row, const QString& old)
{
    CellEdit e;
    e.row = row;
    e.oldValue = old;
    e.category = "Home";
    e.upper = "Bank";
    return e;
}

TEST(FolderEdits, AnEditEndsOnceWithTheTextAndWhatItBeganWith)
{
    FolderEdits edits;
    EXPECT_FALSE(edits.begin(FolderList::UpperLevels, cellAt(2, "Bank")));
    // Another list's end finds no edit of its own.
    EXPECT_FALSE(edits.end(FolderList::LowerLevels, "Cards"));

    const std::optional<CellEdit> ended = edits.end(FolderList::UpperLevels, "money");
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->row, 2);
    EXPECT_EQ(ended->oldValue, "Bank");
    EXPECT_EQ(ended->newValue, "money");
    EXPECT_EQ(ended->category, "Home");
    EXPECT_EQ(ended->upper, "Bank");
    EXPECT_FALSE(ended->isNew);
    EXPECT_FALSE(edits.open(FolderList::UpperLevels));
    EXPECT_FALSE(edits.end(FolderList::UpperLevels, "money"));
}

TEST(FolderEdits, AnEditBegunOverAnOpenOneEndsThatOneUnchanged)
{
    FolderEdits edits;
    edits.begin(FolderList::Categories, cellAt(0, "Home"));
    const std::optional<CellEdit> ended = edits.begin(FolderList::Categories, cellAt(1, "Work"));
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->row, 0);
    EXPECT_EQ(ended->newValue, "Home");
    ASSERT_TRUE(edits.open(FolderList::Categories));
    EXPECT_EQ(edits.open(FolderList::Categories)->row, 1);
}

TEST(FolderEdits, OnlyTheNextEditOfTheListNamesTheAddedRow)
{
    struct Case {
        const char* what;
        int editedRow;
        bool isNew;
    };
    const Case cases[] = { { "the added row", 3, true }, { "another row", 1, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FolderEdits edits;
        edits.rowAdded(FolderList::LowerLevels, 3);
        EXPECT_TRUE(edits.namesAddedRow(FolderList::LowerLevels));
        EXPECT_FALSE(edits.namesAddedRow(FolderList::Categories));
        edits.begin(FolderList::Categories, cellAt(3, "Home"));
        EXPECT_FALSE(edits.open(FolderList::Categories)->isNew);

        edits.begin(FolderList::LowerLevels, cellAt(c.editedRow, "Untitled"));
        EXPECT_EQ(edits.namesAddedRow(FolderList::LowerLevels), c.isNew);
        const std::optional<CellEdit> ended = edits.end(FolderList::LowerLevels, "extra");
        ASSERT_TRUE(ended);
        EXPECT_EQ(ended->isNew, c.isNew);
        // The mark is used up either way.
        EXPECT_FALSE(edits.namesAddedRow(FolderList::LowerLevels));
        edits.begin(FolderList::LowerLevels, cellAt(3, "extra"));
        EXPECT_FALSE(edits.open(FolderList::LowerLevels)->isNew);
    }
}

TEST(FolderEdits, AStepWaitsForTheLastQueuedCommit)
{
    FolderEdits edits;
    EXPECT_FALSE(edits.waitForCommits([] {}));

    int ran = 0;
    edits.commitQueued();
    edits.commitQueued();
    EXPECT_TRUE(edits.waitForCommits([&] { ++ran; }));
    EXPECT_TRUE(edits.commitRan().empty());
    std::vector<std::function<void()>> due = edits.commitRan();
    ASSERT_EQ(due.size(), 1u);
    due.front()();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(edits.pendingCommits(), 0);
    EXPECT_TRUE(edits.commitRan().empty());
}

// A chain of renames with Tab: each ending's commit asks for a refill while
// the next edit is open; the refills wait through the chain and run once,
// after the last commit, each in its latest form.
TEST(FolderEdits, ARefillWaitsForOpenEditsQueuedCommitsAndADragAndRunsOnce)
{
    FolderEdits edits;
    QStringList ran;
    const auto refill = [&](const QString& what) { return [&ran, what] { ran << what; }; };
    // Settled: the caller runs it at once.
    EXPECT_TRUE(edits.settled());
    EXPECT_FALSE(edits.refillWhenSettled(0, refill("at once")));

    edits.begin(FolderList::Categories, cellAt(1, "Home"));
    for (int link = 0; link < 3; ++link) {
        SCOPED_TRACE(link);
        ASSERT_TRUE(edits.end(FolderList::Categories, "renamed"));
        edits.commitQueued();
        // Tab opens the next row's editor before the commit runs.
        edits.begin(FolderList::Categories, cellAt(2 + link, "Work"));
        EXPECT_TRUE(edits.commitRan().empty());
        EXPECT_TRUE(edits.refillWhenSettled(0, refill("categories " + QString::number(link))));
    }
    EXPECT_TRUE(edits.refillWhenSettled(1, refill("upper levels")));
    // A commit queued with no editor open holds the refills too, and so
    // does an edit of another list.
    EXPECT_FALSE(edits.waitForCommits(refill("not waiting")));
    ASSERT_TRUE(edits.end(FolderList::Categories, "last"));
    edits.commitQueued();
    edits.begin(FolderList::LowerLevels, cellAt(1, "Cards"));
    EXPECT_TRUE(edits.waitForCommits(refill("after the commits")));
    EXPECT_FALSE(edits.settled());
    std::vector<std::function<void()>> due = edits.commitRan();
    ASSERT_EQ(due.size(), 1u);
    due.front()();
    EXPECT_EQ(ran, QStringList { "after the commits" });
    EXPECT_TRUE(edits.refillWaits(0));

    ran.clear();
    ASSERT_TRUE(edits.end(FolderList::LowerLevels, "Cards"));
    edits.commitQueued();
    due = edits.commitRan();
    for (const std::function<void()>& step : due)
        step();
    EXPECT_EQ(ran, (QStringList { "categories 2", "upper levels" }));
    EXPECT_TRUE(edits.settled());
    EXPECT_FALSE(edits.refillWaits(0));
    EXPECT_TRUE(edits.commitRan().empty());

    // A drag of services holds the refills until its drop.
    ran.clear();
    edits.dragStarted();
    EXPECT_TRUE(edits.refillWhenSettled(0, refill("after the drop")));
    EXPECT_TRUE(edits.commitRan().empty());
    for (const std::function<void()>& step : edits.dragEnded())
        step();
    EXPECT_EQ(ran, QStringList { "after the drop" });
    EXPECT_TRUE(edits.settled());
    // The count of queued commits came through the drag whole.
    edits.commitQueued();
    EXPECT_FALSE(edits.settled());
    EXPECT_TRUE(edits.refillWhenSettled(0, refill("after the last commit")));
}

} // namespace
