// Single pairs stored into either dictionary, the whole-dictionary copy and
// the rewrite of the second dictionary's records from the service table,
// and the text of the merge's report.
#include "portable_test.h"

#include <algorithm>

#include "framework/exceptions.h"
#include "store/settings_dictionary.h"
#include "store/store_state.h"
#include "sync/portable_report.h"

using namespace portable;
using namespace portabletest;

namespace {

class PortablePairs : public PortableTest {};

// Covers replacing an entry, adding one and the missing dictionary. Values go in exactly as
// passed: the spaces around Sketch stay, and an empty text is stored as a value.
TEST_F(PortablePairs, StorePairReplacesOrAddsOneEntryAsPassed)
{
    PairDictionary pairs;
    pairs.set("xButtonStylex", "Aqua");
    pairs.set("xNotesx", "kept");

    // The key differs from the stored one in letter case only and must hit the same entry. Two
    // entries at the start and one new key below therefore make 3, not 4.
    storePair(&pairs, "XBUTTONSTYLEX", " Sketch ");
    storePair(&pairs, "xEmptyx", "");

    EXPECT_EQ(pairs.count(), 3);
    EXPECT_EQ(pairs.value("xButtonStylex"), " Sketch ");
    // The entry keeps its place and its first spelling; only its value changes.
    EXPECT_EQ(pairs.key(0), "xButtonStylex");
    // Presence is checked apart from the value, because reading a missing key can also give an
    // empty text.
    EXPECT_TRUE(pairs.hasKey("xEmptyx"));
    EXPECT_EQ(pairs.value("xEmptyx"), "");
    EXPECT_EQ(pairs.value("xNotesx"), "kept");
    EXPECT_THROW(storePair(nullptr, "xAx", "1"), fw::NilObjectException);
}

// An unlock holds the service pairs apart from the dictionary; a value
// stored under a service key must still be the one every lookup finds.
TEST_F(PortablePairs, StoreMasterPairIsFoundOverTheServicePairsAnUnlockHolds)
{
    store::loadMasterNameValuePairs(QStringLiteral("xVersionx 2.0"));
    // Puts a service name into the pairs held by the unlock before the stores below. A store that
    // reached only the dictionary would leave the old name Bank in front of the new one.
    store::loadCoreBlockPairs(QByteArrayLiteral("xServiceCountx 1\rxServiceName1x Bank\rxServiceUsername1x ann"));

    storeMasterPair("xServiceName1x", "Bank of Mars");
    storeMasterPair("xServiceCountx", "2");

    EXPECT_EQ(store::getPrefValue("xServiceName1x"), "Bank of Mars");
    // The neighbouring key of the same record was not stored again and must keep the value that
    // came with the unlock.
    EXPECT_EQ(store::getPrefValue("xServiceUsername1x"), "ann");
    EXPECT_EQ(store::getPrefValue("xServiceCountx"), "2");
    EXPECT_EQ(store::getPrefValue("xVersionx"), "2.0");
}

TEST_F(PortablePairs, CopyOfPairsHoldsExactlyTheSourcesEntries)
{
    PairDictionary source;
    source.set("xVersionx", "2.0");
    source.set("xServiceName1x", "Bank");
    source.set("xNotesx", "a\tb");

    const store::SettingsDictionary<QString> copy = copyOfPairs(&source);

    // The count has to be checked as well as the values: the loop below walks the source only, so
    // a surplus entry in the copy would pass it unnoticed.
    ASSERT_EQ(copy.count(), 3);
    // The default "absent" sets a missing key apart from one whose value is empty.
    for (const auto& [key, value] : source)
        EXPECT_EQ(copy.value(key, "absent"), value) << key.toStdString();
    EXPECT_THROW(copyOfPairs(nullptr), fw::NilObjectException);
}

// Fills every field that the rewrite stores, so a field left out shows up as a difference. The tab
// in the notes must come through unchanged, and the password is made from the name so that records
// differ from each other.
store::ServiceRecordClass service(const QString& name, const QString& updateTime, int32_t useCount)
{
    store::ServiceRecordClass r;
    r.ServiceName = name;
    r.ServiceCategory = "Finance";
    r.ServiceSubCategory = "Banks/Online";
    r.ServiceUsername = "ann";
    r.ServicePassword = "pw-" + name;
    r.ServiceType = "Login";
    r.ServiceWebAddress = "https://example.org/";
    r.ServiceUpdateTime = updateTime;
    r.ServiceNotes = "line 1\tline 2";
    r.ServiceUseCount = useCount;
    r.ServiceLastUseTime = "3800000000";
    return r;
}

// One row of the rewrite table. The old records come first, then the gaps made in them, then the
// number of services that replace them and the old record numbers expected to survive.
struct RewriteCase {
    const char* what;
    std::vector<Rec> old;
    // Old record numbers whose name key is missing.
    std::vector<long> nameless;
    long services;
    // Record numbers whose keys are left after the rewrite, beyond the new
    // records.
    std::vector<long> leftBeyond;
};

void PrintTo(const RewriteCase& c, std::ostream* os)
{
    *os << c.what;
}

class ReplaceServiceRecords : public PortableTest, public ::testing::WithParamInterface<RewriteCase> {};

// In the last row one service overwrites A as record 1. Removal then starts at record 2, which has
// no name: its other keys still go, but the walk ends there and C and D stay under 3 and 4.
const RewriteCase kRewriteCases[] = {
    { "an empty service table removes every old record", { { "A", "1", "a" }, { "B", "1", "b" } }, {}, 0, {} },
    { "more old records than services: the surplus goes",
      { { "A", "1", "a" }, { "B", "1", "b" }, { "C", "1", "c" } },
      {},
      1,
      {} },
    { "fewer old records than services: all are overwritten, the rest added", { { "A", "1", "a" } }, {}, 3, {} },
    { "removal stops at a record without its name; those after it stay",
      { { "A", "1", "a" }, { "B", "1", "b" }, { "C", "1", "c" }, { "D", "1", "d" } },
      { 2 },
      1,
      { 3, 4 } },
};

// Checks three things after each rewrite: the keys that belong to no record, each field of the new
// records, and what is left of the old records beyond them.
TEST_P(ReplaceServiceRecords, LeavesTheTablesRecordsAndTheOtherKeys)
{
    const RewriteCase& c = GetParam();
    PairDictionary pairs = pairsOf(c.old);
    // Only the name key is taken out. The other fields of that record stay, and so does the old
    // count, which leaves a gap in the middle of the records.
    for (long n : c.nameless)
        pairs.remove(recordKey(RecordName, n));
    store::ServiceTable table;
    // The first service carries a negative time, which marks a deletion, and must be copied with
    // its sign. The use count follows the index, so each record has a different one.
    for (long i = 0; i < c.services; ++i)
        table.append(service(QString("S%1").arg(i + 1), i == 0 ? "-3790000000" : "3790000000", int32_t(i)));

    replaceServiceRecords(pairs, table);

    EXPECT_EQ(pairs.value("xVersionx", "absent"), "2.0");
    EXPECT_EQ(pairs.value(serviceCountKey(), "absent"), QString::number(c.services));
    for (long i = 0; i < c.services; ++i) {
        const long n = i + 1;
        const store::ServiceRecordClass& r = table.at(i);
        // The order must match the field numbers that recordKey takes, because the loop below uses
        // one index for both. A new field has to be put at its own position here.
        const QString expected[RecordFieldCount] = { r.ServiceName,       r.ServiceCategory,   r.ServiceSubCategory,
                                                     r.ServiceUsername,   r.ServicePassword,   r.ServiceType,
                                                     r.ServiceWebAddress, r.ServiceUpdateTime, r.ServiceNotes,
                                                     QString::number(i),  r.ServiceLastUseTime };
        // Table index i is stored under record number i + 1, since the records in a dictionary
        // start at 1.
        for (int field = 0; field < RecordFieldCount; ++field)
            EXPECT_EQ(pairs.value(recordKey(field, n), "absent"), expected[field]) << recordKey(field, n).toStdString();
    }
    // Old records past the new ones: gone, unless beyond a gap.
    for (long n = c.services + 1; n <= long(c.old.size()); ++n) {
        const bool left = std::find(c.leftBeyond.begin(), c.leftBeyond.end(), n) != c.leftBeyond.end();
        for (int field = 0; field < RecordFieldCount; ++field) {
            const bool nameless =
                field == RecordName && std::find(c.nameless.begin(), c.nameless.end(), n) != c.nameless.end();
            // A surviving record keeps every key it had before. One listed as nameless as well
            // would lack its name key alone, because that key was gone before the rewrite.
            EXPECT_EQ(pairs.hasKey(recordKey(field, n)), left && !nameless) << recordKey(field, n).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceServiceRecords, ::testing::ValuesIn(kRewriteCases));

// The six numbers differ from each other, so two swapped counters change the text. The 0 shows
// that a counter without changes still gets its line.
TEST(PortableReport, MessageHasTheFixedSentencesAndTheSixCountersInOrder)
{
    const QString message = synchronizationReportMessage({ 1, 22, 0, 333, 4, 56 });

    EXPECT_EQ(message, "The portable and desktop versions of Quendrel have been synchronized.\r"
                       "\r"
                       "The following changes have been made:\r"
                       "\r"
                       "Portable services added: 1\r"
                       "Portable services updated: 22\r"
                       "Portable services deleted: 0\r"
                       "Desktop services added: 333\r"
                       "Desktop services updated: 4\r"
                       "Desktop services deleted: 56\r");
    EXPECT_EQ(synchronizationReportTitle(), "Synchronization Complete");
}

} // namespace
