// A lock leaves no secret behind: the program's text leaves the clipboard
// and a timed paste still pending is abandoned and forgotten, by the lock
// button, the idle lock and the closing of the main window alike.
#include "lock_test.h"

#include "app/ui/app_state.h"
#include "app/ui/utilities.h"
#include "lock/lock_state.h"
#include "lock/ui/master_password_dialog.h"
#include "mainwindow/service_list_state.h"
#include "mainwindow/ui/main_window.h"
#include "support/ui/fakes_system.h"
#include "support/ui/fakes_ui.h"

using namespace locktest;

namespace {

const QString kPassword = QStringLiteral("Clip-Pw");

class LockHandovers : public LockTest {
protected:
    void SetUp() override
    {
        LockTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startUnlocked(kPassword));
    }

    // The program copied a password, and a timed paste of it is armed.
    void armHandovers()
    {
        testenv::fakeClipboard()->setText(QStringLiteral("p1"), true);
        main().LastClipboardCopy = QStringLiteral("p1");
        mainwindow::listState().TimedPasteText = QStringLiteral("me\tp1");
        mainwindow::listState().PacedArray = fw::Array<QString> { QStringLiteral("me") };
        main().PasteTimer().setMode(fw::Timer::Single);
        main().PacedPasteTimer().setMode(fw::Timer::Multiple);
    }

    void expectHandoversDropped()
    {
        EXPECT_TRUE(testenv::fakeClipboard()->text().isEmpty());
        EXPECT_EQ(main().PasteTimer().mode(), fw::Timer::Off);
        EXPECT_EQ(main().PacedPasteTimer().mode(), fw::Timer::Off);
        EXPECT_TRUE(mainwindow::listState().TimedPasteText.isEmpty());
        EXPECT_TRUE(mainwindow::listState().PacedArray.isEmpty());
    }
};

} // namespace

TEST_F(LockHandovers, LockButtonClearsTheClipboardAndCancelsThePaste)
{
    armHandovers();
    bool droppedBeforeUnlock = false;
    testenv::fakeModalHook().on<lock::MasterPasswordDialog>([&](lock::MasterPasswordDialog& w) {
        droppedBeforeUnlock =
            testenv::fakeClipboard()->text().isEmpty() && main().PasteTimer().mode() == fw::Timer::Off;
        w.MasterPasswordField().setText(kPassword);
        w.EnterButton().push();
    });
    main().LockButton_Action(main().LockButton());
    EXPECT_TRUE(droppedBeforeUnlock);
    expectHandoversDropped();
}

TEST_F(LockHandovers, ClipboardOfAnotherProgramIsLeftAlone)
{
    armHandovers();
    testenv::fakeClipboard()->takeForeign(QStringLiteral("theirs"));
    unlockWith(kPassword);
    main().LockButton_Action(main().LockButton());
    EXPECT_EQ(testenv::fakeClipboard()->text(), QStringLiteral("theirs"));
    EXPECT_EQ(main().PasteTimer().mode(), fw::Timer::Off);
}

TEST_F(LockHandovers, IdleLockDropsThemToo)
{
    store::state().AutoLockTime = 20000;
    app::resetAutoLockTimer();
    main().SecondTimer().setMode(fw::Timer::Multiple);
    armHandovers();
    // A paste armed for later than the lock; nothing of it may fire after.
    main().PacedPasteTimer().setMode(fw::Timer::Off);
    main().PasteTimer().setPeriod(30000);
    unlockWith(kPassword);
    testenv::fakeTime().advance(21000);
    EXPECT_EQ(testenv::fakeModalHook().started.count(QStringLiteral("MasterPasswordDialog")), 2);
    expectHandoversDropped();
}

TEST_F(LockHandovers, ClosingTheMainWindowDropsThemAndSavesOnce)
{
    armHandovers();
    store::state().ServiceDataChanged = true;
    store::state().Services.at(0).ServiceName = QStringLiteral("Renamed");
    main().Event_Close();
    expectHandoversDropped();
    EXPECT_EQ(app::quitTimer().mode(), fw::Timer::Single);
    const QByteArray saved = prefsFile().readAll();

    // A second close does nothing more.
    store::state().Services.at(0).ServiceName = QStringLiteral("Again");
    app::quitTimer().setMode(fw::Timer::Off);
    main().Event_Close();
    EXPECT_EQ(prefsFile().readAll(), saved);
    EXPECT_EQ(app::quitTimer().mode(), fw::Timer::Off);

    testenv::destroyAllWindows();
    LockTest::SetUp();
    startWith(prefsFile());
    unlockWith(kPassword);
    main().displayMasterPasswordDialog();
    EXPECT_EQ(store::state().Services.at(0).ServiceName, QStringLiteral("Renamed"));
}

TEST_F(LockHandovers, CloseDuringAQuitStartsNoSecondQuit)
{
    app::state().QuitRequested = true;
    EXPECT_FALSE(main().FileQuit_Action());
    main().Event_Close();
    EXPECT_EQ(app::quitTimer().mode(), fw::Timer::Off);
}
