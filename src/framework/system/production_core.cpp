#include "framework/platform.h"

namespace fw {

void installProductionCoreSeams(Platform& /*p*/)
{
}

} // namespace fw
