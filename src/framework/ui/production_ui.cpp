#include "framework/platform.h"

namespace fw {

void installProductionUiSeams(Platform& /*p*/)
{
}

} // namespace fw
