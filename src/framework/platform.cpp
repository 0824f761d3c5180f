#include "framework/platform.h"

namespace fw {

Platform& platform()
{
    static Platform p;
    return p;
}

} // namespace fw

namespace fw {

void installProductionPlatform()
{
    installProductionCoreSeams(platform());
    installProductionUiSeams(platform());
    installProductionSystemSeams(platform());
}

} // namespace fw
