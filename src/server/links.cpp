#include "server/links.h"

namespace server {

Links& links()
{
    static Links l;
    return l;
}

} // namespace server
