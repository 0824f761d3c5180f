#include "framework/ui/builders.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "framework/loop/dispatch.h"
#include "framework/ui/canvas.h"
#include "framework/ui/other_controls.h"
#include "framework/ui/text_field.h"

namespace fw {

namespace {

class PressFilter : public QObject {
public:
    PressFilter(QObject* parent, QString name, std::function<bool(int, int)> handler)
        : QObject(parent)
        , name_(std::move(name))
        , handler_(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick)
            return QObject::eventFilter(watched, e);
        const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
        bool taken = false;
        dispatch(name_, [&] { taken = handler_(p.x(), p.y()); });
        return taken;
    }

private:
    QString name_;
    std::function<bool(int, int)> handler_;
};

class KeyDownFilter : public QObject {
public:
    KeyDownFilter(QObject* parent, QString name, std::function<bool(const QString&)> handler)
        : QObject(parent)
        , name_(std::move(name))
        , handler_(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, e);
        const QString key = keyText(static_cast<QKeyEvent*>(e));
        bool refused = false;
        dispatch(name_, [&] { refused = handler_(key); });
        return refused;
    }

private:
    QString name_;
    std::function<bool(const QString&)> handler_;
};

} // namespace

Canvas* makeCanvas(QWidget* parent, int left, int top, int width, int height)
{
    auto* c = new Canvas(parent);
    c->setFocusPolicy(Qt::NoFocus);
    return place(c, left, top, width, height);
}

PopupArrow* makePopupArrow(QWidget* parent, int left, int top)
{
    return place(new PopupArrow(parent, 3), left, top, 10, 10);
}

void raisePresses(QWidget* widget, const QString& handlerName, std::function<bool(int, int)> handler)
{
    widget->installEventFilter(new PressFilter(widget, handlerName, std::move(handler)));
}

void raiseKeyDowns(QWidget* widget, const QString& handlerName, std::function<bool(const QString&)> handler)
{
    widget->installEventFilter(new KeyDownFilter(widget, handlerName, std::move(handler)));
}

} // namespace fw
