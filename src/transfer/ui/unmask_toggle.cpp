#include "transfer/ui/unmask_toggle.h"

#include "framework/loop/timer.h"
#include "framework/ui/text_field.h"

namespace transfer::detail {

void toggleUnmask(fw::TextField& field, fw::Timer& timer, bool holdsPrefill)
{
    if (timer.mode() == fw::Timer::Single) {
        field.setPassword(true);
        timer.setMode(fw::Timer::Off);
        return;
    }
    if (holdsPrefill)
        return;
    field.setPassword(false);
    timer.setMode(fw::Timer::Single);
}

} // namespace transfer::detail
