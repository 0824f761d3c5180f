#include "framework/ui/window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPushButton>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>
#include <vector>

#include "framework/loop/dispatch.h"
#include "framework/platform.h"
#include "framework/system/screen_info.h"
#include "framework/text/display_text.h"
#include "framework/ui/frame_hints.h"
#include "framework/ui/menu/menu_model.h"
#include "framework/ui/picture.h"

namespace fw {

namespace {

// The last key let go anywhere in the program, with the X server's time of
// it. The server repeats a held key by letting it go and pressing it again
// at the same time; Qt marks the press as a repeat only when it has read
// both at once, which a loaded machine does not always do.
class LastKeyRelease : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyRelease) {
            const auto* k = static_cast<const QKeyEvent*>(e);
            key_ = k->key();
            time_ = k->timestamp();
        }
        return false;
    }
    // Whether the press repeats a held key.
    bool repeats(const QKeyEvent& press) const
    {
        return press.isAutoRepeat() || (press.timestamp() != 0 && press.key() == key_ && press.timestamp() == time_);
    }

private:
    int key_ = 0;
    quint64 time_ = 0;
};

LastKeyRelease& lastKeyRelease()
{
    static LastKeyRelease* watch = [] {
        auto* w = new LastKeyRelease;
        qApp->installEventFilter(w);
        return w;
    }();
    return *watch;
}

// Front to back.
std::vector<QPointer<Window>>& order()
{
    static std::vector<QPointer<Window>> windows;
    return windows;
}

void prune()
{
    auto& o = order();
    o.erase(std::remove_if(o.begin(), o.end(), [](const QPointer<Window>& w) { return w.isNull(); }), o.end());
}

Qt::WindowFlags flagsFor(WindowKind kind, bool closeBox)
{
    Qt::WindowFlags flags;
    switch (kind) {
    case WindowKind::Document:
        flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                | Qt::WindowMaximizeButtonHint;
        break;
    case WindowKind::MovableModal: flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint; break;
    case WindowKind::PlainBox: flags = Qt::Window | Qt::FramelessWindowHint; break;
    // Customised without a title hint: the window manager draws the border
    // (and its shadow) but no title bar.
    case WindowKind::ShadowedBox: flags = Qt::Window; break;
    case WindowKind::GlobalFloating:
        flags = Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
        break;
    }
    flags |= Qt::CustomizeWindowHint;
    if (closeBox && kind != WindowKind::PlainBox && kind != WindowKind::ShadowedBox)
        flags |= Qt::WindowCloseButtonHint;
    return flags;
}

// The frame the window's flags and size limits ask for.
FrameHints frameHintsOf(const QWidget& w)
{
    const Qt::WindowFlags flags = w.windowFlags();
    FrameHints hints;
    hints.frame = !flags.testFlag(Qt::FramelessWindowHint);
    hints.titleBar = flags.testFlag(Qt::WindowTitleHint);
    hints.systemMenu = flags.testFlag(Qt::WindowSystemMenuHint);
    hints.resizable = w.minimumSize() != w.maximumSize();
    hints.minimise = flags.testFlag(Qt::WindowMinimizeButtonHint);
    hints.maximise = flags.testFlag(Qt::WindowMaximizeButtonHint) && hints.resizable;
    hints.close = flags.testFlag(Qt::WindowCloseButtonHint);
    return hints;
}

} // namespace

Window::Window(WindowKind kind, bool hasCloseBox)
    : QWidget(nullptr, flagsFor(kind, hasCloseBox))
    , kind_(kind)
    , hasCloseBox_(hasCloseBox)
{
    setAttribute(Qt::WA_DeleteOnClose);
    lastKeyRelease();
    // The program quits by its own rules, never because a window closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    content_ = new QWidget(this);
    placeContent();
    WindowRegistry::added(this);
    if (MenuModel* model = MenuModel::application())
        model->attachWindow(this);
}

Window::~Window()
{
    WindowRegistry::removed(this);
}

QString Window::className() const
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    QString text = status == 0 && name ? QString::fromLatin1(name) : QString::fromLatin1(typeid(*this).name());
    std::free(name);
    const int colons = text.lastIndexOf(QStringLiteral("::"));
    return colons >= 0 ? text.mid(colons + 2) : text;
}

void Window::raiseEvent(const char* event, const std::function<void()>& fn)
{
    dispatch(className() + QLatin1Char('.') + QLatin1String(event), fn);
}

