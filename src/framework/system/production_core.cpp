#include "framework/platform.h"

#include "framework/files/special_folders.h"
#include "framework/loop/dispatch.h"
#include "framework/loop/timer.h"
#include "framework/system/system_info.h"
#include "framework/text/random.h"
#include "framework/time/clock.h"

namespace fw {

void installProductionCoreSeams(Platform& p)
{
    p.random = makeSystemRandom();
    p.clock = makeSystemClock();
    p.specialFolders = makeSystemSpecialFolders();
    p.timers = makeQtTimerService();
    p.systemInfo = makeProductionSystemInfo();
    p.exceptionPolicy = makeReportingExceptionPolicy();
}

} // namespace fw
