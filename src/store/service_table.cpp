#include "store/service_table.h"

#include "framework/text/numbers.h"
#include "store/store_state.h"

namespace store {

void clearServiceArrays()
{
    StoreState& s = state();
    s.ServiceNameArray.clear();
    s.ServiceTypeArray.clear();
    s.ServiceUsernameArray.clear();
    s.ServicePasswordArray.clear();
    s.ServiceNotesArray.clear();
    s.ServiceCategoryArray.clear();
    s.ServiceSubCategoryArray.clear();
    s.ServiceWebAddressArray.clear();
    s.ServiceUpdateTimeArray.clear();
    s.ServiceUseCountArray.clear();
    s.ServiceLastUseTimeArray.clear();
}

void initReservedCategoryNames()
{
    TextArray& c = state().CategoryNameArray;
    for (const char16_t* name : {kCategoryAll, kCategoryBookmark, kCategoryTextclip,
                                 kCategoryUnsorted, kCategoryJobPasswords})
        c.append(QString::fromUtf16(name));
}

bool isLiveService(long i)
{
    return fw::val(state().ServiceUpdateTimeArray.at(i)) > 0;
}

} // namespace store
