/*
 * Provides the scripted fakes for tests with windows, adding a modal hook and a count of loop
 * exits to the clock, boxes and choosers. One static set holds them; each reset builds new objects
 * and hands them to the platform, and a listener does so at the start of each test. When a modal
 * loop starts, the hook finds the test's script for that window and runs it. A request without a
 * script or answer fails the test but still gets a result, so that the program does not wait for a
 * user.
 */
#include "support/fakes_ui.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "framework/ui/application.h"
#include "framework/platform.h"
#include "support/test_environment.h"

namespace testenv {

namespace {

struct UiFakes {
    std::shared_ptr<testenv::FakeTime> time;
    std::shared_ptr<FakeMessageBox> messageBox;
    std::shared_ptr<FakeModalHook> modalHook;
    std::shared_ptr<FakeFileChooser> fileChooser;
    std::shared_ptr<FakePopupChooser> popupChooser;
    std::shared_ptr<FakeExceptionPolicy> exceptionPolicy;
    int loopExits = 0;
};

// The pointers stay null until resetUiFakes() has run once, so the accessors must not be used
// before it.
UiFakes& fakes()
{
    static UiFakes f;
    return f;
}

class ResetBeforeEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { resetUiFakes(); }
};

// Looks through submenus in order and stops at the first match. Items that open a submenu and "-"
// separators cannot be chosen, even if their text equals the answer's.
bool holds(const std::vector<fw::MenuSpec::Item>& items, const FakePopupChooser::Answer& a,
           fw::ChosenMenuItem* out)
{
    for (const auto& item : items) {
        if (!item.children.empty()) {
            if (holds(item.children, a, out))
                return true;
            continue;
        }
        if (item.text == QLatin1String("-"))
            continue;
        const bool match = a.tag.isEmpty() ? item.text == a.text : item.tag == a.tag;
        if (match) {
            *out = fw::ChosenMenuItem{item.text, item.tag};
            return true;
        }
    }
    return false;
}

} // namespace

int FakeMessageBox::show(const fw::MessageBoxRequest& request)
{
    shown.push_back(request);
    // A box with a single button or none returns 0 and leaves the queue alone, so answers need
    // scripting only for real choices.
    if (request.buttons.size() <= 1)
        return 0;
    if (answers.empty()) {
        ADD_FAILURE() << "A message box with choices came and no answer was scripted: "
                      << request.text.toStdString();
        return 0;
    }
    const int button = answers.front();
    answers.pop_front();
    return button;
}

QStringList FakeMessageBox::texts() const
{
    QStringList list;
    for (const auto& r : shown)
        list.append(r.text);
    return list;
}

void FakeModalHook::modalLoopStarted(fw::Window& window)
{
    started.append(window.className());
    std::function<void(fw::Window&)> script;
    // A title match goes before a class match, so one window can have its own script among others
    // of its class. The class is the exact dynamic type; a script stored under a base class is not
    // found. The script is copied, so it may change the maps while it runs.
    if (auto it = byTitle.constFind(window.title()); it != byTitle.constEnd())
        script = it.value();
    else if (auto c = byClass.find(std::type_index(typeid(window))); c != byClass.end())
        script = c->second;
    if (!script) {
        ADD_FAILURE() << "No script for the modal window " << window.className().toStdString()
                      << " \"" << window.title().toStdString() << "\"";
        // Hidden so that a window without a script does not stay up after the failure is recorded.
        window.hide();
        return;
    }
    // The script may delete the window, so from here on it is reached only through the guard.
    QPointer<fw::Window> guard(&window);
    script(window);
    if (guard && guard->isVisible()) {
        // The script may leave the window to a timer or a socket; it must
        // not stay up for good.
        QTimer::singleShot(watchdogMs, guard.data(), [guard] {
            // This timer runs on real time, so advancing the fake clock does not set it off. With
            // the window as its context, the call is dropped if the window is destroyed first.
            if (guard && guard->isVisible()) {
                ADD_FAILURE() << "The modal window " << guard->className().toStdString()
                              << " was still shown long after its script ran";
                guard->hide();
            }
        });
    }
}

