#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class QMimeData;
class QWidget;

namespace fw {

// The text of a drop: the plain text when there is one, else the first URL
// (browsers offer text/uri-list, files come as file:// URLs), else "".
QString dropText(const QMimeData* mime);

// Whether a drop would give a text (plain text or at least one URL).
bool dropHasText(const QMimeData* mime);

// Makes a widget accept text drops and forwards the drag to handlers.
// For a scroll area (list boxes, text areas) the events are taken on its
// viewport, and positions are in the viewport's coordinates. The object is a
// child of the widget and lives as long as it.
class DropTarget : public QObject {
    Q_OBJECT
public:
    explicit DropTarget(QWidget* widget);

    // Called for a drop that has a text; pos is where it was dropped.
    std::function<void(const QString& text, QPoint pos)> onDrop;
    // Optional: the drag moves over the widget, or leaves it.
    std::function<void(QPoint pos)> onDragOver;
    std::function<void()> onDragExit;

    QWidget* receiver() const { return receiver_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* receiver_;
};

} // namespace fw
