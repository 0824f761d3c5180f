#pragma once

// The fake window-side seams of the tests, installed afresh before every
// test: the fake clock and timers, the message box, the modal hook, the file
// and pop-up choosers and the exception policy. Tests script them through
// the accessors below.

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

#include "framework/loop/dispatch.h"
#include "support/fake_time.h"
#include "framework/ui/file_chooser.h"
#include "framework/system/message_box.h"
#include "framework/ui/modal.h"
#include "framework/ui/popup_chooser.h"
#include "framework/ui/window.h"

namespace testenv {

// Records every box. A box with choices takes the next scripted answer and
// fails the test when none is scripted; a plain OK box passes (recorded)
// and consumes no answer.
class FakeMessageBox : public fw::MessageBoxSink {
public:
    void beep() override { ++beeps; }
    int show(const fw::MessageBoxRequest& request) override;

    // The next box with choices returns this button index.
    void answer(int button) { answers.push_back(button); }

    QStringList texts() const;
    int beeps = 0;
    std::vector<fw::MessageBoxRequest> shown;
    std::deque<int> answers;
};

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

// Returns scripted paths (or "cancelled"); fails the test when a dialog
// comes with nothing scripted.
class FakeFileChooser : public fw::FileChooser {
public:
    std::optional<QString> choose(const fw::FileChooserRequest& request) override;

    void answer(const QString& path) { answers.push_back(path); }
    void cancel() { answers.push_back(std::nullopt); }

    std::vector<fw::FileChooserRequest> requests;
    std::deque<std::optional<QString>> answers;
};

// Picks a scripted item (by tag, else by text, searching submenus) or
// nothing; fails the test when a menu comes with nothing scripted, or the
// scripted item is not in it.
class FakePopupChooser : public fw::PopupChooser {
public:
    std::optional<fw::ChosenMenuItem> choose(const fw::MenuSpec& menu, QPoint globalPos) override;

    void chooseTag(const QString& tag) { answers.push_back(Answer{tag, {}}); }
    void chooseText(const QString& text) { answers.push_back(Answer{{}, text}); }
    void cancel() { answers.push_back(std::nullopt); }

    struct Answer {
        QString tag;
        QString text;
    };
    std::vector<fw::MenuSpec> menus;
    std::vector<QPoint> positions;
    std::deque<std::optional<Answer>> answers;
};

// Records escaped exceptions; fails the test unless allowed.
class FakeExceptionPolicy : public fw::UnhandledExceptionPolicy {
public:
    void unhandled(const QString& handler, const QString& typeName, const QString& what) override;

    struct Record {
        QString handler;
        QString typeName;
        QString what;
    };
    std::vector<Record> records;
    bool allowed = false;
};

// The fakes of the running test.
testenv::FakeTime& fakeTime();
FakeMessageBox& fakeMessageBox();
FakeModalHook& fakeModalHook();
FakeFileChooser& fakeFileChooser();
FakePopupChooser& fakePopupChooser();
FakeExceptionPolicy& fakeExceptionPolicy();

// Installs a fresh set (done before every test).
void resetUiFakes();

// How often the application's quit ended the event loop in this test (the
// fakes replace QCoreApplication::exit, which would end every later loop of
// the test program).
int loopExitCount();

// Deletes every live window at once, without Close events.
void destroyAllWindows();

// Processes posted events (queued calls, deferred deletes) until none is
// left or `maxRounds` rounds ran.
void drainEvents(int maxRounds = 10);

} // namespace testenv
