#pragma once

#include <QString>

#include <cstdint>

#include "framework/text/array.h"
#include "sync/portable_pairs.h"

// The two-way merge of the service records of two data texts' pairs: the
// desktop account's and the portable edition's. Records match by name,
// letter case included. Of two records of one name, the later update time
// wins and overwrites the other's ten other fields; the times compare by
// magnitude, so a deletion (a negative time) travels like any change, and
// equal times change nothing. A record that only one side holds is added to
// the other when its update time is above 0. The merge reads and writes
// only through the two sides; it touches no file and not the service table.
namespace portable {

// One side's pairs as the merge reaches them.
class PairSide {
public:
    virtual ~PairSide() = default;
    // The value stored under key; the empty text when it is absent. Every
    // read sees what the merge wrote before.
    virtual QString value(const QString& key) = 0;
    // Stores a value over a record both sides hold, or the side's count.
    // A failure is the writer's own to report; the merge goes on.
    virtual void overwrite(const QString& key, const QString& value) = 0;
    // Stores a key of a record added to this side. A failure throws and
    // ends the merge.
    virtual void append(const QString& key, const QString& value) = 0;
    // How many pairs the side holds: no count it claims can name more
    // records than that.
    virtual long pairCount() const = 0;
};

// A side over a dictionary held by the caller.
class DictionarySide : public PairSide {
public:
    explicit DictionarySide(PairDictionary& pairs)
        : pairs_(pairs)
    {
    }
    QString value(const QString& key) override { return pairs_.value(key, QString()); }
    void overwrite(const QString& key, const QString& value) override { pairs_.set(key, value); }
    void append(const QString& key, const QString& value) override { pairs_.set(key, value); }
    long pairCount() const override { return pairs_.count(); }

private:
    PairDictionary& pairs_;
};

// What a merge changed, by side and kind.
struct PortableMergeCounters {
    int32_t portableAdded = 0;
    int32_t portableUpdated = 0;
    int32_t portableDeleted = 0;
    int32_t desktopAdded = 0;
    int32_t desktopUpdated = 0;
    int32_t desktopDeleted = 0;

    int64_t total() const
    {
        return int64_t(portableAdded) + portableUpdated + portableDeleted + desktopAdded + desktopUpdated
               + desktopDeleted;
    }
    bool operator==(const PortableMergeCounters&) const = default;
};

// Runs the merge: empties `changeLines` and appends one line per change
// ("Portable service updated: " and the category, " / ", the name and the
// moment). A record added to a side is written key by key before the side's
// "xServiceCountx" names it, so a merge that stops half way leaves no count
// pointing at a missing record. Progress goes to the splash window while it
// is visible (its bar ends at its maximum in every case), and monitor lines,
// never shown, to the shell (store::links()). A failing append passes to the
// caller; what was written stays.
PortableMergeCounters mergePortableServices(PairSide& desktop, PairSide& portable, fw::Array<QString>& changeLines);

} // namespace portable
