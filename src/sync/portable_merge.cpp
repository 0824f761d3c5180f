/*
 * Merges two sets of numbered service records in two passes over an index taken of each side at
 * the start. The first pass walks the desktop names, settling matched records by update time and
 * adding unmatched ones to the portable side; the second adds the portable records whose names the
 * desktop lacked. Both directions share the same writing code through a Target, which binds a side
 * to its index, counters and texts. The splash and shell links must be set before a merge runs,
 * since they are used without a null test.
 */
#include "sync/portable_merge.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "framework/text/numbers.h"
#include "framework/time/clock.h"
#include "store/links.h"
#include "store/text_helpers.h"
#include "transfer/change_lines.h"

namespace portable {

namespace {

// The shortest wait, in ticks, between two moves of the progress bar.
constexpr int32_t kRedrawTicks = 10;

using Record = std::array<QString, RecordFieldCount>;

void monitor(const QString& line)
{
    store::links().shell->writeMonitorMessage(false, line);
}

// A side's records as they were when the merge began: names by position
// (record number - 1) and, for each name, its last position.
struct SideIndex {
    std::vector<QString> names;
    QHash<QString, long> positions;
    // The side's record count, grown by every record added to it.
    long count = 0;
};

// Reads the names of records 1 to count once, so later lookups by name need no further search
// through the side.
SideIndex indexSide(PairSide& side, const QString& duplicateLine)
{
    SideIndex index;
    const long claimed = fw::valInt32(side.value(serviceCountKey()));
    // The claimed count comes from stored text and may be wrong. With 40 pairs, a claim of 1000000
    // becomes 40 and a claim of -3 becomes 0, which bounds both the reservation and the loop.
    index.count = std::clamp<long>(claimed, 0, side.pairCount());
    index.names.reserve(size_t(index.count));
    for (long n = 1; n <= index.count; ++n) {
        index.names.push_back(side.value(recordKey(RecordName, n)));
        index.positions.insert(index.names.back(), n - 1);
    }
    // Inserting a name again replaces its position, so fewer positions than names reveals a
    // repeat: A, B, A gives three names but two positions, with A at 2. It is only reported, and
    // the merge continues.
    if (long(index.names.size()) != long(index.positions.size()))
        monitor(duplicateLine);
    return index;
}

Record readRecord(PairSide& side, long number)
{
    Record r;
    for (int field = 0; field < RecordFieldCount; ++field)
        r.at(size_t(field)) = side.value(recordKey(field, number));
    return r;
}

// The changes made to one side: its counters, texts and count.
struct Target {
    PairSide& side;
    SideIndex& index;
    int32_t& added;
    int32_t& updated;
    int32_t& deleted;
    // Views without ownership; the literals given in run() live as long as the program.
    QStringView addedLabel;
    QStringView updatedLabel;
    QStringView deletedLabel;
    QStringView addedMonitor;
    QStringView updatedMonitor;
    QStringView deletedMonitor;
    // Whether an overwrite logs the winner's stored time and deletion mark.
    bool logsWinner;
};

// Holds the state of a single run. The counters are not reset by run(), so each merge needs a new
// object.
class Merge {
public:
    Merge(PairSide& desktop, PairSide& portable, fw::Array<QString>& lines)
        : desktop_(desktop)
        , portable_(portable)
        , lines_(lines)
    {
    }

    PortableMergeCounters run();

private:
    void overwrite(PairSide& from, long fromNumber, bool deleted, Target& to, long toNumber);
    void add(const Record& record, Target& to);
    void showProgress(long position);

