/*
 * Shows a converted copy of the stored text and, when asked to, draws it in a smaller font. The
 * fitting font is worked out anew at each paint and never stored, so it follows changes of size,
 * text and font.
 */
#include "framework/ui/label.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include "framework/text/display_text.h"

namespace fw {

Label::Label(QWidget* parent)
    : Control<QLabel>(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Label::setText(const QString& text)
{
    text_ = text;
    QLabel::setText(toDisplay(text));
    if (isVisible())
        repaint();
}

void Label::setTextColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
    if (isVisible())
        repaint();
}

QColor Label::textColor() const
{
    return palette().color(QPalette::WindowText);
}

void Label::setShrinkToFit(bool on)
{
    shrinkToFit_ = on;
    update();
}

QFont Label::drawnFont() const
{
    QFont f = font();
    const QString shown = QLabel::text();
    if (!shrinkToFit_ || wordWrap() || shown.contains(QLatin1Char('\n')))
        return f;
    const int room = contentsRect().width() - 2 * margin();
    // QFont::pixelSize() is -1 for a font set in points, so the resolved size is asked for. A
    // 13-pixel font tries 12, 11, 10 and 9 and stays at 9 even if the text is still too wide.
    int size = QFontInfo(f).pixelSize();
    while (size > kSmallestFitSize && QFontMetrics(f).horizontalAdvance(shown) > room)
        f.setPixelSize(--size);
    return f;
}

void Label::paintEvent(QPaintEvent* e)
{
    const QFont drawn = drawnFont();
    // Nothing was shrunk, so QLabel paints as usual.
    if (drawn == font()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter painter(this);
    painter.setFont(drawn);
    const QRect room = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), QLabel::text(), foregroundRole());
}

} // namespace fw