std::optional<QString> FakeFileChooser::choose(const fw::FileChooserRequest& request)
{
    requests.push_back(request);
    if (answers.empty()) {
        ADD_FAILURE() << "A file dialog came and no answer was scripted: " << request.title.toStdString();
        return std::nullopt;
    }
    auto answer = answers.front();
    answers.pop_front();
    // A queued nullopt comes back as it is and stands for a cancelled dialog, with no failure.
    return answer;
}

std::optional<fw::ChosenMenuItem> FakePopupChooser::choose(const fw::MenuSpec& menu, QPoint globalPos)
{
    menus.push_back(menu);
    positions.push_back(globalPos);
    if (answers.empty()) {
        ADD_FAILURE() << "A contextual menu came and no choice was scripted";
        return std::nullopt;
    }
    auto answer = answers.front();
    answers.pop_front();
    if (!answer)
        return std::nullopt;
    fw::ChosenMenuItem chosen;
    if (!holds(menu.items, *answer, &chosen)) {
        ADD_FAILURE() << "The scripted menu item is not in the menu: "
                      << (answer->tag.isEmpty() ? answer->text : answer->tag).toStdString();
        return std::nullopt;
    }
    return chosen;
}

void FakeExceptionPolicy::unhandled(const QString& handler, const QString& typeName, const QString& what)
{
    // Recorded even when allowed is set, so a test that expects an exception can check its details
    // afterwards.
    records.push_back(Record{handler, typeName, what});
    if (!allowed)
        ADD_FAILURE() << fw::unhandledExceptionText(handler, typeName).toStdString() << " ("
                      << what.toStdString() << ")";
}

testenv::FakeTime& fakeTime() { return *fakes().time; }
FakeMessageBox& fakeMessageBox() { return *fakes().messageBox; }
FakeModalHook& fakeModalHook() { return *fakes().modalHook; }
FakeFileChooser& fakeFileChooser() { return *fakes().fileChooser; }
FakePopupChooser& fakePopupChooser() { return *fakes().popupChooser; }
FakeExceptionPolicy& fakeExceptionPolicy() { return *fakes().exceptionPolicy; }

int loopExitCount()
{
    return fakes().loopExits;
}

void resetUiFakes()
{
    UiFakes& f = fakes();
    f.time = std::make_shared<testenv::FakeTime>();
    f.messageBox = std::make_shared<FakeMessageBox>();
    f.modalHook = std::make_shared<FakeModalHook>();
    f.fileChooser = std::make_shared<FakeFileChooser>();
    f.popupChooser = std::make_shared<FakePopupChooser>();
    f.exceptionPolicy = std::make_shared<FakeExceptionPolicy>();
    f.loopExits = 0;

    fw::Platform& p = fw::platform();
    // Clock and timers must be the same object, or countdowns would not follow the time the test
    // advances.
    p.clock = f.time;
    p.timers = f.time;
    p.messageBox = f.messageBox;
    p.modalHook = f.modalHook;
    p.fileChooser = f.fileChooser;
    p.popupChooser = f.popupChooser;
    p.exceptionPolicy = f.exceptionPolicy;

    fw::Application::resetQuittingForTesting();
    // Counts loop exits through fakes() at each call, so the handler captures nothing. The count
    // starts again from 0 with each reset.
    fw::Application::setLoopExitForTesting([](int) { ++fakes().loopExits; });
}

void destroyAllWindows()
{
    for (fw::Window* w : fw::WindowRegistry::windows())
        delete w;
}

void drainEvents(int maxRounds)
{
    // Several rounds are run because handling one event may post others. The deferred deletes need
    // their own call, as processEvents() leaves them waiting outside a running event loop.
    for (int i = 0; i < maxRounds; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void installUiFakes(bool /*x11*/)
{
    // Otherwise closing a test's last window would make Qt ask the application to quit.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    resetUiFakes();
    // A repeated call resets the fakes again but adds no second listener.
    static bool listening = false;
    if (!listening) {
        listening = true;
        ::testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
    }
}

} // namespace testenv