    PairSide& desktop_;
    PairSide& portable_;
    fw::Array<QString>& lines_;
    transfer::ChangeLineWriter lineWriter_;
    PortableMergeCounters counters_;
    SideIndex desktopIndex_;
    SideIndex portableIndex_;
    // Tick value that must be passed before the bar moves again.
    int32_t nextRedraw_ = 0;
};

PortableMergeCounters Merge::run()
{
    lines_.clear();
    desktopIndex_ =
        indexSide(desktop_, QStringLiteral("Duplicate MasterNameDict entry: syncMasterAndPortableServices(1)"));
    portableIndex_ =
        indexSide(portable_, QStringLiteral("Duplicate PortableNameDict entry: syncMasterAndPortableServices(2)"));

    PortableMergeCounters& c = counters_;
    Target toPortable { portable_,
                        portableIndex_,
                        c.portableAdded,
                        c.portableUpdated,
                        c.portableDeleted,
                        u"Portable service added: ",
                        u"Portable service updated: ",
                        u"Portable service deleted: ",
                        u"Auto-Sync New Portable Service Name: ",
                        u"Auto-Sync Update Portable Service Name: ",
                        u"Auto-Sync Deleted Portable Service Name: ",
                        true };
    Target toDesktop { desktop_,
                       desktopIndex_,
                       c.desktopAdded,
                       c.desktopUpdated,
                       c.desktopDeleted,
                       u"Desktop service added: ",
                       u"Desktop service updated: ",
                       u"Desktop service deleted: ",
                       u"Auto-Sync New Master Service Name: ",
                       u"Auto-Sync Update Master Service Name: ",
                       u"Auto-Sync Delete Master Service Name: ",
                       false };

    store::SplashControls& splash = *store::links().splash;
    if (splash.isVisible()) {
        splash.setStatusText(QStringLiteral("Syncing desktop and portable services..."));
        splash.setProgressValue(0);
    }

    // The records added below are not in either name list, so neither pass
    // visits them.
    const std::vector<QString>& desktopNames = desktopIndex_.names;
    // These are references to the index's own vectors, which add() never changes, so they remain
    // valid and of fixed length throughout both loops.
    const std::vector<QString>& portableNames = portableIndex_.names;
    // Positions start at 0 and record numbers at 1, hence the p + 1 and q + 1 in every key.
    for (long p = 0; p < long(desktopNames.size()); ++p) {
        showProgress(p);
        const auto match = portableIndex_.positions.constFind(desktopNames.at(size_t(p)));
        if (match != portableIndex_.positions.cend()) {
            const long q = *match;
            // The times are read from the sides, not from the index, so when a name repeats on the
            // desktop, its second record is compared with whatever the first one wrote.
            double desktopTime = fw::val(desktop_.value(recordKey(RecordUpdateTime, p + 1)));
            double portableTime = fw::val(portable_.value(recordKey(RecordUpdateTime, q + 1)));
            // The sign must be noted before fabs() removes it. With desktop -200 and portable 150,
            // 200 is the later time, so the desktop wins, the portable record receives -200 and
            // the change counts as a deletion.
            const bool desktopDeleted = desktopTime < 0;
            const bool portableDeleted = portableTime < 0;
            desktopTime = std::fabs(desktopTime);
            portableTime = std::fabs(portableTime);
            if (portableTime < desktopTime)
                overwrite(desktop_, p + 1, desktopDeleted, toPortable, q + 1);
            else if (desktopTime < portableTime)
                overwrite(portable_, q + 1, portableDeleted, toDesktop, p + 1);
            continue;
        }
        // Reached only for names the portable side lacks. A record marked deleted, say with time
        // -200, is not carried over, as there is nothing there to delete.
        const Record record = readRecord(desktop_, p + 1);
        if (fw::val(record.at(RecordUpdateTime)) > 0)
            add(record, toPortable);
    }

    for (long q = 0; q < long(portableNames.size()); ++q) {
        // Matched names were settled in the first pass; handling them again here would add a
        // second record of the same name.
        if (desktopIndex_.positions.contains(portableNames.at(size_t(q))))
            continue;
        const Record record = readRecord(portable_, q + 1);
        if (fw::val(record.at(RecordUpdateTime)) > 0)
            add(record, toDesktop);
    }

    splash.setProgressValue(splash.progressMaximum());
    return counters_;
}

void Merge::overwrite(PairSide& from, long fromNumber, bool deleted, Target& to, long toNumber)
{
    // The name slot stays empty: both records already share the name, so copying starts at
    // RecordCategory and the loser's name key is left alone.
    Record winner;
    for (int field = RecordCategory; field < RecordFieldCount; ++field)
        winner.at(size_t(field)) = from.value(recordKey(field, fromNumber));
    if (to.logsWinner) {
        monitor(QStringLiteral("ServiceUpdateTime: ") + winner.at(RecordUpdateTime));
        monitor(QStringLiteral("MasterRecordDelete: ") + store::booleanText(deleted));
    }
    // The update time is copied with its sign, so a deletion mark reaches the other side and both
    // records then hold equal times; a repeated merge finds nothing to do for them.
    for (int field = RecordCategory; field < RecordFieldCount; ++field)
        to.side.overwrite(recordKey(field, toNumber), winner.at(size_t(field)));

    const QString name = from.value(recordKey(RecordName, fromNumber));
    // The conditional yields the counter itself, not a copy, so the increment lands in the merge's
    // totals.
    ++(deleted ? to.deleted : to.updated);
    monitor((deleted ? to.deletedMonitor : to.updatedMonitor).toString() + name);
    lines_.append(lineWriter_.line(deleted ? to.deletedLabel : to.updatedLabel, winner.at(RecordCategory), name,
                                   winner.at(RecordUpdateTime)));
}

void Merge::add(const Record& record, Target& to)
{
    // The keys first and then the count that names them.
    const long number = to.index.count + 1;
    for (int field = 0; field < RecordFieldCount; ++field)
        to.side.append(recordKey(field, number), record.at(size_t(field)));
    // Kept in step with the stored count, so the next added record takes the following number.
    to.index.count = number;
    to.side.overwrite(serviceCountKey(), fw::format(double(number), u"#"));

    ++to.added;
    monitor(to.addedMonitor.toString() + record.at(RecordName));
    lines_.append(
        lineWriter_.line(to.addedLabel, record.at(RecordCategory), record.at(RecordName), record.at(RecordUpdateTime)));
}

// Called in the desktop pass only, so the bar's range is measured against the desktop names.
void Merge::showProgress(long position)
{
    store::SplashControls& splash = *store::links().splash;
    // Skipping most calls keeps redrawing from slowing a long merge.
    if (!splash.isVisible() || nextRedraw_ >= fw::ticks())
        return;
    nextRedraw_ = fw::ticks() + kRedrawTicks;
    // The bar's share of the records done, whatever their number.
    const long count = std::max<long>(long(desktopIndex_.names.size()), 1);
    // Multiplying before dividing keeps the fraction: position 50 of 200 with a maximum of 100
    // gives 5000 / 200 = 25. The 64-bit product leaves room for large counts, and the floor of 1
    // above rules out division by zero.
    splash.setProgressValue(int(int64_t(position) * splash.progressMaximum() / count));
}

} // namespace

// The temporary Merge keeps references to all three arguments and ends with this statement, so
// nothing holds on to them afterwards.
PortableMergeCounters mergePortableServices(PairSide& desktop, PairSide& portable, fw::Array<QString>& changeLines)
{
    return Merge(desktop, portable, changeLines).run();
}

} // namespace portable
