#include "framework/ui/modal.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>

#include "framework/loop/dispatch.h"
#include "framework/platform.h"
#include "framework/ui/window.h"

namespace fw {

namespace {

int depth = 0;

// Ends the loop when the program hides the window (close hides it too);
// the window manager's hiding (a minimise) is spontaneous and ends nothing.
class HideWatch : public QObject {
public:
    explicit HideWatch(QEventLoop& loop)
        : loop_(loop)
    {
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Hide && !e->spontaneous())
            loop_.quit();
        return QObject::eventFilter(watched, e);
    }

private:
    QEventLoop& loop_;
};

} // namespace

int modalDepth()
{
    return depth;
}

bool showModal(Window& window)
{
    QPointer<Window> w(&window);
    if (window.isClosed())
        return false;

    // A window the program has not placed would be put wherever the window
    // manager finds room, often far from where the user looks: it opens
    // centred over the window that asks, and so again at each showing until
    // the user moves it. A window already shown without modality is shown
    // anew below for the modality, and placed for that.
    const Qt::WindowModality previous = window.windowModality();
    const bool showsAnew = !window.isVisible() || previous != Qt::ApplicationModal;
    if (showsAnew && window.opensOverAsker())
        window.placeOverAsker();

    if (window.isVisible() && previous != Qt::ApplicationModal) {
        // Modality only takes effect when the window is shown anew.
        window.hide();
        window.setWindowModality(Qt::ApplicationModal);
        window.show();
    } else {
        window.setWindowModality(Qt::ApplicationModal);
        window.show();
    }
    window.raise();
    window.activateWindow();

    QEventLoop loop;
    HideWatch watch(loop);
    window.installEventFilter(&watch);
    QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);

    // A window hidden by its own Open or show handling ends at once.
    if (!window.isVisible())
        return w && !w->isClosed();

    QMetaObject::invokeMethod(
        &loop,
        [w] {
            if (auto hook = platform().modalHook; hook && w && w->isVisible())
                dispatch(QStringLiteral("ModalHook"), [&] { hook->modalLoopStarted(*w); });
        },
        Qt::QueuedConnection);

    ++depth;
    loop.exec(QEventLoop::DialogExec);
    --depth;

    if (w) {
        w->removeEventFilter(&watch);
        if (!w->isClosed() && !w->isVisible())
            w->setWindowModality(previous == Qt::ApplicationModal ? Qt::NonModal : previous);
    }
    return w && !w->isClosed();
}

} // namespace fw
