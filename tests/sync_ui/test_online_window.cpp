// The online-sync window itself: how it is made, the store's settings in
// its controls, its idle and synchronising states with Close and Stop, the
// daily-sync press flags, the key filters and the two unmask buttons.
#include <QApplication>
#include <QTemporaryDir>

#include "online_window_test.h"

#include "store/links.h"
#include "store/store_state.h"
#include "support/fakes_core.h"

namespace {

using synctest::OnlineWindowTest;

// The first call makes the window and later calls return the same one, so the settings can be put
// into it before it is ever shown.
TEST_F(OnlineWindowTest, TheAccessorMakesOneHiddenWindowInItsStartState)
{
    onlinesync::OnlineSyncDialog& w = window();
    EXPECT_EQ(&onlinesync::onlineSyncDialogInstance(), &w);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.title(), QStringLiteral("Online Synchronization"));
    EXPECT_EQ(w.width(), 458);
    EXPECT_EQ(w.height(), 578);
    EXPECT_FALSE(w.hasCloseBox());
    EXPECT_EQ(w.defaultButton(), &w.MyCloseButton());

    // The periods are set while the timers are off; starting one is then just a change of its
    // mode.
    struct TimerCase {
        fw::Timer* timer;
        int period;
    };
    for (const TimerCase& c :
         { TimerCase { &w.SocketTimeoutTimer(), 20000 }, TimerCase { &w.DisplayPasswordTimer(), 15000 },
           TimerCase { &w.DisplayEncryptPasswordTimer(), 60000 } }) {
        EXPECT_EQ(c.timer->mode(), fw::Timer::Off);
        EXPECT_EQ(c.timer->period(), c.period);
    }
    EXPECT_TRUE(w.SyncProgressWheel().isHidden());
    EXPECT_EQ(w.StatusText().text(), QStringLiteral("Status:"));
    // The menu holds the rows of syncTimeRows, so index 17 is the last one, 3:00am.
    EXPECT_EQ(w.SyncTimePopupMenu().listCount(), 18);
    EXPECT_EQ(w.SyncTimePopupMenu().text(), QStringLiteral("7:00am"));
    EXPECT_EQ(w.SyncTimePopupMenu().list(17), QStringLiteral("3:00am"));
    EXPECT_FALSE(w.SyncEveryDayCheckBox().value());
    EXPECT_EQ(w.MyCloseButton().caption(), QStringLiteral("Close"));
    EXPECT_EQ(w.HTTPOperation, QString());
    EXPECT_FALSE(w.StopButtonPressed);

    // 40 is also the upper limit of the login checks. The PIN's 60 leaves room for the longest PIN
    // in the pad's form: eight numbers of 5 digits and seven separators of 2 characters make 54.
    EXPECT_EQ(w.UsernameField().limitText(), 40);
    EXPECT_EQ(w.PasswordField().limitText(), 40);
    EXPECT_EQ(w.EncryptPasswordField().limitText(), 60);
    EXPECT_FALSE(w.UsernameField().isPassword());
    EXPECT_TRUE(w.PasswordField().isPassword());
    EXPECT_TRUE(w.EncryptPasswordField().isPassword());
    // Read-only stops typing but not setText, which is how a PIN from the settings gets in.
    EXPECT_TRUE(w.EncryptPasswordField().isReadOnly());
    for (const fw::TextField* f : { &w.UsernameField(), &w.PasswordField(), &w.EncryptPasswordField() })
        EXPECT_TRUE(f->text().isEmpty());
    // The pad sits in its box at the window places of its layout.
    EXPECT_EQ(w.PINPadButtonBack().mapTo(&w, QPoint(0, 0)) - w.PINPadButton1().mapTo(&w, QPoint(0, 0)), QPoint(58, 84));
    EXPECT_EQ(w.PINPadButton9().parentWidget(), &w.GroupBox1());
}

