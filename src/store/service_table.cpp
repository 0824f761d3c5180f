#include "store/service_table.h"

#include "framework/text/numbers.h"
#include "store/store_state.h"

namespace store {

void initReservedCategoryNames()
{
    TextArray& c = state().CategoryNameArray;
    for (const char16_t* name :
         { kCategoryAll, kCategoryBookmark, kCategoryTextclip, kCategoryUnsorted, kCategoryJobPasswords })
        c.append(QString::fromUtf16(name));
}

bool isLiveService(long i)
{
    return isLiveService(state().Services.at(i));
}

bool isLiveService(const ServiceRecordClass& service)
{
    // A stamp that begins with a digit other than 0 is a positive number
    // whatever follows it: the parse only for the rest.
    const QString& stamp = service.ServiceUpdateTime;
    if (!stamp.isEmpty() && stamp.front() >= u'1' && stamp.front() <= u'9')
        return true;
    return fw::val(stamp) > 0;
}

} // namespace store
