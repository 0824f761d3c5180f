#include "framework/system/screen_info.h"
#include "framework/ui/production_ui.h"

#include <QGuiApplication>
#include <QScreen>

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
};

} // namespace

std::shared_ptr<ScreenInfo> makeProductionScreenInfo()
{
    return std::make_shared<QtScreenInfo>();
}

} // namespace fw
