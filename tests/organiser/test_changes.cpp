// What the organiser changes: drops onto a category or a subcategory,
// renames and merges of categories and subcategory levels with the job
// list behind them, and the deletion of a bookmark.
#include "organiser_test.h"

#include <QTemporaryDir>

#include "crypto/core_block.h"
#include "distribution/job_list.h"
#include "distribution/job_list_cipher.h"
#include "distribution/job_list_file.h"
#include "framework/files/folder_item.h"
#include "organiser/organiser_changes.h"
#include "store/store_state.h"
#include "support/fakes_core.h"
#include "transfer/job_queue.h"
#include "transfer/scheduler.h"
#include "transfer/transfer_state.h"

namespace {

using namespace organiser;
using namespace organisertest;

// The question is never expected: a case that should ask says so.
MergeQuestion mustNotAsk()
{
    // The failure is recorded without ending the case, and false declines the merge, so the checks
    // that follow still run.
    return [] {
        ADD_FAILURE() << "the merge question was asked";
        return false;
    };
}

MergeQuestion answer(bool yes, int* asked)
{
    // The counter is held by pointer, so it must outlive the question. It adds up over several
    // questions: a case that shares one counter sees 1, then 2.
    return [yes, asked] {
        ++*asked;
        return yes;
    };
}

// Table for the drops. A negative update time is a deletion mark, so "Ghost" stands once deleted
// and once live, while "Twin" is live twice. The cases address these rows by index, so their order
// matters.
class Drops : public OrganiserTest {
protected:
    void SetUp() override
    {
        OrganiserTest::SetUp();
        setRows({ "Mail|Work|Post/Inbox|100", "Bank|Work|Money|100", "Link|Bookmark|Reading/Later|100",
                  "Twin|Home|Old|100", "Twin|Home|New|100", "Ghost|Work||-100", "Ghost|Home|Live|100" });
        // Listed beforehand because a drop onto an unlisted category adds it to the list, as the
        // "Archive" case checks.
        store::state().CategoryNameArray.append("Home");
        store::state().CategoryNameArray.append("Work");
    }
};

TEST_F(Drops, ACategoryKeepsSubcategoriesOnlyForBookmark)
{
    // Taken before the moves, so the comparison relies on the fake clock standing still during the
    // case.
    const QString t = now();
    // The dropped names come as one tab-separated text with a leading tab, and the result is the
    // number of services moved. Mail and Bank keep "Post/Inbox" and "Money" because the target is
    // Bookmark.
    EXPECT_EQ(moveToCategory("\tMail\tBank", "Bookmark"), 2);
    // The other direction: leaving Bookmark for Home empties "Reading/Later".
    EXPECT_EQ(moveToCategory("\tLink", "Home"), 1);
    EXPECT_EQ(rows().mid(0, 3),
              (QStringList { "Mail|Bookmark|Post/Inbox|" + t, "Bank|Bookmark|Money|" + t, "Link|Home||" + t }));
    EXPECT_TRUE(store::state().ServiceDataChanged);
}

TEST_F(Drops, AlreadyInTheCategoryStillLosesItsSubcategoryAndIsRestamped)
{
    // Mail is in Work already, yet "Post/Inbox" is emptied and the stamp 100 becomes the current
    // time, so the move is not skipped as a change without effect.
    moveToCategory("\tMail", "Work");
    EXPECT_EQ(rows().at(0), "Mail|Work||" + now());
}

TEST_F(Drops, UnknownNamesAreSkippedAndDuplicatesMoveTheLastLiveOne)
{
    // Without the leading tab the first name counts as well. Nobody matches no row, Twin and Ghost
    // move one row each, which gives 2. Of the two live Twin rows, 3 and 4, the later one moves.
    EXPECT_EQ(moveToCategory("Nobody\tTwin\tGhost", "Work"), 2);
    const QStringList after = rows();
    EXPECT_EQ(after.at(3), "Twin|Home|Old|100");
    EXPECT_EQ(after.at(4), "Twin|Work||" + now());
    // The deletion mark of the same name stays as it was.
    EXPECT_EQ(after.at(5), "Ghost|Work||-100");
    EXPECT_EQ(after.at(6), "Ghost|Work||" + now());
}

TEST_F(Drops, ANewCategoryIsListedAndSortedEvenWhenNothingMatches)
{
    // Cleared first, so that the true checked at the end can only come from the move.
    store::state().ServiceDataChanged = false;
    EXPECT_EQ(moveToCategory("\tNobody", "Archive"), 0);
    const store::TextArray& categories = store::state().CategoryNameArray;
    // A missing name would give the size of the list, and a name merely appended would come after
    // Home. The comparison below therefore fails both when Archive is not listed and when the list
    // is not sorted.
    const long archive = std::find(categories.begin(), categories.end(), "Archive") - categories.begin();
    const long home = std::find(categories.begin(), categories.end(), "Home") - categories.begin();
    EXPECT_LT(archive, home);
    EXPECT_TRUE(store::state().ServiceDataChanged);
}

TEST_F(Drops, SubcategoriesKeepTheCategory)
{
    EXPECT_EQ(moveToSubcategory("\tMail\tLink", "Finance"), 2);
    // An empty target clears the subcategory. Link stays in Bookmark and Mail in Work, since this
    // move leaves the category alone.
    moveToSubcategory("\tBank", "");
    EXPECT_EQ(rows().mid(0, 3),
              (QStringList { "Mail|Work|Finance|" + now(), "Bank|Work||" + now(), "Link|Bookmark|Finance|" + now() }));
}

// Table, job list and scheduler for the renames. "Bank/Cards" occurs in both Work and Home, and
// "Cards" under both Bank and Other, so a rename that reaches beyond its own branch shows in a
// neighbouring row.
class Renames : public OrganiserTest {
protected:
    void SetUp() override
    {
        OrganiserTest::SetUp();
        setRows({ "Mail|Work|Bank/Cards|100", "Desk|Work|Bank|100", "Sofa|Home|Bank/Cards|100",
                  "Roof|Home|Other/Cards|100", "Gone|Deleted||-5" });
        store::StoreState& s = store::state();
        s.CategoryNameArray.append("Home");
        s.CategoryNameArray.append("Work");
        // Both lists start with an entry so that a case can tell whether the rename emptied them.
        transfer::state().ImportedStampList.append("job:1");
        transfer::state().ExportedJobNameArray.append("job");
        distribution::appendJob({ "one", "Export", "Every 60", "pw", "QNServer", "Work\tMail" });
        // "Workshop" begins with "Work": replacing plain text instead of whole tab-separated names
        // would turn it into "Officeshop".
        distribution::appendJob({ "two", "Export", "Every 60", "pw", "QNServer", "Workshop" });
        // A fatal failure in SetUp keeps the test body from running, so no case goes on without a
        // folder to save into.
        ASSERT_TRUE(dir_.isValid());
        distribution::jobs().ImportExportPrefsFile = fw::FolderItem(dir_.filePath("ImportExportPrefs.txt"));
        // A running timer and a negative countdown are the starting point. A rename that saves the
        // job list is seen by the timer going Off and the countdown rising above 0.
        transfer::quarterMinuteTimer().setMode(fw::Timer::Multiple);
        transfer::jobQueue().SecondsToQuarterReset = -1;
    }

