#include "transfer/links.h"

namespace transfer {

Links& links()
{
    static Links l;
    return l;
}

} // namespace transfer
