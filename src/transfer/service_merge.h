#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/text/dictionary.h"
#include "store/service_record.h"

// The one merge of services that come from another data text (an encrypted
// data export, a distribution text, a central-server or online-sync
// download) into the service table: a service is matched by its name,
// letter case ignored; the incoming copy replaces the held one only when the
// absolute value of its update time is strictly later, the sign (a deletion
// mark) travelling with it; an incoming service that no held one matches is
// appended. Importers of text files and two-way merges call it with the
// records they read.
namespace transfer {

// What one merge did.
struct MergeResult {
    // Records offered (the incoming data's own count).
    int32_t RecordsCheckedCount = 0;
    int32_t NewCount = 0;
    int32_t UpdatedCount = 0;
    // One import change line per replaced service (in table order), then
    // one per appended service (in incoming order).
    QStringList changeLines;
    // Not empty when mergeIntoOpenTable refused the merge because the data
    // file could not hold the result (store/data_size.h): the user's
    // message. Nothing was kept of the merge then.
    QString refusal;
    // The merge failed and changed nothing (AIEDupdateServiceArrays, which
    // reports its failures itself).
    bool failed = false;
};

// The incoming side of a merge: the records in their order and the count
// the data claims.
struct IncomingServices {
    int32_t count = 0;
    std::vector<store::ServiceRecordClass> records;
};

struct MergeOptions {
    // Called after each stored update with "Update Service Name: " + name
    // and after each append with "New Service Name: " + name; may be empty.
    std::function<void(const QString&)> onStored;
    // The own tab-text import's rule in place of the batch rule: records are
    // taken one by one in their order, each against the first held service
    // of its name (records stored before it count as held); the update
    // times are compared with their sign, so a deletion mark gives way to
    // any record of its name dated 0 or later; and an update takes the
    // record's name too, in its letter case. Equal times change nothing.
    bool inFileOrder = false;
    // Categories the merge lists first, by the rule it lists those of the
    // records it stores, though no stored record may carry them (an import
    // lists the category of every record it read, one it left out or that
    // changed nothing too): a merge that is refused or fails lists none.
    QStringList extraCategories;
};

// Merges `incoming` into `table` (its records are moved into the table), registering new categories in the open
// account's category list (sorted once at the end). All or nothing: a
// failure part-way (an exception, from the hook too) leaves the table and
// the category list as they were and passes on. Incoming records without
// a name are counted as checked and left out: a nameless service could be
// neither chosen nor kept by the next load. An incoming deletion mark is
// stored without credentials (user name and password "O", no notes or web
// address), as the program's own deletions write it. Time and memory are linear in
// the held and incoming services: every match is one hash lookup by the
// folded name.
MergeResult mergeServices(store::ServiceTable& table, IncomingServices incoming, const MergeOptions& options = {});

// mergeServices into the open account's service table, which the data file
// must be able to hold afterwards, every text a save frames as the save
// will write it (store::sizeForSave): a merge that would grow it past the
// limit is undone before anything else sees it and refused (`refusal`);
// onStored hears of a merge only once it is kept. Every import into the
// open account merges through here.
MergeResult mergeIntoOpenTable(IncomingServices incoming, const MergeOptions& options = {});

// The services of a data text's pairs (its head and opened core block):
// "xServiceCountx" and the eleven indexed keys of each record, counted from
// 1; a missing key reads as the empty text. The count claimed is kept as
// `count`, but no more records are made than the pairs could hold, so a
// forged count costs nothing.
IncomingServices incomingServicesFromPairs(const fw::Dictionary<QString>& pairs);

// The two window-side members of the merge, over the open account's service
// table. Both empty ServiceChangeArray and fill it with the merge's lines, and
// rebuild the category menus.
//
// Both are all or nothing, their change lines and menus included: after a
// failure the table, the category list and ServiceChangeArray are as they
// were (the change lines empty).
//
// AIEDupdateServiceArrays: the distribution import's merge. A failure inside
// is reported as "AutoDistributionDialog.AIEDupdateServiceArrays" and the
// result says `failed`.
MergeResult AIEDupdateServiceArrays(IncomingServices incoming);
// updateServiceArrays: the merge of an encrypted data export. It hands each
// stored name to the monitor without display and selects LastSelectedService
// again at its end; a failure passes to the caller.
MergeResult updateServiceArrays(IncomingServices incoming);

// "Service added: " / "Service updated: " + category + " / " + name + " ("
// + the moment of |update time| as short time (lower case, no blanks), a
// blank and the short date + ")".
QString changeLine(bool added, const QString& category, const QString& name, const QString& updateTime);

} // namespace transfer
