#include "framework/platform.h"

#include "framework/text/random.h"

namespace fw {

void installProductionCoreSeams(Platform& p)
{
    p.random = makeSystemRandom();
}

} // namespace fw
