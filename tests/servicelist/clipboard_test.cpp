// Copying a field of the chosen service: what reaches the clipboard (with
// the password-manager hint), the use it records, and clearing only the
// program's own text at a lock or quit.
#include "app/ui/app_state.h"
#include "framework/text/numbers.h"
#include "framework/time/clock.h"
#include "framework/ui/input/clipboard.h"
#include "list_fixture.h"
#include "lock/lock_state.h"
#include "lock/ui/master_password_dialog.h"
#include "mainwindow/ui/handover.h"
#include "mainwindow/ui/timed_paste.h"

using namespace listtest;

TEST(FirstUsernameField, KeepsTheFirstFieldOfAMarkedUserName)
{
    // clang-format off
    const std::pair<const char*, const char*> cases[] = {
        { "alice", "alice" },       { "alice # corp", "alice" }, { "alice# corp", "alice" },
        { "alice #", "alice" },     { "alice#", "alice#" },      { "al#ice", "al#ice" },
        { "  alice  ", "alice" },   { "a # b # c", "a" },        { "", "" },
    };
    // clang-format on
    for (const auto& [name, first] : cases)
        EXPECT_EQ(mainwindow::firstUsernameField(name), first) << name;
}

TEST_F(ListTest, CopyPutsTheFieldOnTheClipboardAsASecretAndRecordsTheUse)
{
    setServices(
        { { .ServiceName = "Mail", .ServicePassword = "pw1", .ServiceUseCount = 4, .ServiceUsername = "alice # corp" },
          { .ServiceName = "Clip",
            .ServiceNotes = "l1\tl2",
            .ServicePassword = "NoPassword",
            .ServiceUsername = "NoUsername" } });
    showCategory("All");
    chooseService("Mail");
    mainwindow::MainWindow& w = window();
    advance(5000);
    const QString stamp = fw::format(fw::now().totalSeconds(), u"#");

    w.usernameClipBButtonAction();
    EXPECT_EQ(clipboard().text(), "alice");
    EXPECT_TRUE(clipboard().sensitive());
    EXPECT_EQ(w.LastClipboardCopy, "alice");
    EXPECT_EQ(store::state().Services.at(0).ServiceUseCount, 5);
    EXPECT_EQ(store::state().Services.at(0).ServiceLastUseTime, stamp);

    w.passwordClipBButtonAction();
    EXPECT_EQ(clipboard().text(), "pw1");
    EXPECT_TRUE(clipboard().sensitive());
    EXPECT_EQ(store::state().Services.at(0).ServiceUseCount, 6);

    chooseService("Clip");
    w.textclipClipBButtonAction();
    EXPECT_EQ(clipboard().text(), "l1\rl2");
    EXPECT_TRUE(clipboard().sensitive());
    EXPECT_EQ(w.LastClipboardCopy, "l1\rl2");
}

TEST_F(ListTest, EmptyFieldLeavesTheClipboardButCountsTheUse)
{
    setServices({ { .ServiceName = "Mail", .ServicePassword = "" } });
    showCategory("All");
    clipboard().takeForeign("theirs");
    window().passwordClipBButtonAction();
    EXPECT_EQ(clipboard().text(), "theirs");
    EXPECT_EQ(window().LastClipboardCopy, "");
    EXPECT_EQ(store::state().Services.at(0).ServiceUseCount, 1);
    EXPECT_FALSE(store::state().Services.at(0).ServiceLastUseTime.isEmpty());
}

TEST_F(ListTest, NoChosenServiceCopiesNothing)
{
    setServices({});
    showCategory("All");
    window().passwordClipBButtonAction();
    EXPECT_TRUE(clipboard().history.isEmpty());
    EXPECT_TRUE(testenv::fakeMessageBox().shown.empty());
}

TEST_F(ListTest, LockAndQuitClearOnlyTheProgramsOwnText)
{
    setServices({ { .ServiceName = "Mail", .ServicePassword = "pw1" } });
    showCategory("All");
    mainwindow::MainWindow& w = window();

    // Ours still on the clipboard: emptied.
    w.passwordClipBButtonAction();
    mainwindow::endHandoversForLock();
    EXPECT_EQ(clipboard().text(), "");
    EXPECT_TRUE(clipboard().hasText());
    EXPECT_EQ(w.LastClipboardCopy, "");

    // Another program copied meanwhile: its text stays.
    w.passwordClipBButtonAction();
    clipboard().takeForeign("not yours");
    w.clearClipboard();
    EXPECT_EQ(clipboard().text(), "not yours");
    EXPECT_EQ(w.LastClipboardCopy, "");

    // The same letters in another case are not ours either.
    w.passwordClipBButtonAction();
    clipboard().takeForeign("PW1");
    w.clearClipboard();
    EXPECT_EQ(clipboard().text(), "PW1");

    // Two copies: only the second counts as ours.
    w.usernameClipBButtonAction();
    w.passwordClipBButtonAction();
    clipboard().takeForeign("user");
    w.clearClipboard();
    EXPECT_EQ(clipboard().text(), "user");
}

TEST_F(ListTest, UrlCopyRecordsNoUse)
{
    setServices({ { .ServiceName = "Mail", .ServiceUsername = "bob" } });
    showCategory("All");
    window().URLClipBButton();
    EXPECT_EQ(clipboard().text(), "bob");
    EXPECT_EQ(store::state().Services.at(0).ServiceUseCount, 0);
}

// Through the lock's own button and the main window's closing: a paste armed
// before the lock never types, and the password leaves the clipboard.
TEST_F(ListTest, LockButtonAndQuitTakeThePasswordOffTheClipboard)
{
    setServices({ { .ServiceName = "Mail", .ServicePassword = "pw1" } });
    showCategory("All");
    mainwindow::MainWindow& w = window();
    store::state().MasterPassword = QStringLiteral("master");

    w.passwordClipBButtonAction();
    w.PasswordClipBButton_Action(w.PasswordClipBButton()); // a timed paste, 3 s
    QString clipboardWhileLocked = QStringLiteral("unset");
    testenv::fakeModalHook().on<lock::MasterPasswordDialog>([&](lock::MasterPasswordDialog& d) {
        clipboardWhileLocked = clipboard().text();
        advance(10000); // the paste's time passes while locked
        d.hide();
    });
    w.LockButton_Action(w.LockButton());
    app::quitTimer().setMode(fw::Timer::Off);
    EXPECT_EQ(clipboardWhileLocked, "");
    EXPECT_TRUE(strokes().strokes.empty());

    w.passwordClipBButtonAction();
    app::state().QuitRequested = true;
    w.Event_Close();
    EXPECT_EQ(clipboard().text(), "");
    EXPECT_EQ(w.LastClipboardCopy, "");
    lock::resetState();
    app::resetState();
}
