#include "transfer/service_merge.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "framework/time/date.h"
#include "store/category_helpers.h"
#include "store/data_size.h"
#include "store/error_reporter.h"
#include "store/indexed_key.h"
#include "store/service_table.h"
#include "store/store_state.h"
#include "transfer/activity_log.h"
#include "transfer/change_lines.h"
#include "transfer/links.h"
#include "transfer/transfer_state.h"

namespace transfer {

namespace t = fw::text;

namespace {

constexpr long kCategoryNameLimit = 30;

// The category a merged service is stored under, by the rule of
// addCategoryIfNew ("Deleted" as given, empty as "Unsorted", anything else
// cut to 30 characters and listed when new). New names are collected and the
// list sorted once at the end, so many new categories cost no more than few.
class CategoryIntake {
public:
    explicit CategoryIntake(const QStringList& extra)
    {
        for (const QString& name : store::state().CategoryNameArray)
            listed_.insert(t::toCaseFolded(name));
        for (const QString& name : extra)
            stored(name);
    }

    QString stored(const QString& raw)
    {
        const auto known = seen_.constFind(raw);
        if (known != seen_.cend())
            return *known;
        QString result;
        if (t::eq(raw, QStringView(store::kCategoryDeleted)))
            result = raw;
        else if (raw.isEmpty())
            result = QString::fromUtf16(store::kCategoryUnsorted);
        else {
            result = t::left(raw, kCategoryNameLimit);
            if (!listed_.contains(t::toCaseFolded(result))) {
                store::state().CategoryNameArray.append(result);
                listed_.insert(t::toCaseFolded(result));
                added_ = true;
            }
        }
        seen_.insert(raw, result);
        return result;
    }

    void finish()
    {
        if (added_)
            store::sortCategories();
    }

private:
    QSet<QString> listed_;
    QHash<QString, QString> seen_;
    bool added_ = false;
};

QStringView changeLabel(bool added)
{
    return added ? QStringView(u"Service added: ") : QStringView(u"Service updated: ");
}

// Every field of `in` but its name into `held`, whose name stays. Moved,
// not copied: no reference count of the incoming texts is touched, which
// keeps large merges within the cache. The incoming name stays where it is,
// since the name index views it.
void takeFields(store::ServiceRecordClass& held, store::ServiceRecordClass&& in)
{
    held.ServiceType = std::move(in.ServiceType);
    held.ServiceUsername = std::move(in.ServiceUsername);
    held.ServicePassword = std::move(in.ServicePassword);
    held.ServiceNotes = std::move(in.ServiceNotes);
    held.ServiceCategory = std::move(in.ServiceCategory);
    held.ServiceSubCategory = std::move(in.ServiceSubCategory);
    held.ServiceWebAddress = std::move(in.ServiceWebAddress);
    held.ServiceUpdateTime = std::move(in.ServiceUpdateTime);
    held.ServiceUseCount = in.ServiceUseCount;
    held.ServiceLastUseTime = std::move(in.ServiceLastUseTime);
}

// What a merge changes, kept so that a failure part-way (a failed
// allocation, a caller's hook that throws) puts the table back as it was:
// the table's length, the rows as they were before their first change, and
// the category list. Only what changes is kept, so a large merge costs
// little more.
class MergeJournal {
public:
    explicit MergeJournal(store::ServiceTable& table)
        : table_(table)
        , count_(table.count())
        , categories_(store::state().CategoryNameArray)
    {
    }

    // Takes row r's fields over before the merge replaces them: every field
    // but the name is moved out (the caller fills them all again, so the
    // held texts change hands without being counted), the name is copied.
    // Rows the merge appended go with the table's length.
    void takeOver(long r)
    {
        store::ServiceRecordClass& held = table_.at(r);
        if (r >= count_)
            return;
        if (before_.empty() || before_.back().size() == kBlock) {
            before_.emplace_back();
            before_.back().reserve(kBlock);
        }
        store::ServiceRecordClass& kept = before_.back().emplace_back(r, store::ServiceRecordClass()).second;
        kept.ServiceName = held.ServiceName;
        takeFields(kept, std::move(held));
    }

