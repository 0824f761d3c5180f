#pragma once

#include <QColor>
#include <QFont>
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

    // While on, a one-line text wider than the label is drawn in a smaller
    // size of the label's font, the largest that fits (not below
    // kSmallestFitSize pixels), for a value of fixed length that is longer
    // than its place. The label's font and text size stay as they were set.
    void setShrinkToFit(bool on);
    static constexpr int kSmallestFitSize = 9;

    // The font the text is drawn in.
    QFont drawnFont() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString text_;
    bool shrinkToFit_ = false;
};

} // namespace fw
