#include "framework/platform.h"

namespace fw {

Platform& platform()
{
    static Platform p;
    return p;
}

} // namespace fw