    // Puts the table and the category list back; a second call changes
    // nothing.
    void rollBack()
    {
        if (rolledBack_)
            return;
        rolledBack_ = true;
        while (table_.count() > count_)
            table_.remove(table_.count() - 1);
        // Latest first, so a row changed twice ends as it was at the start.
        for (auto block = before_.rbegin(); block != before_.rend(); ++block)
            for (auto it = block->rbegin(); it != block->rend(); ++it)
                table_.at(it->first) = std::move(it->second);
        store::state().CategoryNameArray = std::move(categories_);
    }

private:
    store::ServiceTable& table_;
    long count_;
    store::TextArray categories_;
    bool rolledBack_ = false;
    // Kept rows in blocks that never move: a few allocations of a size the
    // heap serves again, however many rows change.
    static constexpr size_t kBlock = 128;
    std::vector<std::vector<std::pair<long, store::ServiceRecordClass>>> before_;
};

// A deletion mark is kept the way every deletion writes it: its name, sub-
// category, category and stamp, never the credentials it had.
void keepAsStored(store::ServiceRecordClass& r)
{
    if (fw::val(r.ServiceUpdateTime) < 0) {
        r.ServiceUsername = QStringLiteral("O");
        r.ServicePassword = QStringLiteral("O");
        r.ServiceNotes.clear();
        r.ServiceWebAddress.clear();
    }
}

// A service name as a hash key that ignores letter case, without a folded
// copy; it views a text that outlives the merge's tables.
// It carries its hash, so a probe that meets another name rarely has to
// read that name's characters.
struct NameKey {
    explicit NameKey(QStringView name)
        : text(name)
        , hash(t::foldedHash(name))
    {
    }
    QStringView text;
    size_t hash;
    friend bool operator==(const NameKey& a, const NameKey& b) { return a.hash == b.hash && t::eq(a.text, b.text); }
};

size_t qHash(const NameKey& key, size_t seed)
{
    return key.hash ^ seed;
}

bool hasName(const store::ServiceRecordClass& r)
{
    return !t::trim(r.ServiceName).isEmpty();
}

double absoluteTime(const QString& text)
{
    return std::fabs(fw::val(text));
}

// Appends an incoming record that no held service matched: its category
// filed, its added line and its count.
void appendRecord(store::ServiceTable& table, store::ServiceRecordClass&& in, CategoryIntake& categories,
                  const ChangeLineWriter& lines, const MergeOptions& options, MergeResult& result)
{
    keepAsStored(in);
    in.ServiceCategory = categories.stored(in.ServiceCategory);
    table.append(std::move(in));
    const store::ServiceRecordClass& stored = table.at(table.count() - 1);
    if (options.onStored)
        options.onStored(QStringLiteral("New Service Name: ") + stored.ServiceName);
    result.changeLines.append(
        lines.line(changeLabel(true), stored.ServiceCategory, stored.ServiceName, stored.ServiceUpdateTime));
    ++result.NewCount;
}

MergeResult mergeInFileOrder(store::ServiceTable& table, IncomingServices incoming, const MergeOptions& options,
                             MergeJournal& journal)
{
    MergeResult result;
    result.RecordsCheckedCount = incoming.count;
    // Folded name to the first row that carries it. Folded copies rather than
    // views: an update replaces the held name's text.
    QHash<QString, long> firstRow;
    firstRow.reserve(qsizetype(table.count() + long(incoming.records.size())));
    // Backwards, so that the first row of a name is the one kept.
    for (long r = table.count() - 1; r >= 0; --r)
        firstRow.insert(t::toCaseFolded(table.at(r).ServiceName), r);
    CategoryIntake categories(options.extraCategories);
    ChangeLineWriter lines;
    for (store::ServiceRecordClass& in : incoming.records) {
        if (!hasName(in))
            continue;
        QString folded = t::toCaseFolded(in.ServiceName);
        const auto found = firstRow.constFind(folded);
        if (found != firstRow.cend()) {
            store::ServiceRecordClass& held = table.at(*found);
            if (!(fw::val(held.ServiceUpdateTime) < fw::val(in.ServiceUpdateTime)))
                continue;
            journal.takeOver(*found);
            held.ServiceName = std::move(in.ServiceName);
            takeFields(held, std::move(in));
            keepAsStored(held);
            held.ServiceCategory = categories.stored(held.ServiceCategory);
            if (options.onStored)
                options.onStored(QStringLiteral("Update Service Name: ") + held.ServiceName);
            result.changeLines.append(
                lines.line(changeLabel(false), held.ServiceCategory, held.ServiceName, held.ServiceUpdateTime));
            ++result.UpdatedCount;
            continue;
        }
        appendRecord(table, std::move(in), categories, lines, options, result);
        firstRow.insert(std::move(folded), table.count() - 1);
    }
    categories.finish();
    return result;
}

MergeResult mergeInBatch(store::ServiceTable& table, IncomingServices incoming, const MergeOptions& options,
                         MergeJournal& journal)
{
    MergeResult result;
    result.RecordsCheckedCount = incoming.count;
    std::vector<store::ServiceRecordClass>& records = incoming.records;

    // One group per incoming folded name: the position of its last record
    // (the one compared with a held service) and whether a held service
    // carries the name. Every record knows its group, so the add step needs
    // no second lookup.
    struct NameGroup {
        long last;
        // |update time| of the last record, read once in record order.
        double lastTime;
        bool held;
        // The row that took the last record, or -1: a second held case
        // variant copies that row's fields, since the record was moved.
        long storedRow;
    };
    std::vector<NameGroup> groups;
    std::vector<long> groupOf(records.size(), -1);
    QHash<NameKey, long> groupByName;
    groupByName.reserve(qsizetype(records.size()));
    for (long p = 0; p < long(records.size()); ++p) {
        if (!hasName(records[size_t(p)]))
            continue;
        const NameKey key(records[size_t(p)].ServiceName);
        auto it = groupByName.find(key);
        if (it == groupByName.end()) {
            it = groupByName.insert(key, long(groups.size()));
            groups.push_back({ p, 0, false, -1 });
        } else {
            groups[size_t(*it)].last = p;
        }
        groups[size_t(*it)].lastTime = absoluteTime(records[size_t(p)].ServiceUpdateTime);
        groupOf[size_t(p)] = *it;
    }

    CategoryIntake categories(options.extraCategories);
    ChangeLineWriter lines;

    // Update step: every held row, deletion marks included.
    for (long r = 0; r < table.count(); ++r) {
        store::ServiceRecordClass& held = table.at(r);
        const auto found = groupByName.constFind(NameKey(held.ServiceName));
        if (found == groupByName.cend())
            continue;
        NameGroup& group = groups[size_t(*found)];
        group.held = true;
        if (!(absoluteTime(held.ServiceUpdateTime) < group.lastTime))
            continue;
        store::ServiceRecordClass& in = records[size_t(group.last)];
        journal.takeOver(r);
        const QString& name = held.ServiceName;
        if (group.storedRow >= 0)
            takeFields(held, store::ServiceRecordClass(table.at(group.storedRow)));
        else
            takeFields(held, std::move(in));
        group.storedRow = r;
        keepAsStored(held);
        held.ServiceCategory = categories.stored(held.ServiceCategory);
        if (options.onStored)
            options.onStored(QStringLiteral("Update Service Name: ") + name);
        result.changeLines.append(lines.line(changeLabel(false), held.ServiceCategory, name, held.ServiceUpdateTime));
        ++result.UpdatedCount;
    }

    // Add step: incoming records whose name no held service carries; two
    // such records of one name are both appended. The table grows once.
    long adds = 0;
    for (const long group : groupOf)
        if (group >= 0 && !groups[size_t(group)].held)
            ++adds;
    table.reserve(table.count() + adds);
    for (long p = 0; p < long(records.size()); ++p) {
        const long group = groupOf[size_t(p)];
        if (group < 0 || groups[size_t(group)].held)
            continue;
        // The name's text moves with the record, so the index's view of it
        // stays valid.
        appendRecord(table, std::move(records[size_t(p)]), categories, lines, options, result);
    }
    categories.finish();
    return result;
}

MergeResult merge(store::ServiceTable& table, IncomingServices incoming, const MergeOptions& options,
                  MergeJournal& journal)
{
    if (options.inFileOrder)
        return mergeInFileOrder(table, std::move(incoming), options, journal);
    return mergeInBatch(table, std::move(incoming), options, journal);
}

// Keeps a merge only when the data file can hold the table it made, judged
// as the save will write it: one that would pass the limit is undone before
// anything else sees it, and its refusal says how much room is left. The
// lines the merge hands to `options.onStored` wait until it is kept.
MergeResult mergeWithinRoom(store::ServiceTable& table, IncomingServices incoming, const MergeOptions& options,
                            MergeJournal& journal)
{
    MergeOptions quiet = options;
    QStringList stored;
    if (options.onStored)
        quiet.onStored = [&stored](const QString& line) { stored.append(line); };
    MergeResult result = merge(table, std::move(incoming), quiet, journal);
    if (const store::SaveSize after = store::sizeForSave(table); !after.fits()) {
        const long taken = long(result.NewCount) + result.UpdatedCount;
        journal.rollBack();
        MergeResult refused;
        refused.RecordsCheckedCount = result.RecordsCheckedCount;
        refused.refusal = store::noRoomMessage(store::roomForRefusedIntake(after, table, taken));
        return refused;
    }
    for (const QString& line : stored)
        options.onStored(line);
    return result;
}

} // namespace

MergeResult mergeIntoOpenTable(IncomingServices incoming, const MergeOptions& options)
{
    store::ServiceTable& table = store::state().Services;
    MergeJournal journal(table);
    try {
        return mergeWithinRoom(table, std::move(incoming), options, journal);
    } catch (...) {
        journal.rollBack();
        throw;
    }
}

namespace {

// The merge with its change lines and the category menus, all or nothing:
// a failure anywhere puts the table, the category list and the change lines
// back as they were before it passes on.
MergeResult mergeIntoOpenAccount(IncomingServices incoming, const MergeOptions& options)
{
    state().ServiceChangeArray.clear();
    store::ServiceTable& table = store::state().Services;
    MergeJournal journal(table);
    try {
        MergeResult result = mergeWithinRoom(table, std::move(incoming), options, journal);
        if (!result.refusal.isEmpty())
            return result;
        takeChangeLines(result);
        store::rebuildCategoryMenus();
        return result;
    } catch (...) {
        journal.rollBack();
        state().ServiceChangeArray.clear();
        // The menus may show categories the merge had added; the failure is
        // told by the caller whether or not they can be made again.
        try {
            store::rebuildCategoryMenus();
        } catch (...) {
        }
        throw;
    }
}

} // namespace

QString changeLine(bool added, const QString& category, const QString& name, const QString& updateTime)
{
    return ChangeLineWriter().line(changeLabel(added), category, name, updateTime);
}

MergeResult mergeServices(store::ServiceTable& table, IncomingServices incoming, const MergeOptions& options)
{
    MergeJournal journal(table);
    try {
        return merge(table, std::move(incoming), options, journal);
    } catch (...) {
        journal.rollBack();
        throw;
    }
}

MergeResult AIEDupdateServiceArrays(IncomingServices incoming)
{
    try {
        return mergeIntoOpenAccount(std::move(incoming), {});
    } catch (...) {
        store::reportError(QStringLiteral("AutoDistributionDialog.AIEDupdateServiceArrays"));
        MergeResult failed;
        failed.failed = true;
        return failed;
    }
}

MergeResult updateServiceArrays(IncomingServices incoming)
{
    MergeOptions options;
    options.onStored = [](const QString& line) { links().shell->writeMonitorMessage(false, line); };
    MergeResult result = mergeIntoOpenAccount(std::move(incoming), options);
    store::selectServiceInMenus(store::state().LastSelectedService);
    return result;
}

IncomingServices incomingServicesFromPairs(const fw::Dictionary<QString>& pairs)
{
    IncomingServices in;
    const QString none;
    in.count = fw::valInt32(pairs.value(QStringLiteral("xServiceCountx"), none));
    const long made = std::min<long>(std::max<long>(in.count, 0), long(pairs.count()));
    in.records.reserve(size_t(made));
    store::detail::IndexedKey key;
    auto read = [&](const char16_t* prefix, long i) { return pairs.value(key.make(prefix, i).toString(), none); };
    for (long i = 1; i <= made; ++i) {
        store::ServiceRecordClass r;
        r.ServiceName = read(u"xServiceName", i);
        r.ServiceType = read(u"xServiceTypeArray", i);
        r.ServiceUsername = read(u"xServiceUsername", i);
        r.ServicePassword = read(u"xServicePassword", i);
        r.ServiceNotes = read(u"xServiceNotes", i);
        r.ServiceCategory = read(u"xServiceCategoryArray", i);
        r.ServiceSubCategory = read(u"xServiceSubCategory", i);
        r.ServiceWebAddress = read(u"xServiceWebAddressArray", i);
        r.ServiceUpdateTime = read(u"xServiceUpdateTimeArray", i);
        r.ServiceUseCount = fw::valInt32(read(u"xServiceUseCount", i));
        r.ServiceLastUseTime = read(u"xServiceLastUseTime", i);
        in.records.push_back(std::move(r));
    }
    return in;
}

} // namespace transfer
