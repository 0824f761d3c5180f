#include "app/ui/quit_guard.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QStringList>

#include "app/ui/app_state.h"
#include "framework/loop/dispatch.h"
#include "framework/system/message_box.h"
#include "framework/ui/application.h"
#include "framework/ui/window.h"
#include "lock/lock_state.h"
#include "lock/ui/links.h"
#include "mainwindow/ui/main_window.h"
#include "store/save_before_leaving.h"
#include "store/store_state.h"

namespace app {

namespace {

bool anyWindowVisible()
{
    for (fw::Window* w : fw::WindowRegistry::windows())
        if (w->isVisible())
            return true;
    return false;
}

// After the user went back from a quit that came when no window showed (the
// unlock window closed, the quit watch): the program shows where it is, the
// main window or the floater, or the unlock window again, once the quit's
// own call has returned.
void bringBackAWindow()
{
    if (anyWindowVisible())
        return;
    if (lock::state().SessionUnlocked) {
        if (store::state().MainWindowExpanded)
            mainwindow::mainWindowInstance().show();
        else
            lock::links().floater->show();
        return;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            fw::dispatch(QStringLiteral("MainWindow.displayMasterPasswordDialog"), [] {
                if (!anyWindowVisible() && !fw::Application::quitting())
                    mainwindow::mainWindowInstance().displayMasterPasswordDialog();
            });
        },
        Qt::QueuedConnection);
}

// Every shown window that holds edits stores them or asks about them
// first, so that the save below takes in what they store.
bool editsSettled(bool mayAsk)
{
    QList<QPointer<fw::Window>> shown;
    for (fw::Window* w : fw::WindowRegistry::windows())
        if (w->isVisible())
            shown.append(QPointer<fw::Window>(w));
    for (const QPointer<fw::Window>& w : shown)
        if (w && !w->isClosed() && w->isVisible() && !w->settleEditsForQuit(mayAsk))
            return false;
    return true;
}

bool leaveAfterAsking()
{
    // The session's end, agreed to with the user's answers, goes on (the
    // session manager's Die): those answers hold. What can still be saved
    // is saved; nothing is asked again.
    if (!fw::Application::endingSession() && fw::Application::sessionEndAgreed()) {
        store::saveBeforeLeaving(store::Leaving::Quit, false);
        return true;
    }
    const bool mayAsk = fw::Application::mayAskUser();
    return editsSettled(mayAsk) && store::saveBeforeLeaving(store::Leaving::Quit, mayAsk);
}

} // namespace

EditsAtQuit askAboutEditsAtQuit(const QString& what, bool mayAsk)
{
    if (!mayAsk)
        return EditsAtQuit::GoBack;
    const QString& end = store::state().MessageLineEnd;
    const QString question = what + end + end
                             + QStringLiteral("Save them before the program quits, go back to them, or quit "
                                              "without saving them.");
    const QStringList choices { QStringLiteral("Save"), QStringLiteral("Go Back"),
                                QStringLiteral("Quit Without Saving") };
    switch (fw::askUser(fw::MessageBoxRequest { question, QString(), choices })) {
    case 0: return EditsAtQuit::Save;
    case 2: return EditsAtQuit::QuitWithoutSaving;
    default: return EditsAtQuit::GoBack;
    }
}

void quitOnSignal()
{
    fw::dispatch(QStringLiteral("App.QuitSignal"), [] {
        // As File > Quit: a quit under way, or the question already open,
        // takes it as asked once more and decides alone.
        if (fw::Application::quitting() || state().AskingAboutUnsavedData)
            return;
        state().QuitRequested = true;
        fw::Application::quit();
    });
}

bool keepRunningForUnsavedData()
{
    ShellState& s = state();
    if (s.QuitDataSettled)
        return false;
    if (s.AskingAboutUnsavedData)
        return true;
    s.AskingAboutUnsavedData = true;
    bool leave = false;
    try {
        leave = leaveAfterAsking();
    } catch (...) {
        s.AskingAboutUnsavedData = false;
        throw;
    }
    s.AskingAboutUnsavedData = false;
    if (leave) {
        s.QuitDataSettled = !fw::Application::endingSession();
        return false;
    }
    s.QuitRequested = false;
    bringBackAWindow();
    return true;
}

} // namespace app
