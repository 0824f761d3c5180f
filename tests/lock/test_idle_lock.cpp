// The one-second housekeeping tick: the idle lock runs the unlock modally
// from inside the tick while the tick keeps running, and the quit watch.
#include "lock_test.h"

#include <QPointer>

#include <functional>

#include "app/ui/app_state.h"
#include "app/ui/quit_guard.h"
#include "app/ui/utilities.h"
#include "framework/platform.h"
#include "framework/ui/input/clipboard.h"
#include "info/ui/message_windows.h"
#include "lock/lock_state.h"
#include "lock/ui/main_window_link.h"
#include "lock/ui/master_password_dialog.h"
#include "lock/ui/master_recovery_entry_dialog.h"
#include "mainwindow/ui/main_window.h"
#include "support/file_size_limit.h"
#include "support/ui/fakes_ui.h"

using namespace locktest;

namespace {

const QString kPassword = QStringLiteral("Idle-Pw");

class IdleLock : public LockTest {
protected:
    // The program unlocked and running: the tick on, start-up finished, the
    // main window shown, the idle countdown armed now.
    void startUnlocked(double autoLockMs)
    {
        writeDataFile(kPassword, {}, {});
        startWith(prefsFile());
        store::state().AutoLockTime = autoLockMs;
        testenv::fakeModalHook().on<lock::MasterPasswordDialog>([](lock::MasterPasswordDialog& w) {
            w.MasterPasswordField().setText(kPassword);
            w.EnterButton().push();
        });
        main().displayMasterPasswordDialog();
        ASSERT_TRUE(lock::state().SessionUnlocked);
        main().SecondTimer().setMode(fw::Timer::Multiple);
        store::state().StartupComplete = true;
        testenv::fakeModalHook().started.clear();
    }
};

} // namespace

TEST_F(IdleLock, LocksAfterTheIdleTimeAndTheTickRunsOnInsideTheUnlock)
{
    startUnlocked(60000);
    const double deadline = app::state().AutoLockDeadline;
    ASSERT_GT(deadline, 0);

    // Nothing at 60 s: the lock falls due only strictly after the deadline.
    testenv::fakeTime().advance(60000);
    EXPECT_TRUE(testenv::fakeModalHook().started.isEmpty());
    EXPECT_TRUE(main().isVisible());

    int ticksInside = 0;
    QStringList attempts;
    testenv::fakeModalHook().on<lock::MasterPasswordDialog>([&](lock::MasterPasswordDialog& w) {
        EXPECT_FALSE(main().isVisible());
        EXPECT_FALSE(lock::state().SessionUnlocked);
        // The tick goes on while the unlock window waits: the countdown to
        // the quarter minute runs down and switches the scheduler's timer on.
        jobs->setSecondsToQuarterReset(3);
        lock::state().NewsFetchAge = 1;
        testenv::fakeTime().advance(5000);
        ticksInside = lock::state().NewsFetchAge - 1;
        EXPECT_EQ(jobs->secondsToQuarterReset(), 0);
        EXPECT_EQ(main().QuarterMinuteTimer().mode(), fw::Timer::Multiple);
        // The unlock window counts as a visible window: no quit.
        EXPECT_EQ(main().InvisibleWindowsCount, 8);
        EXPECT_EQ(app::quitTimer().mode(), fw::Timer::Off);
        // No second lock from the later ticks.
        EXPECT_EQ(testenv::fakeModalHook().started.size(), 1);

        w.MasterPasswordField().setText(QStringLiteral("idle-pw"));
        w.EnterButton().push();
        attempts.append(w.isVisible() ? QStringLiteral("refused") : QStringLiteral("in"));
        w.MasterPasswordField().setText(kPassword);
        w.EnterButton().push();
        attempts.append(w.isVisible() ? QStringLiteral("refused") : QStringLiteral("in"));
    });
    testenv::fakeTime().advance(1000);

    EXPECT_EQ(testenv::fakeModalHook().started, QStringList { QStringLiteral("MasterPasswordDialog") });
    EXPECT_GE(ticksInside, 5);
    EXPECT_EQ(attempts, (QStringList { "refused", "in" }));
    EXPECT_TRUE(lock::state().SessionUnlocked);
    EXPECT_TRUE(main().isVisible());
    EXPECT_GT(app::state().AutoLockDeadline, deadline) << "the countdown starts again after the unlock";
    EXPECT_FALSE(app::state().AutoLockSuspended);

    // The tick survived the lock: with no window shown the program quits
    // on the eighth tick.
    main().hide();
    testenv::fakeTime().advance(7000);
    EXPECT_EQ(app::quitTimer().mode(), fw::Timer::Off);
    testenv::fakeTime().advance(1000);
    EXPECT_EQ(app::quitTimer().mode(), fw::Timer::Single);
}

