#pragma once

#include <QRect>

#include <memory>

namespace fw {

// The main screen's colour depth and the part of it that windows may use.
// Production reads screen 0; tests install a fake with depth 16, 24 or 32.
class ScreenInfo {
public:
    virtual ~ScreenInfo() = default;
    virtual int depth() const = 0;
    virtual QRect availableGeometry() const = 0;
    // The usable part of the screen a window at this point is on (the
    // nearest screen when none holds it); windows are kept inside it.
    virtual QRect availableGeometryAt(QPoint point) const
    {
        (void)point;
        return availableGeometry();
    }
};

} // namespace fw
