// The one merge of services from another data text: the rule of update
// times and signs, the name match (letter case ignored in both members),
// duplicates, missing counts, the change lines and new categories; and
// reading the records from a data text's pairs.
#include "transfer_test.h"

#include <stdexcept>

#include "framework/text/text.h"
#include "store/service_table.h"
#include "transfer/service_merge.h"
#include "transfer/transfer_state.h"

using namespace transfertest;
using transfer::IncomingServices;
using transfer::MergeResult;

namespace {

// "Name time" entries to records; the time may be empty ("Name ").
std::vector<store::ServiceRecordClass> records(const QStringList& entries)
{
    std::vector<store::ServiceRecordClass> out;
    for (const QString& e : entries) {
        const qsizetype blank = e.lastIndexOf(' ');
        out.push_back(service(e.left(blank), e.mid(blank + 1)));
    }
    return out;
}

struct MergeCase {
    const char* what;
    QStringList held;
    QStringList incoming;
    QStringList after;
    int32_t added;
    int32_t updated;
};

class MergeTable : public TransferTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(MergeTable, LaterAbsoluteTimeWinsAndUnmatchedAreAppended)
{
    const MergeCase& c = GetParam();
    for (const store::ServiceRecordClass& r : records(c.held))
        store::state().Services.append(r);
    IncomingServices in;
    in.records = records(c.incoming);
    in.count = int32_t(in.records.size());

    const MergeResult r = transfer::mergeServices(store::state().Services, in);

