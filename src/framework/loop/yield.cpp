#include "framework/loop/yield.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <QWindow>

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

void repaintNow(QWidget* widget)
{
    if (!widget || !widget->isVisible())
        return;
    QWindow* handle = widget->window()->windowHandle();
    if (!handle || !handle->isExposed()) {
        QDeadlineTimer deadline(200);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
            handle = widget->window()->windowHandle();
            if (handle && handle->isExposed())
                break;
            QThread::msleep(2);
        }
    }
    widget->repaint();
}

} // namespace fw
