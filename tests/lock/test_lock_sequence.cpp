// The lock sequence: when it saves on the way in, and which window it gives
// back on the way out.
#include "lock_test.h"

#include "app/ui/monitor_dialog.h"
#include "lock/lock_state.h"
#include "lock/ui/master_password_dialog.h"
#include "lock/ui/master_recovery_entry_dialog.h"
#include "mainwindow/ui/main_window.h"
#include "support/ui/fakes_ui.h"

using namespace locktest;

namespace {

const QString kPassword = QStringLiteral("Seq-Pw");

class LockSequence : public LockTest {
protected:
    void SetUp() override
    {
        LockTest::SetUp();
        writeDataFile(kPassword, {}, {});
        startWith(prefsFile());
        testenv::fakeModalHook().on<lock::MasterPasswordDialog>([](lock::MasterPasswordDialog& w) {
            w.MasterPasswordField().setText(kPassword);
            w.EnterButton().push();
        });
        main().displayMasterPasswordDialog();
        ASSERT_TRUE(lock::state().SessionUnlocked);
    }
};

} // namespace

TEST_F(LockSequence, SavesOnTheWayInOnlyWhenTheWindowStateAndTheDataChanged)
{
    struct Case {
        bool windowStateChanged;
        bool dataChanged;
        bool written;
    };
    for (const Case& c : { Case { false, true, false }, Case { true, false, false }, Case { true, true, true } }) {
        SCOPED_TRACE(QString("%1 %2").arg(c.windowStateChanged).arg(c.dataChanged).toStdString());
        const QByteArray before = prefsFile().readAll();
        store::state().Services.at(0).ServiceName = store::state().Services.at(0).ServiceName + QStringLiteral("+");
        store::state().WindowStateChanged = c.windowStateChanged;
        store::state().ServiceDataChanged = c.dataChanged;
        main().LockButton_Action(main().LockButton());
        EXPECT_EQ(prefsFile().readAll() != before, c.written);
        EXPECT_FALSE(store::state().WindowStateChanged);
        ASSERT_TRUE(lock::state().SessionUnlocked);
    }
}

TEST_F(LockSequence, GivesBackTheFloaterWhenItWasTheWindowInUse)
{
    main().hide();
    floater->show();
    store::state().MainWindowExpanded = false;
    bool bothHiddenWhileLocked = false;
    testenv::fakeModalHook().on<lock::MasterPasswordDialog>([&](lock::MasterPasswordDialog& w) {
        bothHiddenWhileLocked = !main().isVisible() && !floater->visible;
        w.MasterPasswordField().setText(kPassword);
        w.EnterButton().push();
    });
    main().LockButton_Action(main().LockButton());
    EXPECT_TRUE(bothHiddenWhileLocked);
    EXPECT_TRUE(floater->visible);
    EXPECT_FALSE(main().isVisible());
}

TEST_F(LockSequence, TheMasterPasswordButtonNeverLocks)
{
    testenv::fakeModalHook().on<lock::MasterRecoveryEntryDialog>([](fw::Window& e) {
        EXPECT_TRUE(lock::state().SessionUnlocked);
        e.hide();
    });
    main().MasterPasswordButton_Action(main().MasterPasswordButton());
    EXPECT_TRUE(main().isVisible());
    EXPECT_TRUE(lock::state().SessionUnlocked);
    EXPECT_EQ(testenv::fakeModalHook().started.count(QStringLiteral("MasterPasswordDialog")), 1);
}

// Locked, no window but the unlock window shows: the others the lock hid
// come back with the window in use after the unlock.
TEST_F(LockSequence, HidesEveryOtherWindowWhileLockedAndShowsThemAgain)
{
    app::MonitorDialog& monitor = app::monitorDialogInstance();
    monitor.show();
    QStringList shownWhileLocked;
    testenv::fakeModalHook().on<lock::MasterPasswordDialog>([&](lock::MasterPasswordDialog& w) {
        for (fw::Window* other : fw::WindowRegistry::windows())
            if (other != &w && other->isVisible())
                shownWhileLocked.append(other->className());
        w.MasterPasswordField().setText(kPassword);
        w.EnterButton().push();
    });
    main().LockButton_Action(main().LockButton());
    EXPECT_TRUE(shownWhileLocked.isEmpty()) << shownWhileLocked.join(u' ').toStdString();
    EXPECT_TRUE(monitor.isVisible());
    EXPECT_TRUE(main().isVisible());
}
