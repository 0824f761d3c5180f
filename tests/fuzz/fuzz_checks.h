#pragma once

// What the fuzz targets check beyond "no crash": a failed check prints what
// failed and aborts, so that libFuzzer keeps the input as a crash (it pays
// no heed to the value a target returns) and the replay test fails.

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "store/service_record.h"

namespace fuzzcheck {

inline void require(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

// A value as the data-text writer puts it on its line: CR LF, CR and LF
// each become `with`.
inline QString onOneLine(QString value, QChar with)
{
    value.replace(QStringLiteral("\r\n"), QString(with));
    value.replace(QChar(13), with);
    value.replace(QChar(10), with);
    return value;
}

// A record as the writer saves it: the notes' line breaks become tabs, the
// other values' blanks.
inline store::ServiceRecordClass asSaved(store::ServiceRecordClass r)
{
    for (QString* v : { &r.ServiceName, &r.ServiceType, &r.ServiceUsername, &r.ServicePassword, &r.ServiceCategory,
                        &r.ServiceSubCategory, &r.ServiceWebAddress, &r.ServiceUpdateTime, &r.ServiceLastUseTime })
        *v = onOneLine(*v, u' ');
    r.ServiceNotes = onOneLine(r.ServiceNotes, u'\t');
    return r;
}

// The records read back after a save are those that were saved, in order,
// every field as the writer keeps it.
template <class Saved>
bool readBackAsSaved(const Saved& saved, const std::vector<store::ServiceRecordClass>& readBack)
{
    size_t i = 0;
    for (const store::ServiceRecordClass& r : saved) {
        if (i >= readBack.size() || !(asSaved(r) == readBack[i]))
            return false;
        ++i;
    }
    return i == readBack.size();
}

} // namespace fuzzcheck
