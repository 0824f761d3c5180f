#include "framework/system/screen_info.h"
#include "framework/ui/production_ui.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace fw {
namespace {

QScreen* firstScreen()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screens.isEmpty() ? QGuiApplication::primaryScreen() : screens.first();
}

class QtScreenInfo final : public ScreenInfo {
public:
    int depth() const override
    {
        QScreen* screen = firstScreen();
        return screen ? screen->depth() : 32;
    }
    QRect availableGeometry() const override
    {
        QScreen* screen = firstScreen();
        return screen ? screen->availableGeometry() : QRect();
    }
    QRect availableGeometryAt(QPoint point) const override
    {
        QScreen* best = QGuiApplication::screenAt(point);
        if (!best) {
            // Off every screen: the one whose area is nearest.
            long nearest = -1;
            for (QScreen* screen : QGuiApplication::screens()) {
                const QRect area = screen->availableGeometry();
                const long dx = std::max({ 0, area.left() - point.x(), point.x() - area.right() });
                const long dy = std::max({ 0, area.top() - point.y(), point.y() - area.bottom() });
                if (nearest < 0 || dx * dx + dy * dy < nearest) {
                    nearest = dx * dx + dy * dy;
                    best = screen;
                }
            }
        }
        if (!best)
            best = firstScreen();
        return best ? best->availableGeometry() : QRect();
    }
};

} // namespace

std::shared_ptr<ScreenInfo> makeProductionScreenInfo()
{
    return std::make_shared<QtScreenInfo>();
}

} // namespace fw