TEST_F(OnlineWindowTest, TheStoresSettingsWaitInTheHiddenWindowAndSurviveClose)
{
    // The store sees the window only through this interface, linked in SetUp, so these calls take
    // the same way as a settings load.
    store::OnlineSyncControls& controls = *store::links().onlineSync;
    controls.setUsernameField(QStringLiteral("annsmith"));
    controls.setPasswordField(QStringLiteral("secret1"));
    controls.setEncryptPasswordField(QStringLiteral("1,2,3,4,5,6,7,8"));
    controls.setSyncEveryDayCheckBox(true);
    // The case differs from the row's text on purpose: the match ignores it and the menu keeps its
    // own spelling.
    controls.selectSyncTime(QStringLiteral("1:00PM"));
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(window().SyncTimePopupMenu().text(), QStringLiteral("1:00pm"));
    window().StatusText().setText(QStringLiteral("Status: Login successfully verified."));

    // The window is already hidden here. Close must leave the controls filled, because the same
    // window object serves the next time.
    window().MyCloseButton().push();
    EXPECT_EQ(window().UsernameField().text(), QStringLiteral("annsmith"));
    EXPECT_EQ(window().EncryptPasswordField().text(), QStringLiteral("1,2,3,4,5,6,7,8"));
    EXPECT_EQ(window().StatusText().text(), QStringLiteral("Status: Login successfully verified."));
    EXPECT_TRUE(window().SyncEveryDayCheckBox().value());

    // No time, or one that is not in the list, leaves the first row.
    for (const char* time : { "", "4:00am" }) {
        // Moves to row 2 first, so that row 0 afterwards is the work of the second call and not a
        // leftover from the start.
        controls.selectSyncTime(QStringLiteral("9:00am"));
        controls.selectSyncTime(QString::fromLatin1(time));
        EXPECT_EQ(window().SyncTimePopupMenu().listIndex(), 0) << time;
    }
}

TEST_F(OnlineWindowTest, SynchronisingDisablesTheInputsButNotPrintingOrUnmaskingAndIdleGivesThemBack)
{
    onlinesync::OnlineSyncDialog& w = window();
    // These controls can change the account, the PIN or the schedule, or start another request, so
    // they are locked while a sync runs.
    const std::initializer_list<QWidget*> inputs {
        &w.UsernameField(),         &w.PasswordField(),        &w.CreateAccountButton(), &w.VerifyLoginButton(),
        &w.ClearOnlineFileButton(), &w.SyncEveryDayCheckBox(), &w.SyncTimePopupMenu(),   &w.SyncNowButton(),
        &w.EncryptPasswordField(),  &w.GeneratePINButton(),    &w.ClearPINButton(),      &w.PINPadButton0(),
        &w.PINPadButton5(),         &w.PINPadButton9(),        &w.PINPadButtonComma(),   &w.PINPadButtonBack()
    };
    // Close is in this group because it serves as Stop during a sync.
    const std::initializer_list<QWidget*> alwaysOn { &w.PrintDetailsButton(), &w.DisplayPasswordButton(),
                                                     &w.DisplayEncryptPasswordButton(), &w.MyCloseButton() };
    w.enableControls(false);
    for (QWidget* c : inputs)
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    for (QWidget* c : alwaysOn)
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_FALSE(w.SyncProgressWheel().isHidden());
    EXPECT_EQ(w.MyCloseButton().caption(), QStringLiteral("Stop"));

    // The same button acts by state: while synchronising it asks for a stop instead of closing. It
    // disables itself, so a stop can't be asked for twice.
    w.MyCloseButton().push();
    EXPECT_FALSE(w.MyCloseButton().isEnabled());
    EXPECT_TRUE(w.StopButtonPressed);
    EXPECT_EQ(w.StatusText().text(), QStringLiteral("Status: Stopping online synchronization..."));

    w.enableControls(true);
    for (QWidget* c : inputs)
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    // Stop left the button disabled, so going idle has to enable it again as well as change its
    // caption; otherwise the window couldn't be closed.
    EXPECT_TRUE(w.MyCloseButton().isEnabled());
    EXPECT_EQ(w.MyCloseButton().caption(), QStringLiteral("Close"));
    EXPECT_TRUE(w.SyncProgressWheel().isHidden());
    EXPECT_TRUE(w.StopButtonPressed); // until the next start
}

// Stop gives the sync 20 s to end; a sync that ends in that time leaves no
// time-out behind, one that does not is ended by it.
TEST_F(OnlineWindowTest, StopsTimeOutEndsOnlyASyncThatHasNotEnded)
{
    // Both rounds use the same window, so the first must leave it idle with its timer off for the
    // second to start properly.
    for (bool syncEnds : { true, false }) {
        SCOPED_TRACE(syncEnds ? "the sync ends" : "no answer");
        window().enableControls(false);
        window().MyCloseButton().push();
        EXPECT_EQ(window().SocketTimeoutTimer().mode(), fw::Timer::Single);
        // Half of the 20000 ms period. The second half, further down, reaches the limit exactly.
        testenv::fakeTime().advance(10000);
        if (syncEnds) {
            window().StatusText().setText(QStringLiteral("Status: User stopped synchronization."));
            // Ending the sync turns the timer off. Left on, it would fire in the second half and
            // overwrite the line about the user's stop.
            window().endOnlineSync();
            EXPECT_EQ(window().SocketTimeoutTimer().mode(), fw::Timer::Off);
        }
        // In the first round this must change nothing; in the second the time-out writes its line
        // and puts the window back to idle by itself.
        testenv::fakeTime().advance(10000);
        EXPECT_EQ(window().StatusText().text(), syncEnds ? QStringLiteral("Status: User stopped synchronization.")
                                                         : QStringLiteral("Status: Timeout on Internet request."));
        EXPECT_EQ(window().MyCloseButton().caption(), QStringLiteral("Close"));
        EXPECT_TRUE(window().SyncNowButton().isEnabled());
    }
}

