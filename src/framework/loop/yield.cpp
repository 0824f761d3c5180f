#include "framework/loop/yield.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "framework/platform.h"
#include "framework/time/clock.h"

namespace fw {

namespace {

int64_t clockMicroseconds()
{
    if (auto clock = platform().clock)
        return clock->microseconds();
    static QElapsedTimer elapsed;
    if (!elapsed.isValid())
        elapsed.start();
    return elapsed.nsecsElapsed() / 1000;
}

bool yielding = false;
bool yieldedOnce = false;
int64_t lastYieldUs = 0;

} // namespace

bool yieldToBackground()
{
    if (yielding)
        return false;
    const int64_t now = clockMicroseconds();
    if (yieldedOnce && now >= lastYieldUs && now - lastYieldUs < 20'000)
        return false;
    yieldedOnce = true;
    lastYieldUs = now;
    yielding = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    yielding = false;
    return true;
}

} // namespace fw
