#pragma once

#include <QColor>
#include <QLabel>

#include "framework/ui/control.h"

namespace fw {

// The framework's label: keeps the stored text (CR line ends, "&&") and
// shows fw::toDisplay of it, so a CR-joined message breaks into lines and
// "&&" shows one "&". Plain text only; setters repaint at once.
class Label : public Control<QLabel> {
public:
    explicit Label(QWidget* parent);

    QString text() const { return text_; }
    void setText(const QString& text);

    void setTextColor(const QColor& color);
    QColor textColor() const;
    void setMultiline(bool on) { setWordWrap(on); }

private:
    QString text_;
};

} // namespace fw
