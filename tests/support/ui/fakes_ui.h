#pragma once

// The fake window-side seams of the tests, installed afresh before every
// test: the modal hook and the application's loop exit. The fakes of the
// seams without windows (clock, message box, choosers, exception policy)
// are in support/fakes_core.h, which this header includes.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "framework/ui/modal.h"
#include "framework/ui/window.h"
#include "support/fakes_core.h"

namespace testenv {

// Runs a script when a modal loop starts, chosen by the window's title, else
// by its class. Without a script the test fails and the window is hidden,
// so a test never blocks. A window still shown 10 s after its script ran is
// hidden and the test fails.
class FakeModalHook : public fw::ModalHook {
public:
    void modalLoopStarted(fw::Window& window) override;

    template <class W>
    void on(std::function<void(W&)> script)
    {
        byClass[std::type_index(typeid(W))] = [script](fw::Window& w) { script(static_cast<W&>(w)); };
    }
    void onTitle(const QString& title, std::function<void(fw::Window&)> script)
    {
        byTitle.insert(title, std::move(script));
    }

    // Class names of the windows whose modal loops started, in order.
    QStringList started;
    QHash<QString, std::function<void(fw::Window&)>> byTitle;
    std::unordered_map<std::type_index, std::function<void(fw::Window&)>> byClass;
    int watchdogMs = 10000;
};

// The fakes of the running test.
FakeModalHook& fakeModalHook();

// Installs a fresh set (done before every test).
void resetUiFakes();

// How often the application's quit ended the event loop in this test (the
// fakes replace QCoreApplication::exit, which would end every later loop of
// the test program).
int loopExitCount();

// Deletes every live window at once, without Close events.
void destroyAllWindows();

} // namespace testenv
