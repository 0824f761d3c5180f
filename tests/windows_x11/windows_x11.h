#pragma once

// The program's windows under a real X server with Openbox: the start-up's
// filling and styling of the windows, a service to edit, and what the
// window manager and the X server decide (the focus, the close box, a
// minimise) driven with real input at a user's pace.

#include <gtest/gtest.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include "framework/ui/window.h"
#include "support/ui/fakes_ui.h"

namespace windowstest {

// Lets the program run for `ms`, as the time a user takes between two steps.
void pause(int ms);
// Waits until the window shows framed and has the focus.
bool shownAndActive(fw::Window& window);
// Waits until the window is hidden, closed or gone.
bool hidden(const QPointer<fw::Window>& window);

// Every control of a window as the user meets it: whether it shows and
// takes input, its text or caption, its rows, its pictures, and which
// control has the focus. Two showings that look alike compare equal.
QStringList controlsOf(fw::Window& window);

// The window's close box: Alt+F4, which Openbox binds to Close, or a click
// on the close button of its title bar.
enum class CloseBy { AltF4, TitleButton };
void closeBy(CloseBy how, fw::Window& window);

// How a test meets a window the program shows modally: `during` runs while
// it shows, after the program opened it with `opener`.
using During = std::function<void(fw::Window&)>;
template <class W>
std::function<void(const During&)> modally(std::function<void()> opener)
{
    return [opener](const During& during) {
        bool ran = false;
        testenv::fakeModalHook().on<W>([&](W& w) {
            ran = true;
            during(w);
        });
        opener();
        EXPECT_TRUE(ran) << "the window did not show";
    };
}

class WindowsX11 : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace windowstest