// The fields would all fail the checks before a sync: a name of 3 characters, no password, a PIN
// of two numbers. Close stores them unchecked, so half-finished entries are kept.
TEST_F(OnlineWindowTest, CloseStoresTheFieldsAsTheyStandSavesTheDataFileAndHides)
{
    // The data file is really written, so it goes into a directory that is removed when the test
    // ends.
    QTemporaryDir dir;
    store::StoreState& s = store::state();
    s.PrefsFile = fw::FolderItem(dir.filePath(QStringLiteral("Prefs.txt")));
    s.MasterPassword = QStringLiteral("master1");
    s.ServiceDataChanged = true;
    window().show();
    fillAccount(QStringLiteral("ann"), QString(), QStringLiteral("1,2"));
    window().SyncEveryDayCheckBox().setValue(true);
    window().SyncTimePopupMenu().setListIndex(17);

    window().MyCloseButton().push();
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(s.OnlineSyncUsername, QStringLiteral("ann"));
    EXPECT_EQ(s.OnlineSyncPassword, QString());
    EXPECT_EQ(s.OnlineEncryptSyncPassword, QStringLiteral("1,2"));
    EXPECT_TRUE(s.OnlineSyncEveryDay);
    // The time is stored as the row's text, not its index.
    EXPECT_EQ(s.OnlineSyncTime, QStringLiteral("3:00am"));
    EXPECT_TRUE(s.PrefsFile.exists());
    // Existing isn't enough, since an empty file exists too; a fresh QFileInfo reads the size from
    // disk.
    EXPECT_GT(QFileInfo(s.PrefsFile.absolutePath()).size(), 0);
}

// Only a change that follows a press on the control, after start-up,
// resets the daily-sync stamp.
TEST_F(OnlineWindowTest, TheDailySyncStampIsResetOnlyByTheUsersOwnChanges)
{
    onlinesync::OnlineSyncDialog& w = window();
    store::StoreState& s = store::state();
    // Any value but 0 would do: a reset writes 0, so 5 means untouched.
    s.LastOnlineSyncTimeStamp = 5;
    // Setting a value from code sends no mouse press, so the handler is called directly. It sets
    // the press flag that the change handler looks at.
    w.SyncEveryDayCheckBox_MouseDown(w.SyncEveryDayCheckBox(), 1, 1);
    w.SyncEveryDayCheckBox().setValue(true);
    w.SyncTimePopupMenu_MouseDown(w.SyncTimePopupMenu(), 1, 1);
    w.SyncTimePopupMenu().setListIndex(3);
    EXPECT_EQ(s.LastOnlineSyncTimeStamp, 5); // before start-up completes
    // Unticks the box again so that the next setValue(true) is a real change.
    w.SyncEveryDayCheckBox().setValue(false);

    s.StartupComplete = true;
    // A settings load, without a press.
    w.isSyncEveryDayCheckbox = false;
    // The presses before start-up may have left both flags set. They are cleared by hand, so the
    // changes below count as made by the program.
    w.isSyncTimePopupMenu = false;
    w.SyncEveryDayCheckBox().setValue(true);
    w.SyncTimePopupMenu().setListIndex(4);
    EXPECT_EQ(s.LastOnlineSyncTimeStamp, 5);

    // Unticking keeps the press flag, so the next tick (by anyone) resets.
    w.SyncEveryDayCheckBox_MouseDown(w.SyncEveryDayCheckBox(), 1, 1);
    // Taking the daily sync off has no need of a new stamp, so nothing is reset and the flag isn't
    // used up.
    w.SyncEveryDayCheckBox().setValue(false);
    EXPECT_EQ(s.LastOnlineSyncTimeStamp, 5);
    EXPECT_TRUE(w.isSyncEveryDayCheckbox);
    w.SyncEveryDayCheckBox().setValue(true);
    // A reset uses up the press: the stamp goes to 0 and the flag is cleared, so one press allows
    // one reset.
    EXPECT_EQ(s.LastOnlineSyncTimeStamp, 0);
    EXPECT_FALSE(w.isSyncEveryDayCheckbox);

    s.LastOnlineSyncTimeStamp = 5;
    w.SyncTimePopupMenu_MouseDown(w.SyncTimePopupMenu(), 1, 1);
    // Row 6 differs from row 4 chosen above, so the menu really changes.
    w.SyncTimePopupMenu().setListIndex(6);
    EXPECT_EQ(s.LastOnlineSyncTimeStamp, 0);
    EXPECT_FALSE(w.isSyncTimePopupMenu);
    EXPECT_FALSE(s.OnlineSyncEveryDay); // taken only on Close
}

