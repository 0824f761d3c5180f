/*
 * Paints and refreshes small Qt controls. The progress bar and the image well repaint inside their
 * setters while visible, whereas the wheel and the arrow only ask for a later paint. Showing or
 * hiding the wheel switches its timer; each tick advances step_, and the next paint turns step_
 * into the shades of its spokes.
 */
#include "framework/ui/other_controls.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "framework/loop/timer.h"
#include "framework/ui/picture.h"

namespace fw {

ProgressBar::ProgressBar(QWidget* parent)
    : Control<QProgressBar>(parent)
{
    setTextVisible(false);
    setMinimum(0);
}

void ProgressBar::setValue(int value)
{
    QProgressBar::setValue(value);
    if (isVisible())
        repaint();
}

void ProgressBar::setMaximum(int maximum)
{
    QProgressBar::setMaximum(maximum);
    if (isVisible())
        repaint();
}

ProgressWheel::ProgressWheel(QWidget* parent)
    : Control<QWidget>(parent)
    , timer_(new Timer(this, QStringLiteral("ProgressWheel")))
{
    setFixedSize(16, 16);
    timer_->setPeriod(80);
    timer_->setAction([this](Timer&) {
        // The wrap from 11 to 0 keeps step_ in the range that the shading in paintEvent counts on.
        step_ = (step_ + 1) % 12;
        update();
    });
}

ProgressWheel::~ProgressWheel() = default;

void ProgressWheel::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    timer_->setMode(Timer::Multiple);
}

void ProgressWheel::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // step_ is kept, so the wheel goes on from the same spoke when it is shown again.
    timer_->setMode(Timer::Off);
}

void ProgressWheel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double outer = std::min(width(), height()) / 2.0 - 1;
    for (int i = 0; i < 12; ++i) {
        const double angle = (i * 30.0) * M_PI / 180.0;
        // Adding 12 keeps the remainder from going negative. With step_ at 3, spoke 3 gets 60, the
        // darkest, and spoke 2 gets 60 + 15 * 11 = 225.
        const int shade = 60 + 15 * ((i - step_ + 12) % 12);
        p.setPen(QPen(QColor(shade, shade, shade), 2));
        p.drawLine(centre + QPointF(std::cos(angle), std::sin(angle)) * outer * 0.45,
                   centre + QPointF(std::cos(angle), std::sin(angle)) * outer);
    }
}

PopupArrow::PopupArrow(QWidget* parent, int facing)
    : Control<QWidget>(parent)
    , facing_(facing)
{
    setFixedSize(10, 10);
}

void PopupArrow::setFacing(int facing)
{
    facing_ = facing;
    update();
}

void PopupArrow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width(), h = height();
    QPainterPath path;
    // y grows downwards, so facing 0 has its base on the bottom edge and its tip at (5, 0).
    switch (facing_) {
    case 0:
        path.moveTo(0, h);
        path.lineTo(w, h);
        path.lineTo(w / 2, 0);
        break;
    case 1:
        path.moveTo(0, 0);
        path.lineTo(w, 0);
        path.lineTo(w / 2, h);
        break;
    case 2:
        path.moveTo(0, 0);
        path.lineTo(0, h);
        path.lineTo(w, h / 2);
        break;
    default:
        path.moveTo(w, 0);
        path.lineTo(w, h);
        path.lineTo(0, h / 2);
        break;
    }
    path.closeSubpath();
    p.fillPath(path, palette().color(QPalette::WindowText));
}

GroupBox::GroupBox(QWidget* parent, const QString& caption)
    : Control<QGroupBox>(parent)
{
    setTitle(caption);
}

ImageWell::ImageWell(QWidget* parent)
    : Control<QLabel>(parent)
{
    setAlignment(Qt::AlignCenter);
}

void ImageWell::setImage(std::shared_ptr<Picture> picture)
{
    picture_ = std::move(picture);
    // The label gets the pixmap as it is now: a later change to the shared picture shows only
    // after another setImage. A null picture empties the label.
    setPixmap(picture_ ? picture_->pixmap() : QPixmap());
    if (isVisible())
        repaint();
}

} // namespace fw