TEST_F(IdleLock, NeverLocksWithoutAnIdleTimeOrWhileSuspended)
{
    startUnlocked(0);
    testenv::fakeTime().advance(3600 * 1000);
    EXPECT_TRUE(testenv::fakeModalHook().started.isEmpty());

    store::state().AutoLockTime = 20000;
    app::resetAutoLockTimer();
    app::state().AutoLockSuspended = true; // a modal window of the program is up
    testenv::fakeTime().advance(60000);
    EXPECT_TRUE(testenv::fakeModalHook().started.isEmpty());
    EXPECT_TRUE(lock::state().SessionUnlocked);
}

TEST_F(IdleLock, ActivationRestartsTheCountdownAndReleasesTheScheduler)
{
    startUnlocked(20000);
    lock::detail::setModalDialogOpen(true);
    testenv::fakeTime().advance(15000);
    main().Event_Activate();
    EXPECT_TRUE(main().ForeMost);
    EXPECT_FALSE(lock::detail::modalDialogOpen());
    testenv::fakeTime().advance(15000);
    EXPECT_TRUE(testenv::fakeModalHook().started.isEmpty()) << "30 s idle, but only 15 s since the activation";
    main().Event_Deactivate();
    EXPECT_FALSE(main().ForeMost);
}

TEST_F(IdleLock, QuitWatchCountsOnlyAfterStartUpAndResetsOnAVisibleWindow)
{
    startUnlocked(0);
    main().hide();
    store::state().StartupComplete = false;
    testenv::fakeTime().advance(20000);
    EXPECT_EQ(main().InvisibleWindowsCount, 8);

    store::state().StartupComplete = true;
    testenv::fakeTime().advance(5000);
    EXPECT_EQ(main().InvisibleWindowsCount, 3);
    // The hidden master-password editor counts once it is shown.
    lock::masterRecoveryEntryDialogInstance().show();
    testenv::fakeTime().advance(1000);
    EXPECT_EQ(main().InvisibleWindowsCount, 8);
    lock::masterRecoveryEntryDialogInstance().hide();
    testenv::fakeTime().advance(7000);
    EXPECT_EQ(app::quitTimer().mode(), fw::Timer::Off);
    testenv::fakeTime().advance(1000);
    EXPECT_EQ(app::quitTimer().mode(), fw::Timer::Single);
}

// The auto-lock timer's action locks as the idle lock does: the recovery
// button follows the questions, the program's own clipboard text goes,
// and the unlock runs modally; held off, it does nothing at all. As the
// start-up makes it, switched off, it never fires.
TEST_F(IdleLock, AutoLockTimerActionLocksUnlessHeldOff)
{
    startUnlocked(0);
    info::AutoLockTimerClass timer;
    EXPECT_EQ(timer.period(), 60000);
    timer.setMode(fw::Timer::Off);
    testenv::fakeTime().advance(3600 * 1000);
    EXPECT_TRUE(testenv::fakeModalHook().started.isEmpty());

    fw::Clipboard& clipboard = *fw::platform().clipboard;
    auto copyAsTheProgram = [&](const QString& text) {
        clipboard.setText(text);
        main().LastClipboardCopy = text;
    };

    // Held off: the clipboard, the button and the unlocked state stay.
    copyAsTheProgram(QStringLiteral("secret-1"));
    lock::masterPasswordDialogInstance().MasterPasswordRecoveryButton().setVisible(false);
    store::state().MasterQuestionArray = { QStringLiteral("First pet?") };
    app::state().AutoLockSuspended = true;
    timer.fireNow();
    EXPECT_TRUE(testenv::fakeModalHook().started.isEmpty());
    EXPECT_EQ(clipboard.text(), "secret-1");
    EXPECT_FALSE(lock::masterPasswordDialogInstance().MasterPasswordRecoveryButton().isVisibleTo(
        &lock::masterPasswordDialogInstance()));
    EXPECT_TRUE(lock::state().SessionUnlocked);

    struct Case {
        fw::Array<QString> questions;
        bool recoveryShown;
    };
    for (const Case& c : { Case { { QStringLiteral("First pet?") }, true }, Case { {}, false } }) {
        store::state().MasterQuestionArray = c.questions;
        copyAsTheProgram(QStringLiteral("secret-2"));
        app::state().AutoLockSuspended = false;
        bool sawLocked = false;
        testenv::fakeModalHook().on<lock::MasterPasswordDialog>([&](lock::MasterPasswordDialog& w) {
            sawLocked = !lock::state().SessionUnlocked && !main().isVisible();
            EXPECT_EQ(w.MasterPasswordRecoveryButton().isVisibleTo(&w), c.recoveryShown);
            EXPECT_TRUE(clipboard.text().isEmpty());
            w.MasterPasswordField().setText(kPassword);
            w.EnterButton().push();
        });
        timer.fireNow();
        EXPECT_TRUE(sawLocked);
        EXPECT_TRUE(lock::state().SessionUnlocked);
        EXPECT_EQ(timer.mode(), fw::Timer::Off);
    }

    // Text the user copied elsewhere stays on the clipboard.
    main().LastClipboardCopy = QStringLiteral("secret-3");
    clipboard.setText(QStringLiteral("the user's own text"));
    testenv::fakeModalHook().on<lock::MasterPasswordDialog>([&](lock::MasterPasswordDialog& w) {
        w.MasterPasswordField().setText(kPassword);
        w.EnterButton().push();
    });
    timer.fireNow();
    EXPECT_EQ(clipboard.text(), "the user's own text");
}

