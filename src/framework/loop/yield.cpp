#include "framework/loop/yield.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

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
// The loop level (QThread::loopLevel) of the innermost background turn, -1
// outside every one.
int turnLevel = -1;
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
    {
        const BackgroundTurn turn;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    yielding = false;
    return true;
}

BackgroundTurn::BackgroundTurn()
    : outer_(turnLevel)
{
    turnLevel = QThread::currentThread()->loopLevel();
}

BackgroundTurn::~BackgroundTurn()
{
    turnLevel = outer_;
}

bool inBackgroundTurn()
{
    return turnLevel >= 0 && turnLevel == QThread::currentThread()->loopLevel();
}

} // namespace fw
