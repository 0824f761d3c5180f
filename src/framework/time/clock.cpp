#include "framework/time/clock.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include "framework/exceptions.h"
#include "framework/platform.h"

namespace fw {

namespace {

class SystemClock : public Clock {
public:
    SystemClock() { timer_.start(); }
    int32_t ticks() const override { return int32_t(timer_.elapsed() * 60 / 1000); }
    int64_t microseconds() const override { return timer_.nsecsElapsed() / 1000; }
    Date localNow() const override
    {
        const QDateTime t = QDateTime::currentDateTime();
        return Date(t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(),
                    t.time().second());
    }

private:
    QElapsedTimer timer_;
};

const Clock& clock()
{
    if (!platform().clock)
        throw NilObjectException("no clock installed");
    return *platform().clock;
}

} // namespace

void Clock::pause(int milliseconds) const
{
    QThread::msleep(ulong(std::max(milliseconds, 0)));
}

std::shared_ptr<Clock> makeSystemClock()
{
    return std::make_shared<SystemClock>();
}

int32_t ticks()
{
    return clock().ticks();
}

int64_t microseconds()
{
    return clock().microseconds();
}

Date now()
{
    return clock().localNow();
}

void busyWaitUntilTicks(int32_t target)
{
    const Clock& c = clock();
    const int32_t start = c.ticks();
    if (start >= target)
        return;
    // Real time is the backstop: a clock that does not move ends the wait
    // after the time the ticks stand for.
    QElapsedTimer real;
    real.start();
    const qint64 limitMs = qint64(target - start) * 1000 / 60 + 1;
    while (c.ticks() < target && real.elapsed() < limitMs)
        c.pause(5);
}

void busyWaitTicks(int32_t n)
{
    busyWaitUntilTicks(ticks() + n);
}

} // namespace fw
