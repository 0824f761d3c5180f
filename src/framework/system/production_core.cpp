#include "framework/platform.h"

#include "framework/files/special_folders.h"
#include "framework/text/random.h"
#include "framework/time/clock.h"

namespace fw {

void installProductionCoreSeams(Platform& p)
{
    p.random = makeSystemRandom();
    p.clock = makeSystemClock();
    p.specialFolders = makeSystemSpecialFolders();
}

} // namespace fw
