/*
 * Reduces a drop to one string and lets a widget receive it. DropTarget filters the events of one
 * receiver widget: enter and move are accepted only when the data offers plain text or URLs, and a
 * drop hands its text and position to onDrop. Handlers that are not set are skipped.
 */
#include "framework/ui/input/drop.h"

#include <QAbstractScrollArea>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace fw {

namespace {

// Qt 6's hasText() and text() also answer for a bare URL list (the URLs
// joined by line breaks), so plain text is asked for by its format.
bool hasPlainText(const QMimeData* mime)
{
    const QStringList formats = mime->formats();
    for (const QString& format : formats) {
        // A prefix test, so that "text/plain;charset=utf-8" counts as well.
        if (format.startsWith(QLatin1String("text/plain")))
            return true;
    }
    return false;
}

} // namespace

QString dropText(const QMimeData* mime)
{
    if (!mime)
        return {};
    if (hasPlainText(mime))
        return mime->text();
    const QList<QUrl> urls = mime->urls();
    for (const QUrl& url : urls) {
        if (url.isValid())
            return url.toString();
    }
    return {};
}

bool dropHasText(const QMimeData* mime)
{
    return mime && (hasPlainText(mime) || mime->hasUrls());
}

DropTarget::DropTarget(QWidget* widget)
    : QObject(widget)
    , receiver_(widget)
{
    // A scroll area gets its drag events on the viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        receiver_ = area->viewport();
    widget->setAcceptDrops(true);
    receiver_->setAcceptDrops(true);
    // As a child of widget, the filter goes when the widget does.
    receiver_->installEventFilter(this);
}

bool DropTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != receiver_)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        if (!dropHasText(e->mimeData())) {
            e->ignore();
            // True ends the event here, so the receiver's own drag handling does not run and
            // cannot accept it after all.
            return true;
        }
        // Qt delivers moves and the drop only after the enter was accepted, so acceptance must not
        // depend on a handler being set.
        e->acceptProposedAction();
        if (onDragOver)
            onDragOver(e->position().toPoint());
        return true;
    }
    case QEvent::DragLeave:
        if (onDragExit)
            onDragExit();
        return true;
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        const QString text = dropText(e->mimeData());
        if (!dropHasText(e->mimeData())) {
            e->ignore();
            return true;
        }
        e->acceptProposedAction();
        if (onDrop)
            onDrop(text, e->position().toPoint());
        return true;
    }
    default: return false;
    }
}

} // namespace fw
