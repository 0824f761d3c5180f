#include "framework/ui/canvas.h"

#include <QMouseEvent>
#include <QPainter>

#include "framework/platform.h"
#include "framework/system/screen_info.h"
#include "framework/ui/picture.h"

namespace fw {

Canvas::Canvas(QWidget* parent)
    : Control<QWidget>(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void Canvas::setBackdrop(std::shared_ptr<Picture> picture)
{
    backdrop_ = std::move(picture);
    refresh();
}

void Canvas::refresh()
{
    if (isVisible())
        repaint();
    else
        update();
}

void Canvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (backdrop_)
        painter.drawPixmap(0, 0, backdrop_->pixmap());
    paint.raise(painter);
}

void Canvas::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton && claimed_) {
        e->accept();
        return;
    }
    const QPoint p = e->position().toPoint();
    claimed_ = handleMouseDown(p.x(), p.y());
    if (claimed_)
        e->accept();
    else
        e->ignore(); // the window's MouseDown takes it
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* e)
{
    // A second click is a press like the first.
    mousePressEvent(e);
}

void Canvas::mouseMoveEvent(QMouseEvent* e)
{
    if (!claimed_)
        return;
    const QPoint p = e->position().toPoint();
    mouseDrag.raise(p.x(), p.y());
}

void Canvas::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    if (!claimed_)
        return; // the press was declined: no MouseUp
    claimed_ = false;
    const QPoint p = e->position().toPoint();
    handleMouseUp(p.x(), p.y());
}

// --- PictureButton ---

PictureButton::PictureButton(QWidget* parent)
    : Canvas(parent)
{
}

bool PictureButton::hit(const Picture* picture, int x, int y)
{
    const auto screen = platform().screenInfo;
    return hit(picture, x, y, screen ? screen->depth() : 32);
}

bool PictureButton::hit(const Picture* picture, int x, int y, int screenDepth)
{
    if (screenDepth == 24)
        screenDepth = 32;
    if (screenDepth != 16 && screenDepth != 32)
        return true;
    if (!picture || x < 0 || y < 0 || x >= picture->width() || y >= picture->height())
        return false;
    // The picture's opaque image is its content over white: transparent
    // parts read white.
    return (picture->pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
}

bool PictureButton::press(int x, int y)
{
    if (!hit(down_.get(), x, y))
        return false;
    setBackdrop(down_);
    return true;
}

void PictureButton::release(int x, int y)
{
    setBackdrop(up_);
    if (up_ && x >= 0 && y >= 0 && x < up_->width() && y < up_->height() && hit(up_.get(), x, y))
        action.raise();
}

bool PictureButton::handleMouseDown(int x, int y)
{
    if (mouseDown.isBound())
        return Canvas::handleMouseDown(x, y);
    return press(x, y);
}

void PictureButton::handleMouseUp(int x, int y)
{
    if (mouseUp.isBound())
        Canvas::handleMouseUp(x, y);
    else
        release(x, y);
}

} // namespace fw
