#include "framework/ui/repaint.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include "framework/loop/yield.h"

namespace fw {

void repaintNow(QWidget* widget)
{
    if (!widget || !widget->isVisible())
        return;
    QWindow* handle = widget->window()->windowHandle();
    if (!handle || !handle->isExposed()) {
        QDeadlineTimer deadline(200);
        const BackgroundTurn turn;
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
