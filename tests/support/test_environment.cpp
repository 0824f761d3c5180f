/*
 * Installs the production platform first, so the three sets of fakes go in over it.
 */
#include "support/test_environment.h"

#include "framework/platform.h"
#include "framework/ui/production_ui.h"

namespace testenv {

void installTestPlatform(bool x11)
{
    fw::installProductionPlatform();
    installCoreFakes(x11);
    installUiFakes(x11);
    installSystemFakes(x11);
}

} // namespace testenv
