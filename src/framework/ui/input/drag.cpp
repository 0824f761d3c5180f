#include "framework/ui/input/drag.h"

#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QWidget>

namespace fw {
namespace {

class QtDragSource final : public DragSource {
public:
    void dragText(QWidget* widget, const QRect& rect, const QString& text) override
    {
        if (!widget)
            return;
        auto* drag = new QDrag(widget); // deleted by Qt once the drag ends
        auto* data = new QMimeData;
        data->setText(text);
        drag->setMimeData(data);
        // No picture: the hot spot only says where in the dragged area the
        // pointer is.
        const QPoint local = widget->mapFromGlobal(QCursor::pos());
        drag->setHotSpot(rect.contains(local) ? local - rect.topLeft() : QPoint());
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    }
};

} // namespace

std::shared_ptr<DragSource> makeProductionDragSource()
{
    return std::make_shared<QtDragSource>();
}

} // namespace fw
