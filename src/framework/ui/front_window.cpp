/*
 * Restores a minimised top-level window before raising and activating it; a null widget is
 * ignored.
 */
#include "framework/ui/front_window.h"

#include <QWidget>

namespace fw {

void bringOwnWindowToFront(QWidget* widget)
{
    if (!widget)
        return;
    QWidget* window = widget->window();
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

} // namespace fw