    // Copies the jobs' category texts into a QStringList, one entry per job in job order, so they
    // compare and print as a whole.
    static QStringList jobCategories()
    {
        const std::vector<QString>& v = distribution::jobs().ImportExportCategoriesArray.std();
        return QStringList(v.begin(), v.end());
    }

    // Removed with its contents when the fixture is destroyed, and each test has a fixture of its
    // own.
    QTemporaryDir dir_;
};

TEST_F(Renames, ACategoryToAFreeNameMovesItsServicesAndTheJobs)
{
    ASSERT_TRUE(renameCategory("Work", "Office", mustNotAsk()));
    const store::TextArray& categories = store::state().CategoryNameArray;
    EXPECT_EQ(std::count(categories.begin(), categories.end(), "Office"), 1);
    EXPECT_EQ(std::count(categories.begin(), categories.end(), "Work"), 0);
    EXPECT_EQ(rows().mid(0, 2), (QStringList { "Mail|Office|Bank/Cards|" + now(), "Desk|Office|Bank|" + now() }));
    // The name is replaced inside the first job's list and its neighbour "Mail" stays.
    EXPECT_EQ(jobCategories(), (QStringList { "Office\tMail", "Workshop" }));
    EXPECT_TRUE(transfer::state().ImportedStampList.isEmpty());
    EXPECT_TRUE(transfer::state().ExportedJobNameArray.isEmpty());
    EXPECT_TRUE(store::state().ServiceDataChanged);
    // The scheduler comes back at the next quarter minute.
    EXPECT_EQ(transfer::quarterMinuteTimer().mode(), fw::Timer::Off);
    EXPECT_GT(transfer::jobQueue().SecondsToQuarterReset, 0);
    // The job list was written, under the master password.
    const QString plain = QString::fromUtf8(
        distribution::decryptImportExportPrefs(fw::FolderItem(dir_.filePath("ImportExportPrefs.txt")).readAll()));
    const QString head = "xVersionx 2.0\rxCountx 2\rxIECoreVaultx ";
    ASSERT_TRUE(plain.startsWith(head)) << plain.toStdString();
    // The file has two layers. The outer one is already decrypted into plain; what follows the
    // head, less its last character, is a second block under the hash of the master password that
    // OrganiserTest::SetUp stores.
    const QString inner = QString::fromUtf8(
        crypto::decryptCoreBlock(plain.mid(head.size()).chopped(1), crypto::hashMasterPassword("Secret1")));
    // Fields in the inner text carry the job's number counted from 1, so the first job's
    // categories are in xCategories1x and the second job's name in xName2x.
    EXPECT_TRUE(inner.contains("xCategories1x Office\tMail\r")) << inner.toStdString();
    EXPECT_TRUE(inner.contains("xName2x two\r"));
}

TEST_F(Renames, AnExistingCategoryAsksAndMergesOnlyOnYes)
{
    int asked = 0;
    // "home" meets the listed "Home", so the clash is found regardless of letter case. Answering
    // no returns false and leaves services, jobs and marks as they were.
    EXPECT_FALSE(renameCategory("Work", "home", answer(false, &asked)));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(rows().at(0), "Mail|Work|Bank/Cards|100");
    EXPECT_EQ(jobCategories().at(0), "Work\tMail");
    EXPECT_FALSE(transfer::state().ImportedStampList.isEmpty());

    ASSERT_TRUE(renameCategory("Work", "Home", answer(true, &asked)));
    // The same counter as above, so 2 means one more question.
    EXPECT_EQ(asked, 2);
    const store::TextArray& categories = store::state().CategoryNameArray;
    EXPECT_EQ(std::count(categories.begin(), categories.end(), "Home"), 1);
    EXPECT_EQ(std::count(categories.begin(), categories.end(), "Work"), 0);
    EXPECT_EQ(rows().at(1), "Desk|Home|Bank|" + now());
}

TEST_F(Renames, AReservedListedNameAsksLikeAnyOther)
{
    int asked = 0;
    // Bookmark is a listed name, so it leads to the merge question, unlike "All" and "deleted" in
    // the next case, which are refused with a message.
    EXPECT_FALSE(renameCategory("Work", "Bookmark", answer(false, &asked)));
    EXPECT_EQ(asked, 1);
}

TEST_F(Renames, RefusedCategoryNamesChangeNothingAndSaySo)
{
    // The lower-case "deleted" is refused too, so the check ignores letter case.
    for (const char* name : { "", "All", "deleted" }) {
        EXPECT_FALSE(renameCategory("Work", name, mustNotAsk())) << name;
        EXPECT_EQ(rows().at(0), "Mail|Work|Bank/Cards|100") << name;
    }
    // One message per refused name.
    EXPECT_EQ(testenv::fakeMessageBox().shown.size(), 3u);
    EXPECT_EQ(jobCategories().at(0), "Work\tMail");
}

TEST_F(Renames, ANameOnlyTheOrganiserListsChangesNothingButGoesOn)
{
    store::state().ServiceDataChanged = false;
    // "Fresh" is neither in the category list nor used by a service. The rename still returns
    // true, but sets no change flag and keeps the marks and the jobs.
    EXPECT_TRUE(renameCategory("Fresh", "Newer", mustNotAsk()));
    EXPECT_FALSE(store::state().ServiceDataChanged);
    EXPECT_FALSE(transfer::state().ImportedStampList.isEmpty());
    EXPECT_EQ(jobCategories().at(0), "Work\tMail");
}

TEST_F(Renames, AnotherAccountLeavesTheJobsButEmptiesTheMarks)
{
    store::state().UserNameAccount = "Alice";
    ASSERT_TRUE(renameCategory("Work", "Office", mustNotAsk()));
    EXPECT_EQ(jobCategories().at(0), "Work\tMail");
    EXPECT_TRUE(transfer::state().ImportedStampList.isEmpty());
    EXPECT_TRUE(transfer::state().ExportedJobNameArray.isEmpty());
    // With the job list left alone, the scheduler is not paused either.
    EXPECT_EQ(transfer::quarterMinuteTimer().mode(), fw::Timer::Multiple);
}

TEST_F(Renames, AFailedJobListSaveIsReportedAndTheSchedulerStillComesBack)
{
    // The folder "missing" is never created, so writing the file fails.
    distribution::jobs().ImportExportPrefsFile = fw::FolderItem(dir_.filePath("missing/ImportExportPrefs.txt"));
    ASSERT_TRUE(renameCategory("Work", "Office", mustNotAsk()));
    // Must stop the case when it fails, because the next check reads the first message by index.
    ASSERT_EQ(testenv::fakeMessageBox().shown.size(), 1u);
    EXPECT_TRUE(
        testenv::fakeMessageBox().texts().at(0).startsWith("The auto-distribution settings could not be saved."));
    EXPECT_GT(transfer::jobQueue().SecondsToQuarterReset, 0);
    // The failed save does not undo the rename of the services.
    EXPECT_EQ(rows().at(0), "Mail|Office|Bank/Cards|" + now());
}

TEST_F(Renames, AnUpperLevelWithinTheCategoryKeepsTheLowerLevel)
{
    ASSERT_TRUE(renameUpperLevel("Home", "Bank", "Finance", mustNotAsk()));
    EXPECT_EQ(rows().mid(0, 4), (QStringList { "Mail|Work|Bank/Cards|100", "Desk|Work|Bank|100",
                                               "Sofa|Home|Finance/Cards|" + now(), "Roof|Home|Other/Cards|100" }));
    // "bank" matches the stored "Bank". Desk has no lower level, so its result is "Finance"
    // without a slash.
    ASSERT_TRUE(renameUpperLevel("Work", "bank", "Finance", mustNotAsk()));
    EXPECT_EQ(rows().at(1), "Desk|Work|Finance|" + now());
}

TEST_F(Renames, ALowerLevelUnderTheChosenUpperLevel)
{
    // Category, upper and lower level must all match: Roof has "Cards" under Other, and Mail has
    // "Bank/Cards" in Work, and both stay.
    ASSERT_TRUE(renameLowerLevel("Home", "Bank", "Cards", "Loans", mustNotAsk()));
    EXPECT_EQ(rows().at(2), "Sofa|Home|Bank/Loans|" + now());
    EXPECT_EQ(rows().at(3), "Roof|Home|Other/Cards|100");
    EXPECT_EQ(rows().at(0), "Mail|Work|Bank/Cards|100");
}

TEST_F(Renames, SubcategoryClashesAskAndRefusedNamesSaySo)
{
    int asked = 0;
    // Sofa already uses "Bank" in Home, so moving Roof from Other to Bank is a merge.
    EXPECT_FALSE(renameUpperLevel("Home", "Other", "Bank", answer(false, &asked)));
    EXPECT_EQ(rows().at(3), "Roof|Home|Other/Cards|100");
    EXPECT_TRUE(renameUpperLevel("Home", "Other", "Bank", answer(true, &asked)));
    EXPECT_EQ(rows().at(3), "Roof|Home|Bank/Cards|" + now());
    EXPECT_EQ(asked, 2);

    // A slash separates the two levels in the stored subcategory, so "A/B" as the name of one
    // level would read back as two.
    for (const char* name : { "", "A/B" }) {
        EXPECT_FALSE(renameUpperLevel("Work", "Bank", name, mustNotAsk())) << name;
        EXPECT_FALSE(renameLowerLevel("Work", "Bank", "Cards", name, mustNotAsk())) << name;
    }
    EXPECT_EQ(testenv::fakeMessageBox().texts().at(0), "Please enter a valid subcategory name.");
    EXPECT_EQ(rows().at(0), "Mail|Work|Bank/Cards|100");
}

TEST_F(Renames, TheNoSubcategoryRowMatchesNoEmptyLevel)
{
    // "No Subcategory" is a row label. Renaming it succeeds without touching Desk, whose lower
    // level is empty.
    ASSERT_TRUE(renameUpperLevel("Work", "No Subcategory", "Loose", mustNotAsk()));
    EXPECT_EQ(rows().at(1), "Desk|Work|Bank|100");
}

// Adds nothing to the fixture; it gives these tests their own suite name.
class Deletion : public OrganiserTest {};

TEST_F(Deletion, MarksTheFirstLiveServiceOfTheName)
{
    // A deletion mark comes first, then two live services of the same name. Deleting takes the
    // first live one, row 1, whereas a drop onto a category takes the last.
    setRows({ "Link|Deleted||-50", "Link|Bookmark|Read/Later|100", "Link|Bookmark||100" });
    store::state().Services.at(1).ServiceWebAddress = "a.example";
    store::state().Services.at(1).ServiceNotes = "notes";
    store::state().Services.at(1).ServiceUseCount = 4;
    ASSERT_TRUE(deleteService("link"));
    // The deleted row stays in the table: its category becomes Deleted, its time is the current
    // one negated, and its subcategory is kept.
    EXPECT_EQ(rows(), (QStringList { "Link|Deleted||-50", "Link|Deleted|Read/Later|-" + now(), "Link|Bookmark||100" }));
    const store::ServiceRecordClass& r = store::state().Services.at(1);
    // User name and password are overwritten with "O", notes and address are emptied, and the use
    // count of 4 survives.
    EXPECT_EQ(r.ServiceUsername, "O");
    EXPECT_EQ(r.ServicePassword, "O");
    EXPECT_EQ(r.ServiceNotes, "");
    EXPECT_EQ(r.ServiceWebAddress, "");
    EXPECT_EQ(r.ServiceUseCount, 4);
    EXPECT_TRUE(store::state().ServiceDataChanged);
    // Rows 0 and 1 are both marks now, so the search passes them and finds the remaining live
    // service.
    EXPECT_EQ(findLiveService("Link"), 2);
    EXPECT_FALSE(deleteService("Nobody"));
}

} // namespace
