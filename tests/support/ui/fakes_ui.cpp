#include "support/ui/fakes_ui.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "framework/platform.h"
#include "framework/ui/application.h"
#include "support/ui/fake_window_links.h"
#include "support/ui/test_environment.h"

namespace testenv {

namespace {

struct UiFakes {
    std::shared_ptr<FakeModalHook> modalHook;
    int loopExits = 0;
};

UiFakes& fakes()
{
    static UiFakes f;
    return f;
}

class ResetBeforeEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { resetUiFakes(); }
};

} // namespace

void FakeModalHook::modalLoopStarted(fw::Window& window)
{
    started.append(window.className());
    std::function<void(fw::Window&)> script;
    if (auto it = byTitle.constFind(window.title()); it != byTitle.constEnd())
        script = it.value();
    else if (auto c = byClass.find(std::type_index(typeid(window))); c != byClass.end())
        script = c->second;
    if (!script) {
        ADD_FAILURE() << "No script for the modal window " << window.className().toStdString() << " \""
                      << window.title().toStdString() << "\"";
        window.hide();
        return;
    }
    QPointer<fw::Window> guard(&window);
    script(window);
    if (guard && guard->isVisible()) {
        // The script may leave the window to a timer or a socket; it must
        // not stay up for good.
        QTimer::singleShot(watchdogMs, guard.data(), [guard] {
            if (guard && guard->isVisible()) {
                ADD_FAILURE() << "The modal window " << guard->className().toStdString()
                              << " was still shown long after its script ran";
                guard->hide();
            }
        });
    }
}

FakeModalHook& fakeModalHook()
{
    return *fakes().modalHook;
}

int loopExitCount()
{
    return fakes().loopExits;
}

void resetUiFakes()
{
    UiFakes& f = fakes();
    f.modalHook = std::make_shared<FakeModalHook>();
    f.loopExits = 0;
    fw::platform().modalHook = f.modalHook;
    resetLinks();

    fw::Application::resetQuittingForTesting();
    fw::Application::setLoopExitForTesting([](int) { ++fakes().loopExits; });
}

void destroyAllWindows()
{
    for (fw::Window* w : fw::WindowRegistry::windows())
        delete w;
}

void installUiFakes(bool /*x11*/)
{
    QGuiApplication::setQuitOnLastWindowClosed(false);
    resetUiFakes();
    static bool listening = false;
    if (!listening) {
        listening = true;
        ::testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
    }
}

} // namespace testenv
