/*
 * Turns a list of records into a pair dictionary and back, so that tests can compare whole lists
 * of records. Each record's tag is spread over its fields on the way in, and reading back checks
 * that the fields still agree, which shows up values mixed from different records. The fixture
 * gives each test fresh store and transfer state, with recorders for the shell and the splash.
 */
#include "portable_test.h"

#include <ostream>

#include "store/links.h"
#include "store/store_state.h"
#include "transfer/transfer_state.h"

using portable::recordKey;

namespace portabletest {

namespace {

// The value of a field made of a record's tag.
QString fieldOf(int field, const QString& tag)
{
    // The use count has to be a number, so it carries only the tag's length: "ab" gives "2", while
    // field 5 would give "5-ab".
    if (field == portable::RecordUseCount)
        return QString::number(tag.size());
    return QString::number(field) + u'-' + tag;
}

} // namespace

portable::PairDictionary pairsOf(const std::vector<Rec>& records)
{
    portable::PairDictionary pairs;
    pairs.set("xVersionx", "2.0");
    pairs.set(portable::serviceCountKey(), QString::number(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        const Rec& r = records[i];
        const long n = long(i) + 1;
        for (int field = 0; field < portable::RecordFieldCount; ++field)
            pairs.set(recordKey(field, n), fieldOf(field, r.tag));
        // These replace the made-up values the loop has just written, so they must come after it.
        pairs.set(recordKey(portable::RecordName, n), r.name);
        pairs.set(recordKey(portable::RecordUpdateTime, n), r.time);
    }
    return pairs;
}

std::vector<Rec> recordsOf(const portable::PairDictionary& pairs)
{
    std::vector<Rec> out;
    // A missing count reads as 0 and gives an empty list. Record numbers start at 1, as in
    // pairsOf().
    const long count = pairs.value(portable::serviceCountKey(), QString()).toLong();
    for (long n = 1; n <= count; ++n) {
        // Takes everything after the first dash, so a tag with dashes of its own survives: "3-a-b"
        // gives "a-b".
        const QString tag = pairs.value(recordKey(portable::RecordUsername, n), QString()).section(u'-', 1);
        Rec r { pairs.value(recordKey(portable::RecordName, n), QString()),
                pairs.value(recordKey(portable::RecordUpdateTime, n), QString()), tag };
        // The update time is left out because it holds the record's own time, not a value made
        // from the tag.
        for (int field = portable::RecordCategory; field < portable::RecordFieldCount; ++field)
            if (field != portable::RecordUpdateTime
                && pairs.value(recordKey(field, n), QString()) != fieldOf(field, tag))
                r.tag = "mixed";
        out.push_back(r);
    }
    return out;
}

void PortableTest::SetUp()
{
    store::resetState();
    transfer::resetState();
    testenv::installFakeLinks();
    shell_ = std::make_shared<RecordingShell>();
    splash_ = std::make_shared<RecordingSplash>();
    store::links().shell = shell_;
    store::links().splash = splash_;
}

void PortableTest::TearDown()
{
    store::resetState();
    transfer::resetState();
    testenv::installFakeLinks();
}

} // namespace portabletest

std::ostream& operator<<(std::ostream& os, const portabletest::Rec& r)
{
    return os << '{' << r.name.toStdString() << ", " << r.time.toStdString() << ", " << r.tag.toStdString() << '}';
}
