#include "framework/ui/label.h"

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

} // namespace fw
