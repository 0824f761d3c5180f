/*
 * Holds the shell's single state object, built on first use, and the timer that ends the program.
 */
#include "app/ui/app_state.h"

#include <QCoreApplication>

#include "framework/ui/application.h"

namespace app {

QuitTimerClass::QuitTimerClass(QObject* parent)
    : fw::Timer(parent, QStringLiteral("QuitTimer"))
{
    setPeriod(100);
}

void QuitTimerClass::action()
{
    // Set before quit(), so the window Close events it causes already see the flag.
    state().QuitRequested = true;
    fw::Application::quit();
}

ShellState& state()
{
    static ShellState s;
    return s;
}

void resetState()
{
    ShellState& s = state();
    // Assigning a fresh state only clears the QPointers, so the timers are deleted first.
    delete s.QuitTimer.data();
    delete s.AutoLockTimer.data();
    s = ShellState();
}

QuitTimerClass& quitTimer()
{
    ShellState& s = state();
    if (!s.QuitTimer)
        s.QuitTimer = new QuitTimerClass(QCoreApplication::instance());
    return *s.QuitTimer;
}

void armQuitTimer()
{
    quitTimer().setMode(fw::Timer::Single);
}

} // namespace app
