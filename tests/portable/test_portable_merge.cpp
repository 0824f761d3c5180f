// The two-way merge of the desktop's and the portable edition's records.
#include "portable_test.h"

#include "framework/time/date.h"
#include "support/fake_time.h"
#include "support/fakes_core.h"
#include "sync/portable_merge.h"
#include "transfer/transfer_state.h"

using namespace portable;
using namespace portabletest;

namespace {

// One row of the merge table: both sides before the merge, both sides as they must be afterwards,
// and the counters it must return. The order of the records inside each vector is part of the
// expectation, because they are compared as vectors read back by record number.
struct MergeCase {
    const char* what;
    std::vector<Rec> desktop;
    std::vector<Rec> portable;
    std::vector<Rec> desktopAfter;
    std::vector<Rec> portableAfter;
    PortableMergeCounters counters;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing row is shown by its
// label instead of a dump of the object's bytes.
void PrintTo(const MergeCase& c, std::ostream* os)
{
    *os << c.what;
}

class PortableMergeTable : public PortableTest, public ::testing::WithParamInterface<MergeCase> {};

// Counters in the order portableAdded, portableUpdated, portableDeleted,
// desktopAdded, desktopUpdated, desktopDeleted.
const MergeCase kMergeCases[] = {
    { "two empty sides", {}, {}, {}, {}, {} },
    { "desktop newer and live",
      { { "Bank", "200", "d1" } },
      { { "Bank", "100", "p1" } },
      { { "Bank", "200", "d1" } },
      { { "Bank", "200", "d1" } },
      { 0, 1, 0, 0, 0, 0 } },
    { "desktop newer and deleted: the deletion travels, sign and all",
      { { "Bank", "-200", "d1" } },
      { { "Bank", "100", "p1" } },
      { { "Bank", "-200", "d1" } },
      { { "Bank", "-200", "d1" } },
      { 0, 0, 1, 0, 0, 0 } },
    { "portable newer and live",
      { { "Bank", "100", "d1" } },
      { { "Bank", "300", "p1" } },
      { { "Bank", "300", "p1" } },
      { { "Bank", "300", "p1" } },
      { 0, 0, 0, 0, 1, 0 } },
    { "portable newer and deleted",
      { { "Bank", "100", "d1" } },
      { { "Bank", "-300", "p1" } },
      { { "Bank", "-300", "p1" } },
      { { "Bank", "-300", "p1" } },
      { 0, 0, 0, 0, 0, 1 } },
    { "equal magnitudes with one side deleted change nothing",
      { { "Bank", "-100", "d1" } },
      { { "Bank", "100", "p1" } },
      { { "Bank", "-100", "d1" } },
      { { "Bank", "100", "p1" } },
      {} },
    { "a live record later than a deletion counts as updated",
      { { "Bank", "-100", "d1" } },
      { { "Bank", "200", "p1" } },
      { { "Bank", "200", "p1" } },
      { { "Bank", "200", "p1" } },
      { 0, 0, 0, 0, 1, 0 } },
    { "one-sided records: only a time above 0 is copied",
      { { "Live", "100", "d1" }, { "Zero", "0", "d2" }, { "Gone", "-50", "d3" }, { "Blank", "", "d4" } },
      { { "Mine", "7", "p1" }, { "Old", "-9", "p2" } },
      { { "Live", "100", "d1" },
        { "Zero", "0", "d2" },
        { "Gone", "-50", "d3" },
        { "Blank", "", "d4" },
        { "Mine", "7", "p1" } },
      { { "Mine", "7", "p1" }, { "Old", "-9", "p2" }, { "Live", "100", "d1" } },
      { 1, 0, 0, 1, 0, 0 } },
    { "two added records take N and N + 1 after the side's own",
      { { "X", "5", "d1" }, { "Y", "6", "d2" } },
      { { "Z", "7", "p1" } },
      { { "X", "5", "d1" }, { "Y", "6", "d2" }, { "Z", "7", "p1" } },
      { { "Z", "7", "p1" }, { "X", "5", "d1" }, { "Y", "6", "d2" } },
      { 2, 0, 0, 1, 0, 0 } },
    { "names differing in letter case are different names",
      { { "Mail", "100", "d1" } },
      { { "mail", "200", "p1" } },
      { { "Mail", "100", "d1" }, { "mail", "200", "p1" } },
      { { "mail", "200", "p1" }, { "Mail", "100", "d1" } },
      { 1, 0, 0, 1, 0, 0 } },
    { "a portable name held twice: the later record is compared, the earlier left",
      { { "Bank", "300", "d1" } },
      { { "Bank", "100", "p1" }, { "Bank", "200", "p2" } },
      { { "Bank", "300", "d1" } },
      { { "Bank", "100", "p1" }, { "Bank", "300", "d1" } },
      { 0, 1, 0, 0, 0, 0 } },
    { "a desktop name held twice: the second comparison sees the first's write",
      { { "Bank", "300", "d1" }, { "Bank", "200", "d2" } },
      { { "Bank", "100", "p1" } },
      { { "Bank", "300", "d1" }, { "Bank", "300", "d1" } },
      { { "Bank", "300", "d1" } },
      { 0, 1, 0, 0, 1, 0 } },
    { "a name held twice by one side only is added twice",
      { { "Bank", "100", "d1" }, { "Bank", "200", "d2" } },
      {},
      { { "Bank", "100", "d1" }, { "Bank", "200", "d2" } },
      { { "Bank", "100", "d1" }, { "Bank", "200", "d2" } },
      { 2, 0, 0, 0, 0, 0 } },
};

// Each row runs in a new fixture object with its own SetUp, so the change list starts fresh and
// its length can be compared with the counters of this row alone.
TEST_P(PortableMergeTable, LeavesBothSidesAndCountsTheChanges)
{
    // In the row of one-sided records, Live at 100 becomes portable record 3 and Mine at 7 becomes
    // desktop record 5. Zero, Gone, Blank and Old stay on their own side, which gives one addition
    // each way.
    const MergeCase& c = GetParam();
    // These dictionaries are edited in place. The sides below are the merge's way into them, so
    // the checks read the dictionaries themselves and not the sides.
    PairDictionary desktop = pairsOf(c.desktop);
    PairDictionary portablePairs = pairsOf(c.portable);
    DictionarySide desktopSide(desktop);
    DictionarySide portableSide(portablePairs);

    const PortableMergeCounters counters =
        mergePortableServices(desktopSide, portableSide, transfer::state().ServiceChangeArray);

    // Compares names, times and tags together. The tag shows that an overwritten record took all
    // the fields of the newer one: with times 200 and 100 both sides must end with d1 and no trace
    // of p1.
    EXPECT_EQ(recordsOf(desktop), c.desktopAfter);
    EXPECT_EQ(recordsOf(portablePairs), c.portableAfter);
    EXPECT_EQ(counters, c.counters);
    // Ties the list to the counters: every added, updated or deleted record leaves exactly one
    // line, so { 2, 0, 0, 1, 0, 0 } needs three lines.
    EXPECT_EQ(transfer::state().ServiceChangeArray.count(), counters.total());
    // Settings that are no records are never touched.
    EXPECT_EQ(desktop.value("xVersionx"), "2.0");
    EXPECT_EQ(portablePairs.value("xVersionx"), "2.0");
}

INSTANTIATE_TEST_SUITE_P(Cases, PortableMergeTable, ::testing::ValuesIn(kMergeCases));

class PortableMerge : public PortableTest {};

// Turns a calendar time into the digits a record stores. The cast to a whole number keeps a
// fraction or an exponent out of the text, so a test can put a minus sign in front of it to make a
// deletion.
QString stamp(int y, int mo, int d, int h, int mi)
{
    return QString::number(qint64(fw::Date(y, mo, d, h, mi).totalSeconds()));
}

TEST_F(PortableMerge, WritesOneChangeLineAndMonitorLinesPerChange)
{
    // The merge has to empty the list before it adds to it. The exact comparison below would fail
    // on this entry if it survived.
    transfer::state().ServiceChangeArray.append("left from an earlier import");
    // Each name stands for one outcome. Bank's deletion of May 31 beats the portable record of May
    // 30, Mail is newer on the portable side, and Shop and News exist on one side only.
    PairDictionary desktop = pairsOf({ { "Bank", "-" + stamp(2024, 5, 31, 11, 33), "d1" },
                                       { "Mail", stamp(2024, 1, 2, 9, 5), "d2" },
                                       { "Shop", stamp(2023, 12, 1, 18, 0), "d3" } });
    PairDictionary portablePairs = pairsOf({ { "Bank", stamp(2024, 5, 30, 8, 0), "p1" },
                                             { "Mail", stamp(2024, 1, 3, 21, 45), "p2" },
                                             { "News", stamp(2022, 7, 4, 0, 15), "p3" } });
    DictionarySide d(desktop);
    DictionarySide p(portablePairs);

    mergePortableServices(d, p, transfer::state().ServiceChangeArray);

    // The tag in each line is that of the record whose data won: d1 and d3 travel to the portable
    // side, p2 and p3 to the desktop. The desktop's records come first in their own order, then
    // those only the portable side holds. A time of 0:15 is written as 12:15am.
    EXPECT_EQ(transfer::state().ServiceChangeArray.std(),
              (std::vector<QString> { "Portable service deleted: 1-d1 / Bank (11:33am 5/31/24)",
                                      "Desktop service updated: 1-p2 / Mail (9:45pm 1/3/24)",
                                      "Portable service added: 1-d3 / Shop (6:00pm 12/1/23)",
                                      "Desktop service added: 1-p3 / News (12:15am 7/4/22)" }));
    // A deletion writes three monitor lines, the first with the signed time as stored; the other
    // changes write one each. The whole list is compared, so an additional line for Mail, Shop or
    // News would fail here.
    EXPECT_EQ(shell_->lines,
              (QStringList { "ServiceUpdateTime: -" + stamp(2024, 5, 31, 11, 33), "MasterRecordDelete: true",
                             "Auto-Sync Deleted Portable Service Name: Bank",
                             "Auto-Sync Update Master Service Name: Mail", "Auto-Sync New Portable Service Name: Shop",
                             "Auto-Sync New Master Service Name: News" }));
}

// A is held three times, which makes two repeats but still only one line; B's single repeat gives
// one line as well. The two texts differ by side, so a report made for the wrong side is noticed.
TEST_F(PortableMerge, ReportsEachSidesDuplicateNamesOnce)
{
    PairDictionary desktop = pairsOf({ { "A", "1", "d1" }, { "A", "2", "d2" }, { "A", "3", "d3" } });
    PairDictionary portablePairs = pairsOf({ { "B", "1", "p1" }, { "B", "2", "p2" } });
    DictionarySide d(desktop);
    DictionarySide p(portablePairs);

    mergePortableServices(d, p, transfer::state().ServiceChangeArray);

    EXPECT_EQ(shell_->lines.count("Duplicate MasterNameDict entry: syncMasterAndPortableServices(1)"), 1);
    EXPECT_EQ(shell_->lines.count("Duplicate PortableNameDict entry: syncMasterAndPortableServices(2)"), 1);
}

// A side on which every read of an update time takes 100 ms (6 ticks).
struct SlowSide : DictionarySide {
    using DictionarySide::DictionarySide;
    // Moves the fake clock before handing the read on, so time passes only while the merge reads
    // records. The number of redraws then depends on the reads and not on the speed of the
    // machine.
    QString value(const QString& key) override
    {
        // A prefix is enough because the record number follows it in the key, so the update time
        // of every record matches and no other field does.
        if (key.startsWith("xServiceUpdateTimeArray"))
            testenv::fakeTime().advance(100);
        return DictionarySide::value(key);
    }
};

// The bar takes its share of the records at most every 10 ticks and ends
// at its maximum, with fewer than 100 records too.
TEST_F(PortableMerge, ShowsProgressOnTheVisibleSplashWithoutDividingByZero)
{
    // The progress drawing depends on the splash being visible; the next test shows what is left
    // of it when the splash is hidden.
    splash_->setVisibleForTest(true);
    // Three records are far below the bar's maximum of 100, so a step size computed as records /
    // 100 in whole numbers would be 0. This is the case the test's name refers to.
    PairDictionary desktop = pairsOf({ { "A", "1", "d1" }, { "B", "1", "d2" }, { "C", "1", "d3" } });
    PairDictionary portablePairs;
    SlowSide d(desktop);
    DictionarySide p(portablePairs);

    mergePortableServices(d, p, transfer::state().ServiceChangeArray);

    // The status is set once for the whole merge, not again at each redraw. Among the values
    // below, 66 agrees with two of three records done: 2 * 100 / 3 in whole numbers.
    EXPECT_EQ(splash_->status, QStringList { "Syncing desktop and portable services..." });
    // 0 at the start; records 1 and 3 redraw (6 ticks pass per record),
    // record 2 falls within 10 ticks of record 1; then the maximum.
    EXPECT_EQ(splash_->values, (std::vector<int> { 0, 0, 66, 100 }));
}

// The splash is not made visible here. No status text and no starting 0 may reach it, only the
// closing maximum.
TEST_F(PortableMerge, LeavesAHiddenSplashAloneButForItsFinalValue)
{
    PairDictionary desktop = pairsOf({ { "A", "1", "d1" } });
    PairDictionary portablePairs;
    DictionarySide d(desktop);
    DictionarySide p(portablePairs);

    mergePortableServices(d, p, transfer::state().ServiceChangeArray);

    EXPECT_TRUE(splash_->status.isEmpty());
    EXPECT_EQ(splash_->values, std::vector<int> { 100 });
}

// A side that refuses appends after a few: the merge stops there, and the
// count never names a record whose keys were not all written.
struct FailingSide : DictionarySide {
    using DictionarySide::DictionarySide;
    // Lets the first allowed calls through and throws on the next one; with allowed = 2 the third
    // append fails. The throw happens before the base class is called, so the refused pair is not
    // stored.
    void append(const QString& key, const QString& value) override
    {
        // The counter moves on even when the call throws, so the refusal happens once. A merge
        // that swallowed the exception and went on would have its later appends accepted, and the
        // checks on the result would show it.
        if (appends++ == allowed)
            throw std::runtime_error("append refused");
        DictionarySide::append(key, value);
    }
    // Counts the calls, refused one included. With allowed left at 0 the very first append is
    // refused.
    int appends = 0;
    int allowed = 0;
};

// Checks the order of writes within an added record: first its keys, then the count. Raising the
// count first would leave it naming a record with missing fields when an append fails.
TEST_F(PortableMerge, AFailedAppendLeavesTheCountOnCompleteRecords)
{
    PairDictionary desktop = pairsOf({ { "A", "5", "d1" }, { "B", "6", "d2" } });
    PairDictionary portablePairs = pairsOf({ { "Z", "1", "p1" } });
    DictionarySide d(desktop);
    FailingSide p(portablePairs);
    p.allowed = RecordFieldCount + 4; // the first record whole, the second in part

    // The failure has to reach the caller; the merge may not turn it into a normal return with
    // partial counters.
    EXPECT_THROW(mergePortableServices(d, p, transfer::state().ServiceChangeArray), std::runtime_error);

    // Z and the complete A make 2. The keys already written for B lie past the count, so no reader
    // that goes by the count meets them.
    EXPECT_EQ(portablePairs.value(serviceCountKey()), "2");
    EXPECT_EQ(recordsOf(portablePairs), (std::vector<Rec> { { "Z", "1", "p1" }, { "A", "5", "d1" } }));
    // Only A's line is in the list, so the report does not claim B, whose record was cut short.
    EXPECT_EQ(transfer::state().ServiceChangeArray.count(), 1);
}

// A count is text in the data and can hold any number, so the merge must limit its loops by what
// the dictionary really contains. If it trusted the count, this test would walk about two billion
// record numbers.
TEST_F(PortableMerge, AForgedCountCostsNoMoreThanTheSidesPairs)
{
    PairDictionary desktop = pairsOf({ { "A", "5", "d1" } });
    desktop.set(serviceCountKey(), "2147483647");
    PairDictionary portablePairs;
    // A negative count has to be read as no records. Counting on from -3 would put the new record
    // under number -2 instead of 1.
    portablePairs.set(serviceCountKey(), "-3");
    DictionarySide d(desktop);
    DictionarySide p(portablePairs);

    const PortableMergeCounters c = mergePortableServices(d, p, transfer::state().ServiceChangeArray);

    // Only the one real record is added. The numbers after it, which the count names but no key
    // backs, add nothing.
    EXPECT_EQ(c, (PortableMergeCounters { 1, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(portablePairs.value(serviceCountKey()), "1");
    EXPECT_EQ(portablePairs.value(recordKey(RecordName, 1)), "A");
}

} // namespace
