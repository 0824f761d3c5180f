#include "lock/ui/links.h"

namespace lock {

Links& links()
{
    static Links l;
    return l;
}

} // namespace lock
