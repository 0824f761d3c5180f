#include "store/service_record.h"

#include "framework/text/text.h"

namespace store {

long ServiceTable::indexOfName(QStringView name) const
{
    long i = 0;
    for (const ServiceRecordClass& record : records_) {
        if (fw::text::eq(record.ServiceName, name))
            return i;
        ++i;
    }
    return -1;
}

} // namespace store
