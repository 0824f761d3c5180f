#include "store/service_record.h"

#include <limits>

#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "framework/time/clock.h"

namespace store {

QString lastUseStamp()
{
    return fw::format(fw::now().totalSeconds(), u"#");
}

void recordUse(ServiceRecordClass& r, bool counted)
{
    if (counted && r.ServiceUseCount < std::numeric_limits<int32_t>::max())
        ++r.ServiceUseCount;
    r.ServiceLastUseTime = lastUseStamp();
}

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