    EXPECT_EQ(tableRows(), c.after);
    EXPECT_EQ(r.NewCount, c.added);
    EXPECT_EQ(r.UpdatedCount, c.updated);
    EXPECT_EQ(r.RecordsCheckedCount, in.count);
    EXPECT_EQ(r.changeLines.size(), c.added + c.updated);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rule, MergeTable, ::testing::Values(
    MergeCase{"equal times keep the held copy", {"A 1000"}, {"A 1000"}, {"A 1000"}, 0, 0},
    MergeCase{"one second later replaces", {"A 1000"}, {"A 1001"}, {"A 1001"}, 0, 1},
    MergeCase{"older live copy leaves a deletion", {"A -1000"}, {"A 900"}, {"A -1000"}, 0, 0},
    MergeCase{"newer live copy revives a deletion", {"A -1000"}, {"A 1100"}, {"A 1100"}, 0, 1},
    MergeCase{"newer deletion reaches a live service", {"A 900"}, {"A -1100"}, {"A -1100"}, 0, 1},
    MergeCase{"unmatched deletion is appended", {"A 1"}, {"B -500"}, {"A 1", "B -500"}, 1, 0},
    MergeCase{"no incoming time never replaces", {"A 1000"}, {"A "}, {"A 1000"}, 0, 0},
    MergeCase{"no held time is replaced", {"A "}, {"A 5"}, {"A 5"}, 0, 1},
    MergeCase{"two unmatched namesakes are both added", {}, {"C 1", "C 2"}, {"C 1", "C 2"}, 2, 0},
    MergeCase{"of two namesakes the later is compared", {"C 1"}, {"C 5", "C 3"}, {"C 3"}, 0, 1},
    MergeCase{"a case variant updates and keeps the held spelling", {"Bank 1000"}, {"BANK 2000"}, {"Bank 2000"}, 0, 1},
    MergeCase{"a case variant is never appended", {"Bank 3000"}, {"bank 2000"}, {"Bank 3000"}, 0, 0},
    MergeCase{"both held case variants are compared", {"Mail 1", "MAIL 1"}, {"mail 5"}, {"Mail 5", "MAIL 5"}, 0, 2},
    MergeCase{"nameless records are left out", {"A 1"}, {" 9", "   9"}, {"A 1"}, 0, 0},
    MergeCase{"nothing incoming", {"A 1"}, {}, {"A 1"}, 0, 0}),
    [](const auto& info) {
        QString name = QString::fromUtf8(info.param.what);
        name.replace(' ', '_');
        return name.toStdString();
    });
// clang-format on

class Merge : public TransferTest {};

TEST_F(Merge, ChangeLinesCategoriesAndStoredFields)
{
    store::StoreState& s = store::state();
    s.Services.append(service("Bank", "1000"));
    s.Services.append(service("Gone", "1000"));
    IncomingServices in;
    in.records = { testenv::serviceRecord("BANK", "Login/PIN", "bob", "pw2", "a\tb", "Finance", "Home/Work",
                                          "https://bank.example", "3800000000", 7, "3800000100"),
                   testenv::serviceRecord("Gone", "Username/Password", "old", "secret", "note", "Deleted", "", "web",
                                          "-3800000000", 0, "0"),
                   service("New", "3800000000", "A category name of more than thirty letters") };
    in.count = 3;

    const MergeResult r = transfer::mergeServices(s.Services, in);

    // Updates in table order, then adds; the held name; the moment of the
    // time's absolute value.
    EXPECT_EQ(r.changeLines, (QStringList { "Service updated: Finance / Bank (11:33am 5/31/24)",
                                            "Service updated: Deleted / Gone (11:33am 5/31/24)",
                                            "Service added: A category name of more than t / New (11:33am 5/31/24)" }));
    EXPECT_EQ(s.Services.at(0),
              testenv::serviceRecord("Bank", "Login/PIN", "bob", "pw2", "a\tb", "Finance", "Home/Work",
                                     "https://bank.example", "3800000000", 7, "3800000100"));
    // A deletion mark carries no credentials into this installation.
    EXPECT_EQ(s.Services.at(1), testenv::serviceRecord("Gone", "Username/Password", "O", "O", "", "Deleted", "", "",
                                                       "-3800000000", 0, "0"));
    EXPECT_GE(fw::text::indexOf(s.CategoryNameArray, u"Finance"), 0);
    EXPECT_GE(fw::text::indexOf(s.CategoryNameArray, u"A category name of more than t"), 0);
    EXPECT_LT(fw::text::indexOf(s.CategoryNameArray, u"Deleted"), 0);
}

TEST_F(Merge, AFailurePartWayLeavesTheTableAndTheCategoriesAsTheyWere)
{
    // Both rules: the hook that names each stored service fails at the
    // third, after an update and an add that brought a new category.
    for (const bool inFileOrder : { false, true }) {
        store::StoreState& s = store::state();
        s.Services.clear();
        s.Services.append(service("Bank", "1000"));
        s.Services.append(service("Mail", "1000"));
        s.CategoryNameArray = store::TextArray { "Unsorted" };
        const QString before = tableRows().join('|');
        IncomingServices in;
        in.records = { service("Bank", "2000", "Finance"), service("Shop", "5", "Fresh"),
                       service("Mail", "3000", "Deleted"), service("Zoo", "7") };
        in.count = 4;
        transfer::MergeOptions options;
        options.inFileOrder = inFileOrder;
        // The category of a record the import left out goes back too.
        options.extraCategories = { "Skipped" };
        int stored = 0;
        options.onStored = [&stored](const QString&) {
            if (++stored == 3)
                throw std::runtime_error("no memory left");
        };
        EXPECT_THROW(transfer::mergeServices(s.Services, in, options), std::runtime_error);
        EXPECT_EQ(stored, 3);
        EXPECT_EQ(tableRows().join('|'), before) << inFileOrder;
        EXPECT_EQ(s.Services.at(0), service("Bank", "1000"));
        EXPECT_EQ(s.CategoryNameArray, store::TextArray { "Unsorted" });
    }
}

TEST_F(Merge, ADeletionMarkThatArrivesIsStoredWithoutItsCredentials)
{
    // Appended or replacing a held service: the mark keeps its name,
    // subcategory, category and stamp, never what it carried. (The own
    // tab-text's rule compares signed times, so there a mark only comes
    // in as a new service.)
    for (const bool inFileOrder : { false, true }) {
        store::StoreState& s = store::state();
        s.Services.clear();
        s.Services.append(service("Held", "1000"));
        IncomingServices in;
        for (const char* name : { "Held", "Fresh" })
            in.records.push_back(testenv::serviceRecord(name, "Username/Password", "old", "secret", "note", "Deleted",
                                                        "A/B", "https://old.example", "-3800000000", 2, "9"));
        in.count = 2;
        transfer::MergeOptions options;
        options.inFileOrder = inFileOrder;
        const MergeResult r = transfer::mergeServices(s.Services, in, options);
        EXPECT_EQ(r.UpdatedCount, inFileOrder ? 0 : 1);
        EXPECT_EQ(r.NewCount, 1);
        ASSERT_EQ(s.Services.count(), 2);
        for (long i = inFileOrder ? 1 : 0; i < 2; ++i)
            EXPECT_EQ(s.Services.at(i), testenv::serviceRecord(i == 0 ? "Held" : "Fresh", "Username/Password", "O", "O",
                                                               "", "Deleted", "A/B", "", "-3800000000", 2, "9"))
                << inFileOrder;
    }
}

TEST_F(Merge, AStampPastTheDateRangeGivesAChangeLineOfNoMoment)
{
    IncomingServices in;
    in.records = { service("Far", "39003800000000000001") };
    in.count = 1;
    const MergeResult r = transfer::mergeServices(store::state().Services, in);
    EXPECT_EQ(r.changeLines, QStringList { "Service added: Unsorted / Far (12:00am 1/1/04)" });
}

TEST_F(Merge, RecordsFromPairsFollowTheClaimedCountWithinThePairs)
{
    fw::Dictionary<QString> pairs;
    pairs.set("xServiceCountx", "2");
    pairs.set("xServiceName1x", "Bank");
    pairs.set("xServiceUseCount1x", "7");
    pairs.set("xServiceUpdateTimeArray1x", "-12");
    pairs.set("xServiceName2x", "Mail");
    pairs.set("xServiceUseCount2x", "many");
    IncomingServices in = transfer::incomingServicesFromPairs(pairs);
    ASSERT_EQ(in.records.size(), 2u);
    EXPECT_EQ(in.count, 2);
    EXPECT_EQ(in.records[0].ServiceName, "Bank");
    EXPECT_EQ(in.records[0].ServiceUseCount, 7);
    EXPECT_EQ(in.records[0].ServiceUpdateTime, "-12");
    EXPECT_EQ(in.records[1].ServiceUseCount, 0);
    EXPECT_EQ(in.records[1].ServiceCategory, "");

    // A forged count makes no more records than the pairs could fill.
    pairs.set("xServiceCountx", "2000000000");
    in = transfer::incomingServicesFromPairs(pairs);
    EXPECT_EQ(in.count, 2000000000);
    EXPECT_LE(in.records.size(), size_t(pairs.count()));

    // No count: nothing to merge, nothing changed.
    store::state().Services.append(service("Bank", "1"));
    const MergeResult r = transfer::mergeServices(store::state().Services,
                                                  transfer::incomingServicesFromPairs(fw::Dictionary<QString>()));
    EXPECT_EQ(r.RecordsCheckedCount, 0);
    EXPECT_TRUE(r.changeLines.isEmpty());
    EXPECT_EQ(tableRows(), QStringList { "Bank 1" });
}

TEST_F(Merge, WindowMembersFillTheSharedChangeLog)
{
    transfer::state().ServiceChangeArray.append("a line of the previous import");
    IncomingServices in;
    in.records = records({ "A 5", "B 6" });
    in.count = 2;
    store::state().Services.append(service("A", "1"));

    const MergeResult r = transfer::updateServiceArrays(in);
    EXPECT_EQ(r.NewCount, 1);
    EXPECT_EQ(r.UpdatedCount, 1);
    ASSERT_EQ(transfer::state().ServiceChangeArray.count(), 2);
    EXPECT_TRUE(transfer::state().ServiceChangeArray.at(0).startsWith("Service updated: Unsorted / A ("));
    // The data-export member names what it stored to the monitor, unshown.
    EXPECT_EQ(testenv::fakeTransferShell()->lines, (QStringList { "Update Service Name: A", "New Service Name: B" }));
    EXPECT_TRUE(testenv::fakeTransferShell()->shownLines.isEmpty());

    const MergeResult again = transfer::AIEDupdateServiceArrays(in);
    EXPECT_EQ(again.NewCount + again.UpdatedCount, 0);
    EXPECT_EQ(transfer::state().ServiceChangeArray.count(), 0);
}

} // namespace
