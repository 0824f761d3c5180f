#include "framework/platform.h"

namespace fw {

void installProductionSystemSeams(Platform& /*p*/)
{
}

} // namespace fw