void Window::construct()
{
    if (constructed_)
        return;
    constructed_ = true;
    raiseEvent("Layout", [this] { layoutControls(); });
    raiseEvent("Open", [this] { onOpen(); });
    if (visibleAtCreation_ && !closed_) {
        // A window shown as it is made is a question to the window in
        // front: it opens over it, as showModal would place it.
        if (opensOverAsker())
            placeOverAsker();
        showAtCreationPending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (showAtCreationPending_ && !closed_)
                    show();
            },
            Qt::QueuedConnection);
    }
}

void Window::setVisible(bool visible)
{
    showAtCreationPending_ = false;
    QWidget::setVisible(visible);
}

void Window::setTitle(const QString& title)
{
    title_ = title;
    setWindowTitle(crToLf(title));
}

void Window::setBackdrop(std::shared_ptr<Picture> picture)
{
    backdrop_ = std::move(picture);
    QPalette p = content_->palette();
    if (backdrop_)
        p.setBrush(QPalette::Window, QBrush(backdrop_->pixmap()));
    else
        p.setBrush(QPalette::Window, palette().brush(QPalette::Window));
    content_->setPalette(p);
    content_->setAutoFillBackground(bool(backdrop_));
    content_->update();
}

void Window::setBackgroundColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    setAutoFillBackground(true);
}

int Window::menuBarHeight() const
{
    return menuBar_ && !menuBar_->isHidden() ? menuBar_->sizeHint().height() : 0;
}

void Window::placeContent()
{
    const int bar = menuBarHeight();
    if (menuBar_)
        menuBar_->setGeometry(0, 0, QWidget::width(), bar);
    content_->setGeometry(0, bar, QWidget::width(), std::max(0, QWidget::height() - bar));
}

int Window::left() const
{
    return QWidget::x();
}
int Window::top() const
{
    return QWidget::y();
}
int Window::width() const
{
    return geometry().width();
}
int Window::height() const
{
    return geometry().height() - menuBarHeight();
}

QPoint Window::placeOnScreen(QPoint frame, QSize content) const
{
    const auto& screen = platform().screenInfo;
    if (!screen)
        return frame;
    const QRect area = screen->availableGeometryAt(frame);
    if (area.isEmpty())
        return frame;
    // The frame's size: the border and title bar as the window manager drew
    // them when the window was last shown (nothing yet before that).
    const QSize border = frameGeometry().size() - geometry().size();
    const QSize size = content + border;
    // The top-left corner wins when the frame is larger than the area.
    const int x = std::max(area.left(), std::min(frame.x(), area.left() + area.width() - size.width()));
    const int y = std::max(area.top(), std::min(frame.y(), area.top() + area.height() - size.height()));
    return QPoint(x, y);
}

void Window::setBounds(int left, int top, int width, int height)
{
    placedOverOwner_ = false;
    const QSize content(std::max(0, width), std::max(0, height) + menuBarHeight());
    if (content != QWidget::size())
        resize(content);
    // A window the program never placed keeps the window manager's
    // placement until a place other than its current one is asked for.
    const QPoint asked(left, top);
    if (!testAttribute(Qt::WA_Moved) && asked == QWidget::pos())
        return;
    // The frame goes there (move() places the frame, setGeometry() the
    // content).
    const QPoint place = placeOnScreen(asked, content);
    if (place != QWidget::pos()) {
        codePosition_ = place;
        move(place);
    }
}

QSize Window::expectedFrameSize(const QWidget& beside) const
{
    // The border and title bar as the window manager drew them when the
    // window was last shown; before its first showing, those of the other
    // window, which the same window manager frames alike.
    QSize border = frameGeometry().size() - geometry().size();
    if (border.isEmpty() && !isVisible() && beside.isVisible())
        border = beside.frameGeometry().size() - beside.geometry().size();
    return QWidget::size() + border;
}

void Window::placeOver(const QWidget& owner)
{
    const QRect over = owner.frameGeometry();
    const QSize frame = expectedFrameSize(owner);
    const int x = over.x() + (over.width() - frame.width()) / 2;
    const int y = over.y() + (over.height() - frame.height()) / 2;
    setBounds(x, y, width(), height());
    placedOverOwner_ = true;
}

void Window::placeOverAsker()
{
    if (Window* owner = WindowRegistry::asker(this))
        placeOver(*owner);
}

void Window::placeBeside(const QWidget& other)
{
    const QRect frame = other.frameGeometry();
    const auto& screen = platform().screenInfo;
    const QRect area = screen ? screen->availableGeometryAt(frame.center()) : QRect();
    const QPoint place = placeBesideFrame(frame, expectedFrameSize(other), area, kBesideGap);
    setBounds(place.x(), place.y(), width(), height());
}

void Window::setLeft(int l)
{
    setBounds(l, top(), width(), height());
}
void Window::setTop(int t)
{
    setBounds(left(), t, width(), height());
}
void Window::setWidth(int w)
{
    setBounds(left(), top(), w, height());
}
void Window::setHeight(int h)
{
    setBounds(left(), top(), width(), h);
}

