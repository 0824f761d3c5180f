#pragma once

#include <QString>

#include "framework/text/dictionary.h"
#include "store/service_record.h"
#include "store/store_state.h"

// The pairs of two data texts side by side: the desktop account's settings
// dictionary (store::state().MasterNameValuePairs) and a second dictionary
// of the same kind that holds another data text's pairs (the portable
// edition's). These routines store single pairs and rewrite whole sets of
// them; none reads or writes a file.
namespace portable {

using PairDictionary = fw::Dictionary<QString>;

// The eleven numbered keys of a service record, in the order in which the
// merge handles them and the record rewrite writes them.
enum RecordField : int8_t {
    RecordName,
    RecordCategory,
    RecordSubCategory,
    RecordUsername,
    RecordPassword,
    RecordType,
    RecordWebAddress,
    RecordUpdateTime,
    RecordNotes,
    RecordUseCount,
    RecordLastUseTime,
    RecordFieldCount
};

// "xServiceCountx".
const QString& serviceCountKey();
// The key of a field of record `number` (from 1): "xServiceName3x".
QString recordKey(int field, long number);

// Stores value under key, replacing the value of a key that is present; the
// empty text is stored as a value. fw::NilObjectException when the
// dictionary is absent (nothing is stored then).
void storePair(PairDictionary* pairs, const QString& key, const QString& value);

// The same on the desktop settings dictionary. The service pairs an unlock
// holds apart join the dictionary first, so that the stored value is the
// one every lookup finds.
void storeMasterPair(const QString& key, const QString& value);

// A new settings dictionary holding exactly the entries of `source`, values
// unchanged; fw::NilObjectException when the source is absent. Nothing is
// changed: the caller swaps the copy in once it is complete.
store::SettingsDictionary<QString> copyOfPairs(const PairDictionary* source);

// Replaces the service records of `pairs` with those of the service table:
// the old records from 1 up to the first number without a name key go (that
// number's other keys too), then record i + 1 gets the eleven values of
// service i and "xServiceCountx" the number of services. Keys that are not
// record keys, and old records beyond a gap, stay.
void replaceServiceRecords(PairDictionary& pairs, const store::ServiceTable& services);

} // namespace portable
