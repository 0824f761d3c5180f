#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "framework/text/array.h"

namespace store {

// One service: its name, the user name and password with the titles they
// show under (`ServiceType`, "Username/Password"), notes (lines joined by
// tabs), category and "upper/lower" subcategory, web address, and the
// bookkeeping texts of whole seconds. An update time that reads as 0 or less
// marks a deletion ("-" and the seconds of the removal). Every field starts
// empty or 0, so a record built by designated initializers names only the
// fields it sets.
struct ServiceRecordClass {
    QString ServiceName = {};
    QString ServiceCategory = {};
    QString ServiceLastUseTime = {};
    QString ServiceNotes = {};
    QString ServicePassword = {};
    QString ServiceSubCategory = {};
    QString ServiceType = {};
    QString ServiceUpdateTime = {};
    int32_t ServiceUseCount = 0;
    QString ServiceUsername = {};
    QString ServiceWebAddress = {};

    bool operator==(const ServiceRecordClass&) const = default;
};

// The last-use time of now: the date's total seconds as whole digits.
QString lastUseStamp();
// A use of the service (a field handed over, its address opened), which is
// no edit: its use count goes up by one when `counted`, and its last-use
// time becomes now (lastUseStamp). A count at the largest a 32-bit number
// holds stays there: it never turns negative, and its digits never grow
// past the ten that a save keeps room for.
void recordUse(ServiceRecordClass& r, bool counted = true);

// The services of the open account in table order, deletion marks included.
// An index is a position in the table: removing or inserting a record moves
// the ones after it. Every access by index checks it and throws
// fw::OutOfBoundsException when it lies outside the table, as fw::Array does.
class ServiceTable {
public:
    long count() const { return records_.count(); }
    bool isEmpty() const { return records_.isEmpty(); }

    ServiceRecordClass& at(long i) { return records_.at(i); }
    const ServiceRecordClass& at(long i) const { return records_.at(i); }
    ServiceRecordClass& operator[](long i) { return records_.at(i); }
    const ServiceRecordClass& operator[](long i) const { return records_.at(i); }

    // Adds the record after the last one.
    void append(ServiceRecordClass record) { records_.append(std::move(record)); }
    // Adds an empty record after the last one, to be filled in place.
    ServiceRecordClass& appendEmpty() { return records_.std().emplace_back(); }
    // Takes the last record out.
    void removeLast() { records_.std().pop_back(); }
    // Puts the record at index i (0 to count()), moving the records from i on.
    void insert(long i, ServiceRecordClass record) { records_.insert(i, std::move(record)); }
    // Takes record i out, moving the records after it one place forward.
    void remove(long i) { records_.remove(i); }
    // Empties the table.
    void clear() { records_.clear(); }
    // Makes room for `n` records in all, so that appending up to them moves none.
    void reserve(long n) { records_.std().reserve(size_t(n)); }

    // Index of the first record whose name equals `name` ignoring letter
    // case, deletion marks included; -1 when there is none.
    long indexOfName(QStringView name) const;

    auto begin() { return records_.begin(); }
    auto end() { return records_.end(); }
    auto begin() const { return records_.begin(); }
    auto end() const { return records_.end(); }

private:
    fw::Array<ServiceRecordClass> records_;
};

} // namespace store
