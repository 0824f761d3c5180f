#include "app/ui/quit_guard.h"

#include <QCoreApplication>

#include "app/ui/app_state.h"
#include "framework/loop/dispatch.h"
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

} // namespace

bool keepRunningForUnsavedData()
{
    ShellState& s = state();
    if (s.QuitDataSettled)
        return false;
    if (s.AskingAboutUnsavedData)
        return true;
    s.AskingAboutUnsavedData = true;
    const bool leave = store::saveBeforeLeaving(store::Leaving::Quit, fw::Application::mayAskUser());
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