bool Window::close()
{
    if (closed_)
        return true;
    closingByCode_ = true;
    QPointer<Window> self(this);
    const bool done = QWidget::close();
    if (self)
        closingByCode_ = false;
    return done;
}

bool Window::cancelClose(bool appQuitting)
{
    bool cancel = false;
    raiseEvent("CancelClose", [&] { cancel = onCancelClose(appQuitting); });
    return cancel;
}

bool Window::settleEditsForQuit(bool mayAsk)
{
    bool goOn = false;
    raiseEvent("SettleEditsForQuit", [&] { goOn = onSettleEditsForQuit(mayAsk); });
    return goOn;
}

void Window::setDefaultButton(QAbstractButton* button)
{
    if (auto* old = qobject_cast<QPushButton*>(defaultButton_.data()))
        old->setDefault(false);
    defaultButton_ = button;
    if (auto* push = qobject_cast<QPushButton*>(button)) {
        push->setAutoDefault(false);
        push->setDefault(true);
    }
}

void Window::addMenuHandler(const QString& itemName, std::function<bool()> handler)
{
    menuHandlers_.insert(itemName, std::move(handler));
}

bool Window::handleMenuItem(const QString& itemName)
{
    auto it = menuHandlers_.constFind(itemName);
    if (it == menuHandlers_.constEnd())
        return false;
    std::function<bool()> handler = it.value();
    bool handled = false;
    dispatch(className() + QStringLiteral(".") + itemName + QStringLiteral("_Action"), [&] { handled = handler(); });
    return handled;
}

void Window::showMenuBar(MenuModel& model)
{
    if (!menuBar_) {
        const int contentHeight = height();
        menuBar_ = model.createMenuBarView(this);
        menuBar_->show();
        // The window grows by the bar; the content keeps its size.
        setBounds(left(), top(), width(), contentHeight);
    }
    model.attachWindow(this);
    placeContent();
}

void Window::runEnableMenuItems()
{
    raiseEvent("EnableMenuItems", [this] { onEnableMenuItems(); });
}

bool Window::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::WindowActivate:
        WindowRegistry::broughtToFront(this);
        raiseEvent("Activate", [this] { onActivate(); });
        break;
    case QEvent::WindowDeactivate: raiseEvent("Deactivate", [this] { onDeactivate(); }); break;
    case QEvent::WindowTitleChange:
        // A title set through QWidget reads back too.
        if (windowTitle() != crToLf(title_))
            title_ = windowTitle();
        break;
    default: break;
    }
    return QWidget::event(e);
}

void Window::closeEvent(QCloseEvent* e)
{
    if (closed_) {
        e->accept();
        return;
    }
    if (!closingByCode_ && !hasCloseBox_) {
        // The user cannot close a window without a close box.
        e->ignore();
        if (closeRequestHides_)
            hide();
        return;
    }
    if (!closingByCode_) {
        // The window may still refuse: it is closed only once it agrees.
        QPointer<Window> self(this);
        const bool cancel = cancelClose(false);
        if (!self)
            return;
        if (cancel || closed_) {
            e->ignore();
            return;
        }
        if (keptAtCloseBox()) {
            // The window's own close steps, then hidden as its Cancel hides
            // it: its users filled it once and will not fill a new one.
            e->ignore();
            raiseEvent("Close", [this] { onClose(); });
            if (self && !closed_ && isVisible())
                hide();
            return;
        }
    }
    closed_ = true;
    WindowRegistry::removed(this);
    closing_ = true;
    QPointer<Window> self(this);
    raiseEvent("Close", [this] { onClose(); });
    if (self)
        closing_ = false;
    e->accept();
}

void Window::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!e->spontaneous()) {
        // The native window exists now; the window manager reads the frame
        // it asks for when it maps the window.
        applyFrameHints(this, frameHintsOf(*this));
        firstMoveAfterShow_ = true;
        codePosition_ = QWidget::pos();
        WindowRegistry::broughtToFront(this);
        // Not after a restore from the task bar: the user's focus stays.
        if (QWidget* control = focusAtShowing(); control && control->isVisibleTo(this) && control->isEnabled()) {
            control->setFocus(Qt::OtherFocusReason);
            if (auto* line = qobject_cast<QLineEdit*>(control))
                line->selectAll();
        }
    }
}

void Window::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    if (!isVisible())
        return;
    // The placement at show, and moves this program made, are not the
    // user's.
    const QPoint now = QWidget::pos();
    if (firstMoveAfterShow_) {
        firstMoveAfterShow_ = false;
        codePosition_ = now;
        return;
    }
    if (now == codePosition_)
        return;
    codePosition_ = now;
    placedOverOwner_ = false;
    raiseEvent("Moved", [this] { onMoved(); });
}