// Whatever waits for the user's answer, a message box, a question, a file
// chooser or a modal window that does not hold the idle lock off itself,
// holds it off while it is open, and the quit watch with it, also where no
// window of the program shows beside it: a lock from inside would leave it
// under the unlock window, and the quit watch would start a quit the user
// never chose. Once it is answered, the lock falls due, and runs once.
TEST_F(IdleLock, WaitsForEveryOpenQuestionAndModalWindowThenLocksOnce)
{
    startUnlocked(20000);
    using During = std::function<void()>;
    struct Case {
        const char* name;
        // Opens it, as the program does; `during` runs while it is open.
        std::function<void(const During&)> open;
    };
    const QPointer<fw::Window> modal = fw::create<fw::Window>();
    modal->setTitle(QStringLiteral("Report"));
    const Case cases[] = {
        { "message box",
          [](const During& during) {
              testenv::fakeMessageBox().whileOpen = [during](const fw::MessageBoxRequest&) { during(); };
              fw::beepAndShow(QStringLiteral("The news could not be fetched."));
          } },
        { "the quit question",
          [](const During& during) {
              // The quit's save fails: the user is asked, and goes back.
              store::state().ServiceDataChanged = true;
              testenv::FileSizeLimit limit(64);
              testenv::fakeMessageBox().answer(0);
              testenv::fakeMessageBox().whileOpen = [during](const fw::MessageBoxRequest&) { during(); };
              EXPECT_TRUE(app::keepRunningForUnsavedData());
          } },
        { "file chooser",
          [](const During& during) {
              testenv::fakeFileChooser().cancel();
              testenv::fakeFileChooser().whileOpen = [during](const fw::FileChooserRequest&) { during(); };
              fw::chooseFile(fw::FileChooserRequest {});
          } },
        { "modal window",
          [&modal](const During& during) {
              testenv::fakeModalHook().onTitle(QStringLiteral("Report"), [during](fw::Window& w) {
                  during();
                  w.hide();
              });
              ASSERT_TRUE(modal);
              fw::showModal(*modal);
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main().hide();
        app::resetAutoLockTimer();
        testenv::fakeModalHook().started.clear();
        bool lockedWhileOpen = true;
        bool quitWhileOpen = true;
        c.open([&] {
            testenv::fakeTime().advance(30000);
            lockedWhileOpen = testenv::fakeModalHook().started.contains(QStringLiteral("MasterPasswordDialog"));
            quitWhileOpen = app::quitTimer().mode() != fw::Timer::Off || app::state().QuitRequested;
        });
        EXPECT_FALSE(lockedWhileOpen);
        EXPECT_FALSE(quitWhileOpen);
        // Back at the main window (without a window the quit watch would end
        // the program): the lock comes within the idle time, which the main
        // window's activation as the other closes may start again.
        main().show();
        EXPECT_TRUE(testenv::fakeTime().advanceUntil(
            [] { return testenv::fakeModalHook().started.contains(QStringLiteral("MasterPasswordDialog")); }, 22000,
            1000));
        EXPECT_EQ(testenv::fakeModalHook().started.count(QStringLiteral("MasterPasswordDialog")), 1);
        EXPECT_TRUE(lock::state().SessionUnlocked);
        EXPECT_EQ(app::quitTimer().mode(), fw::Timer::Off);
        EXPECT_FALSE(app::state().QuitRequested);
        EXPECT_EQ(testenv::loopExitCount(), 0);
    }
}
