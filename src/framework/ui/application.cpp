#include "framework/ui/application.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>
#include <QThread>
#include <QTimer>

#include "framework/loop/dispatch.h"
#include "framework/loop/yield.h"
#include "framework/ui/window.h"

namespace fw {

namespace {

Application* current = nullptr;
bool quittingNow = false;
bool askingToQuit = false;
bool endingSessionNow = false;
bool sessionEndAgreedNow = false;
// A quit asked inside a background turn waits at the loop for the task's
// end; quits asked meanwhile are that one quit.
bool quitWaitingForTask = false;
// The loop level the task ran under when the waiting quit was asked.
int quitWaitsAtLevel = 0;
// How often a waiting quit looks again while a window the task opened is
// up: a posted event would be taken at once, again and again, by that
// window's own loop. Within the task's turns it is posted again, and the
// next turn or the loop after the task takes it.
constexpr int kQuitWaitLookMs = 100;

// Runs the waiting quit once the task is over: out of its turns, and out of
// every window or question it opened after one (an import's report, a
// message), under which it goes on with the windows and the data the quit
// would close and save half-done.
void releaseWaitingQuit()
{
    if (!quitWaitingForTask)
        return;
    if (inBackgroundTurn()) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), releaseWaitingQuit, Qt::QueuedConnection);
        return;
    }
    if (QThread::currentThread()->loopLevel() > quitWaitsAtLevel) {
        QTimer::singleShot(kQuitWaitLookMs, QCoreApplication::instance(), releaseWaitingQuit);
        return;
    }
    quitWaitingForTask = false;
    dispatch(QStringLiteral("App.Quit"), [] { Application::quit(); });
}

// While the session's end is asked about: whether the user may be asked.
std::function<bool()>& mayAskHook()
{
    static std::function<bool()> hook;
    return hook;
}

// Asks every live window, front to back, whether the program may quit;
// stops at the first that keeps it running.
bool anyWindowCancelsClose()
{
    QList<QPointer<Window>> all;
    for (Window* w : WindowRegistry::windows())
        all.append(QPointer<Window>(w));
    for (const QPointer<Window>& w : all)
        if (w && !w->isClosed() && w->cancelClose(true))
            return true;
    return false;
}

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
    if (QCoreApplication* core = QCoreApplication::instance())
        core->installEventFilter(this);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
#ifndef QT_NO_SESSIONMANAGER
        // The session's end asks before it quits: unsaved data may keep the
        // program running, with the user's word when the session lets the
        // program ask.
        connect(app, &QGuiApplication::commitDataRequest, this, [](QSessionManager& manager) {
            dispatch(QStringLiteral("App.CommitData"), [&manager] {
                if (sessionEndCancelled([&manager] { return manager.allowsInteraction(); }))
                    manager.cancel();
            });
        });
#endif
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
    if (quittingNow || askingToQuit)
        return;
    if (inBackgroundTurn()) {
        // Asked between the steps of a task that lets timers and sockets
        // run (a signal, the session manager's Die or the quit timer in the
        // middle of an unlock's load or an import): the quit comes once the
        // task is over, at a turn of the loop's own. Closing the windows
        // under the task would pull them from under the code that goes on
        // with them, and the save would take in half its work. A second
        // quit asked meanwhile (SIGHUP then SIGTERM, a signal then the
        // session's Die) is the same quit: one user who goes back from it
        // is not asked again at once.
        if (quitWaitingForTask)
            return;
        quitWaitingForTask = true;
        quitWaitsAtLevel = QThread::currentThread()->loopLevel();
        QMetaObject::invokeMethod(QCoreApplication::instance(), releaseWaitingQuit, Qt::QueuedConnection);
        return;
    }
    // A quit still waiting for a task (asked in one of its turns, run
    // under a window the task opened after) is this one: the user who goes
    // back from it is not asked again when that window closes.
    quitWaitingForTask = false;
    // Every window may keep the program running (unsaved data); while one
    // asks its user, a second quit does not start.
    askingToQuit = true;
    const bool cancelled = anyWindowCancelsClose();
    askingToQuit = false;
    if (cancelled)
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

bool Application::sessionEndCancelled(const std::function<bool()>& mayAsk)
{
    if (quittingNow)
        return false;
    // The windows are being asked already, so one of them is asking its
    // user (the session's end can only come from inside that question):
    // the answer decides, and the session must not end before it.
    if (askingToQuit)
        return true;
    askingToQuit = true;
    endingSessionNow = true;
    sessionEndAgreedNow = false;
    mayAskHook() = mayAsk;
    const bool cancelled = anyWindowCancelsClose();
    mayAskHook() = nullptr;
    endingSessionNow = false;
    askingToQuit = false;
    sessionEndAgreedNow = !cancelled;
    return cancelled;
}

bool Application::endingSession()
{
    return endingSessionNow;
}

bool Application::sessionEndAgreed()
{
    return sessionEndAgreedNow;
}

bool Application::mayAskUser()
{
    const std::function<bool()>& hook = mayAskHook();
    return !hook || hook();
}

void Application::setLoopExitForTesting(std::function<void(int)> exit)
{
    loopExit() = exit ? std::move(exit) : [](int code) { QCoreApplication::exit(code); };
}

void Application::resetQuittingForTesting()
{
    quittingNow = false;
    askingToQuit = false;
    endingSessionNow = false;
    sessionEndAgreedNow = false;
    quitWaitingForTask = false;
    mayAskHook() = nullptr;
}

bool Application::eventFilter(QObject* watched, QEvent* event)
{
    // A quit that the system asks for (a platform quit, the end of the
    // session) takes the program's own road, where a window may refuse,
    // rather than Qt's, which closes visible windows only.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
        dispatch(QStringLiteral("App.Quit"), [] { quit(); });
        event->setAccepted(quittingNow);
        return true;
    }
    // The user is at the program's windows again: a session end agreed to
    // earlier was cancelled.
    if (sessionEndAgreedNow && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
        && watched->isWidgetType())
        sessionEndAgreedNow = false;
    return QObject::eventFilter(watched, event);
}

} // namespace fw