void Window::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    placeContent();
    if (constructed_)
        raiseEvent("Resized", [this] { onResized(); });
}

void Window::mousePressEvent(QMouseEvent* e)
{
    // A press means the window manager's placement is over.
    firstMoveAfterShow_ = false;
    const QPoint p = content_->mapFrom(this, e->position().toPoint());
    bool claimed = false;
    raiseEvent("MouseDown", [&] { claimed = onMouseDown(p.x(), p.y()); });
    pressClaimed_ = claimed;
    e->accept();
}

void Window::mouseReleaseEvent(QMouseEvent* e)
{
    if (!pressClaimed_)
        return;
    pressClaimed_ = false;
    const QPoint p = content_->mapFrom(this, e->position().toPoint());
    raiseEvent("MouseUp", [&] { onMouseUp(p.x(), p.y()); });
}

void Window::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        // A held key presses the default button at its first stroke only:
        // the repeats of a Return that ended an edit, or closed another
        // window, press nothing.
        if (lastKeyRelease().repeats(*e)) {
            e->accept();
            return;
        }
        if (defaultButton_ && defaultButton_->isEnabled() && defaultButton_->isVisible()) {
            defaultButton_->click();
            e->accept();
            return;
        }
    }
    if (key == Qt::Key_Escape) {
        // No window has a cancel button.
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void Window::enterEvent(QEnterEvent* e)
{
    QWidget::enterEvent(e);
    raiseEvent("MouseEnter", [this] { onMouseEnter(); });
}

void Window::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    raiseEvent("MouseExit", [this] { onMouseExit(); });
}

QList<Window*> WindowRegistry::windows()
{
    prune();
    QList<Window*> list;
    for (const auto& w : order())
        if (!w->isClosed())
            list.append(w.data());
    return list;
}

Window* WindowRegistry::front()
{
    if (auto* modal = qobject_cast<Window*>(QApplication::activeModalWidget()); modal && !modal->isClosed())
        return modal;
    if (auto* active = qobject_cast<Window*>(QApplication::activeWindow()); active && !active->isClosed())
        return active;
    for (Window* w : windows())
        if (w->isVisible())
            return w;
    return nullptr;
}

Window* WindowRegistry::asker(const QWidget* except)
{
    const auto usable = [except](Window* w) { return w && w != except && !w->isClosed() && w->isVisible(); };
    if (auto* modal = qobject_cast<Window*>(QApplication::activeModalWidget()); usable(modal))
        return modal;
    if (auto* active = qobject_cast<Window*>(QApplication::activeWindow()); usable(active))
        return active;
    for (Window* w : windows())
        if (usable(w))
            return w;
    return nullptr;
}

void WindowRegistry::added(Window* w)
{
    order().push_back(QPointer<Window>(w));
}

void WindowRegistry::removed(Window* w)
{
    auto& o = order();
    o.erase(std::remove_if(o.begin(), o.end(), [w](const QPointer<Window>& p) { return p.isNull() || p.data() == w; }),
            o.end());
}

void WindowRegistry::broughtToFront(Window* w)
{
    if (w->isClosed())
        return;
    removed(w);
    auto& o = order();
    o.insert(o.begin(), QPointer<Window>(w));
}

QPoint placeBesideFrame(const QRect& other, const QSize& size, const QRect& area, int gap)
{
    const int right = other.x() + other.width() + gap;
    const int left = other.x() - gap - size.width();
    int x = right;
    if (!area.isEmpty() && right + size.width() > area.x() + area.width()) {
        if (left >= area.x())
            x = left;
        else if (area.x() + area.width() - (other.x() + other.width()) >= other.x() - area.x())
            x = area.x() + area.width() - size.width();
        else
            x = area.x();
    }
    int y = other.y();
    if (!area.isEmpty()) {
        // The top-left corner wins when the frame is larger than the area.
        x = std::max(area.x(), std::min(x, area.x() + area.width() - size.width()));
        y = std::max(area.y(), std::min(y, area.y() + area.height() - size.height()));
    }
    return QPoint(x, y);
}

void setWindowOpacity(QWidget* window, double fraction)
{
    if (window)
        window->setWindowOpacity(std::clamp(fraction, 0.0, 1.0));
}

Window* windowOf(QWidget* widget)
{
    return widget ? qobject_cast<Window*>(widget->window()) : nullptr;
}

QWidget* contentParent(QWidget* parent)
{
    if (auto* w = qobject_cast<Window*>(parent))
        return w->content();
    return parent;
}

} // namespace fw
