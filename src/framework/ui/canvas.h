#pragma once

#include <QWidget>
#include <memory>

#include "framework/ui/control.h"

class QPainter;

namespace fw {

class Picture;

// A painted control. The Backdrop picture is drawn first, then the Paint
// event.
//
// Mouse rule: a press raises MouseDown(x, y). true claims it: MouseDrag and
// MouseUp follow, MouseUp even when the button is released outside the
// control. false hands the press on to the window (its MouseDown) and the
// matching release is swallowed: no MouseUp for that press.
class Canvas : public Control<QWidget> {
public:
    explicit Canvas(QWidget* parent);

    void setBackdrop(std::shared_ptr<Picture> picture); // repaints at once
    const std::shared_ptr<Picture>& backdrop() const { return backdrop_; }
    // Repaints at once (the framework's Refresh).
    void refresh();

    Event<bool(int, int)> mouseDown;
    Event<void(int, int)> mouseDrag;
    Event<void(int, int)> mouseUp;
    Event<void(QPainter&)> paint;

protected:
    // Default: raise the events; subclasses add behaviour.
    virtual bool handleMouseDown(int x, int y) { return mouseDown.raise(x, y); }
    virtual void handleMouseUp(int x, int y) { mouseUp.raise(x, y); }

    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    std::shared_ptr<Picture> backdrop_;
    bool claimed_ = false;
};

// A button drawn from two pictures: the up picture at rest, the down
// picture while held. Only the drawn part of a picture belongs to the
// button: a pure-white or fully transparent pixel is no hit (the picture is
// read over white). At a screen depth other than 16 or 32 every point
// inside hits; depth 24 counts as 32, since X11 screens report 24.
//
// Without bound MouseDown/MouseUp handlers the button runs press() and
// release() itself; a window that binds them calls press() and release()
// from its handlers, and may decline a press without calling press().
class PictureButton : public Canvas {
public:
    explicit PictureButton(QWidget* parent);

    // Plain stored pictures: setting one repaints nothing.
    void setUpPicture(std::shared_ptr<Picture> picture) { up_ = std::move(picture); }
    void setDownPicture(std::shared_ptr<Picture> picture) { down_ = std::move(picture); }
    const std::shared_ptr<Picture>& upPicture() const { return up_; }
    const std::shared_ptr<Picture>& downPicture() const { return down_; }

    // On a hit of the down picture it shows and the result is true.
    bool press(int x, int y);
    // Shows the up picture; raises Action when the point hits the up
    // picture. (-1, -1) only resets.
    void release(int x, int y);

    // The hit test at the installed screen depth.
    static bool hit(const Picture* picture, int x, int y);
    static bool hit(const Picture* picture, int x, int y, int screenDepth);

    Event<void()> action;

protected:
    bool handleMouseDown(int x, int y) override;
    void handleMouseUp(int x, int y) override;

private:
    std::shared_ptr<Picture> up_;
    std::shared_ptr<Picture> down_;
};

} // namespace fw
