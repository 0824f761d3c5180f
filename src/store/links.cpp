#include "store/links.h"

namespace store {

Links& links()
{
    static Links l;
    return l;
}

} // namespace store