TEST_F(OnlineWindowTest, TheFieldsTakeOnlyLettersDigitsAndEditingKeysAndTabMovesTheFocus)
{
    onlinesync::OnlineSyncDialog& w = window();
    w.show();
    // A widget has the focus only in the active window; without this the hasFocus checks below
    // would fail.
    QApplication::setActiveWindow(&w);
    w.UsernameField().setFocus();
    // Return and Enter go on to the default button (Close).
    for (const char* key : { "a", "Q", "7", "\x08", "\x7f", "\x1c", "\x1d", "\r", "\x03" }) {
        // A handler that returns false lets the key go on to the field or the default button; true
        // swallows it. Return and 0x03 must therefore give false although the key filter itself
        // refuses them.
        EXPECT_FALSE(w.UsernameField().keyDown.raise(QString::fromLatin1(key))) << int(key[0]);
        EXPECT_FALSE(w.PasswordField().keyDown.raise(QString::fromLatin1(key))) << int(key[0]);
    }
    for (const char* key : { " ", "-", "%", ".", "\x1b", "\x1e", "\x1f" })
        EXPECT_TRUE(w.UsernameField().keyDown.raise(QString::fromLatin1(key))) << int(key[0]);

    struct TabCase {
        fw::TextField* from;
        fw::TextField* to;
    };
    // Tab goes back and forth between name and password and leads from the PIN field to the name,
    // so the PIN field is never a target.
    for (const TabCase& c :
         { TabCase { &w.UsernameField(), &w.PasswordField() }, TabCase { &w.PasswordField(), &w.UsernameField() },
           TabCase { &w.EncryptPasswordField(), &w.UsernameField() } }) {
        c.from->setFocus();
        // True, because the handler has moved the focus itself and the key mustn't be handled a
        // second time.
        EXPECT_TRUE(c.from->keyDown.raise(QStringLiteral("\t")));
        EXPECT_TRUE(c.to->hasFocus()) << c.from->objectName().toStdString();
    }
    w.hide();
}

// One button both shows and masks: a press while the text is masked shows it and starts the timer,
// a press while it is shown masks it and stops the timer.
TEST_F(OnlineWindowTest, EachUnmaskButtonShowsItsFieldForItsPeriodOrUntilPressedAgain)
{
    onlinesync::OnlineSyncDialog& w = window();
    struct Case {
        app::CanvasButtonClass* button;
        fw::TextField* field;
        fw::Timer* timer;
        int period;
    };
    for (const Case& c : { Case { &w.DisplayPasswordButton(), &w.PasswordField(), &w.DisplayPasswordTimer(), 15000 },
                           Case { &w.DisplayEncryptPasswordButton(), &w.EncryptPasswordField(),
                                  &w.DisplayEncryptPasswordTimer(), 60000 } }) {
        SCOPED_TRACE(c.period);
        // Raises the button's action directly, as a click would, without needing a visible window.
        c.button->action.raise();
        EXPECT_FALSE(c.field->isPassword());
        EXPECT_EQ(c.timer->mode(), fw::Timer::Single);
        c.button->action.raise();
        EXPECT_TRUE(c.field->isPassword());
        EXPECT_EQ(c.timer->mode(), fw::Timer::Off);

        c.button->action.raise();
        w.hide(); // a hidden window masks all the same
        // Up to the last millisecond the text stays readable: 14999 of 15000 for the password,
        // 59999 of 60000 for the PIN.
        testenv::fakeTime().advance(c.period - 1);
        EXPECT_FALSE(c.field->isPassword());
        testenv::fakeTime().advance(1);
        EXPECT_TRUE(c.field->isPassword());
        // After the timer has masked the field the next press must show it again, which proves
        // that the time-out left the button in its masked state.
        c.button->action.raise();
        EXPECT_EQ(c.timer->mode(), fw::Timer::Single);
        // Masks the field and stops the timer, so the first round's timer can't fire while the
        // second round moves the clock.
        c.button->action.raise();
    }
}

} // namespace
