#include "framework/ui/application.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>

#include "framework/loop/dispatch.h"
#include "framework/ui/window.h"

namespace fw {

namespace {

Application* current = nullptr;
bool quittingNow = false;

std::function<void(int)>& loopExit()
{
    static std::function<void(int)> exit = [](int code) { QCoreApplication::exit(code); };
    return exit;
}

} // namespace

Application::Application()
{
    current = this;
    QGuiApplication::setQuitOnLastWindowClosed(false);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                dispatch(QStringLiteral("App.Activate"), [this] { onActivate(); });
        });
    }
}

Application::~Application()
{
    if (current == this)
        current = nullptr;
}

Application* Application::instance()
{
    return current;
}

int Application::run(const QStringList& arguments)
{
    QMetaObject::invokeMethod(
        this, [this] { dispatch(QStringLiteral("App.Open"), [this] { onOpen(); }); }, Qt::QueuedConnection);
    const QString document = arguments.value(0);
    QMetaObject::invokeMethod(
        this,
        [this, document] {
            if (document.isEmpty())
                newDocument();
            else
                openDocument(document);
        },
        Qt::QueuedConnection);
    return QCoreApplication::exec();
}

void Application::newDocument()
{
    dispatch(QStringLiteral("App.NewDocument"), [this] { onNewDocument(); });
}

void Application::openDocument(const QString& path)
{
    dispatch(QStringLiteral("App.OpenDocument"), [this, &path] { onOpenDocument(path); });
}

void Application::runEnableMenuItems()
{
    dispatch(QStringLiteral("App.EnableMenuItems"), [this] { onEnableMenuItems(); });
}

bool Application::quitting()
{
    return quittingNow;
}

void Application::quit()
{
    if (quittingNow)
        return;
    quittingNow = true;
    // A Close event may make another window (through an accessor); windows
    // made while quitting are closed too, for a few rounds only, since two
    // Close events that each make the other's window would never end.
    QList<Window*> asked;
    for (int round = 0; round < 3; ++round) {
        QList<QPointer<Window>> pending;
        for (Window* w : WindowRegistry::windows())
            if (!asked.contains(w))
                pending.append(QPointer<Window>(w));
        if (pending.isEmpty())
            break;
        for (const QPointer<Window>& w : pending) {
            if (!w || w->isClosed())
                continue;
            asked.append(w.data());
            w->close();
        }
    }
    loopExit()(0);
}

void Application::setLoopExitForTesting(std::function<void(int)> exit)
{
    loopExit() = exit ? std::move(exit) : [](int code) { QCoreApplication::exit(code); };
}

void Application::resetQuittingForTesting()
{
    quittingNow = false;
}

} // namespace fw
