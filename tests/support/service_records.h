#pragma once

// Service records for tests: a suite's usual service filled in under what a
// case names, a plain live service, a record from all its fields in the data
// file's order, and a readable record in failure messages.

#include <QString>

#include <cstdint>
#include <ostream>

#include "store/service_record.h"

namespace store {

// "{name|type|user|password|notes|category|subcategory|web|update|use count|last use}".
void PrintTo(const ServiceRecordClass& r, std::ostream* os);

} // namespace store

namespace testenv {

// `r` with each text field it leaves null taken from `defaults`; the use
// count stays as given. A case lists only what sets its service apart from
// the suite's usual one, and an empty text it gives on purpose ("") is not
// null and stays empty.
store::ServiceRecordClass withDefaults(store::ServiceRecordClass r, const store::ServiceRecordClass& defaults);

// A live service under "Username/Password" in Unsorted, updated at
// 3800000000 and never used ("0").
store::ServiceRecordClass plainService(const QString& name, const QString& username, const QString& password);

// A record from its eleven fields in the order of the data file's keys.
store::ServiceRecordClass serviceRecord(const QString& name, const QString& type, const QString& username,
                                        const QString& password, const QString& notes, const QString& category,
                                        const QString& subCategory, const QString& webAddress,
                                        const QString& updateTime, int32_t useCount, const QString& lastUseTime);

} // namespace testenv
