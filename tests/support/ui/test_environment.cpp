#include "support/ui/test_environment.h"

#include "framework/ui/production_ui.h"
#include "support/fakes_core.h"

namespace testenv {

void installTestPlatform(bool x11)
{
    fw::installProductionPlatform();
    installCoreFakes();
    installUiFakes(x11);
    installSystemFakes(x11);
}

} // namespace testenv
