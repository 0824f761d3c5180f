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
    return fw::val(service.ServiceUpdateTime) > 0;
}

} // namespace store
