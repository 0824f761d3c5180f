#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <memory>

#include "framework/ui/control.h"

namespace fw {

class Picture;
class Timer;

// Progress bar; setting the value repaints at once (loaders set it from
// code that does not return to the loop).
class ProgressBar : public Control<QProgressBar> {
public:
    explicit ProgressBar(QWidget* parent);
    void setValue(int value);
    void setMaximum(int maximum);
};

// A small spinner turned by a framework timer while it is shown; it runs
// no loop of its own.
class ProgressWheel : public Control<QWidget> {
public:
    explicit ProgressWheel(QWidget* parent);
    ~ProgressWheel() override;
    int step() const { return step_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    Timer* timer_;
    int step_ = 0;
};

// The small painted triangle (10 x 10). Facing: 0 up, 1 down, 2 right,
// 3 left.
class PopupArrow : public Control<QWidget> {
public:
    explicit PopupArrow(QWidget* parent, int facing = 3);
    int facing() const { return facing_; }
    void setFacing(int facing);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int facing_;
};

// Group box: children placed with absolute geometry inside it; each group
// box holds one radio-button group.
class GroupBox : public Control<QGroupBox> {
public:
    explicit GroupBox(QWidget* parent, const QString& caption = {});
    QString caption() const { return title(); }
    void setCaption(const QString& caption) { setTitle(caption); }
};

// Image well: shows a picture.
class ImageWell : public Control<QLabel> {
public:
    explicit ImageWell(QWidget* parent);
    void setImage(std::shared_ptr<Picture> picture);
    const std::shared_ptr<Picture>& image() const { return picture_; }

private:
    std::shared_ptr<Picture> picture_;
};

} // namespace fw
