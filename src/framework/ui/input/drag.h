#pragma once

#include <QRect>
#include <QString>

#include <memory>

class QMimeData;
class QWidget;

namespace fw {

// Starts a drag of a text out of a widget (the handover buttons' drag-out).
// rect is the dragged area in the widget's coordinates; there is no picture.
// Production runs QDrag::exec, a nested loop that takes the mouse release,
// so the caller gets no release or Action for the press that started it.
class DragSource {
public:
    virtual ~DragSource() = default;
    virtual void dragText(QWidget* widget, const QRect& rect, const QString& text) = 0;
};

std::shared_ptr<DragSource> makeProductionDragSource();

} // namespace fw
