// The window's account requests against the loopback maker's server:
// create, verify and clear, the checks before sending, replies of another
// status, and a server that never answers.
#include "online_window_test.h"

#include "support/fakes_core.h"
#include "support/online_sync_peer.h"

namespace {

// Adds a running server to the window fixture. GoogleTest builds a new fixture object for each
// test, so every test has its own peer.
class AccountRequestTest : public synctest::OnlineWindowTest {
protected:
    void SetUp() override
    {
        // The base has to run first, since it resets the window and links used here. A failed
        // ASSERT in SetUp keeps the test body from running against a server that isn't there.
        OnlineWindowTest::SetUp();
        ASSERT_TRUE(peer_.isRunning());
    }

    // Presses the button and waits for the reply to be read.
    static QString press(fw::PushButton& button)
    {
        // The time-out timer being off is the sign that the request is over. It runs on the fake
        // clock, so the real wait of up to 5 seconds can't fire it. If no reply comes, the text
        // returned is still the "..." line and the caller's comparison fails.
        button.push();
        testenv::waitUntil([] { return window().SocketTimeoutTimer().mode() == fw::Timer::Off; }, 5000);
        return window().StatusText().text();
    }

    testenv::OnlineSyncPeer peer_ { 30 };
};

// One continuous story: the account must exist before it can be verified, and a file must be
// online before the clear has something to remove.
TEST_F(AccountRequestTest, AnAccountIsCreatedVerifiedAndItsOnlineFileCleared)
{
    onlinesync::OnlineSyncDialog& w = window();
    // Blanks, "&" and "+" in a password from the settings reach the server
    // as they stand.
    fillAccount(QStringLiteral("annsmith"), QStringLiteral("se cret&+1"), QString());
    // Pushed without press() so that the state between sending and reply can be seen: the line,
    // the operation and the running timer are set before any event is handled.
    w.CreateAccountButton().push();
    EXPECT_EQ(w.StatusText().text(), QStringLiteral("Status: Creating account..."));
    EXPECT_EQ(w.HTTPOperation, QStringLiteral("CreateAccount"));
    EXPECT_EQ(w.SocketTimeoutTimer().mode(), fw::Timer::Single);
    testenv::waitUntil([&] { return w.SocketTimeoutTimer().mode() == fw::Timer::Off; }, 5000);
    EXPECT_EQ(w.StatusText().text(), QStringLiteral("Status: New account created."));
    EXPECT_EQ(press(w.CreateAccountButton()), QStringLiteral("Status: Username already exists."));
    EXPECT_EQ(press(w.VerifyLoginButton()), QStringLiteral("Status: Login successfully verified."));
    EXPECT_EQ(w.HTTPOperation, QStringLiteral("VerifyAccount"));
    // Sent to the peer directly, with the password form-encoded: blank as "+", "&" as %26, "+" as
    // %2B. It is accepted only if the window's own encoding gave the server the same password. It
    // also puts up the file that is cleared later.
    EXPECT_EQ(peer_.post(QStringLiteral("/putpwfile.php"),
                         QStringLiteral("myusername=annsmith&mypassword=se+cret%26%2B1&mydata=qndd")),
              "SyncUploadSuccessful");

    w.PasswordField().setText(QStringLiteral("secret2"));
    EXPECT_EQ(press(w.VerifyLoginButton()), QStringLiteral("Status: Username exists, Password failed."));
    // The clear is asked for first; a refusal sends nothing.
    testenv::fakeMessageBox().answer(0);
    w.ClearOnlineFileButton().push();
    EXPECT_EQ(w.StatusText().text(), QStringLiteral("Status: Username exists, Password failed."));
    EXPECT_EQ(w.SocketTimeoutTimer().mode(), fw::Timer::Off);
    testenv::fakeMessageBox().answer(1);
    // Agreed to, but the field still holds "secret2", so the server refuses and the file stays.
    EXPECT_EQ(press(w.ClearOnlineFileButton()), QStringLiteral("Status: Login failure - Username/Password incorrect."));

    w.PasswordField().setText(QStringLiteral("se cret&+1"));
    testenv::fakeMessageBox().answer(1);
    EXPECT_EQ(press(w.ClearOnlineFileButton()),
              QStringLiteral("Status: Online file successfully cleared. New 'Encryption PIN' will now be used for "
                             "subsequent online synchronizations."));
    // One question for each push of the clear button: one refused, two agreed to.
    EXPECT_EQ(testenv::fakeMessageBox().shown.size(), 3u);
    // Asks the server itself, so the clear is proved by the missing file and not just by the
    // status line.
    EXPECT_EQ(peer_.post(QStringLiteral("/getpwfile.php"),
                         QStringLiteral("myusername=annsmith&mypassword=se+cret%26%2B1")),
              "PWFileNotExists");

    w.UsernameField().setText(QStringLiteral("nobody1"));
    EXPECT_EQ(press(w.VerifyLoginButton()), QStringLiteral("Status: Username does not exist."));
}

TEST_F(AccountRequestTest, AShortUserNameOrPasswordSendsNothing)
{
    struct Case {
        const char* user;
        const char* password;
        const char* status;
    };
    for (const Case& c :
         { Case { "annsm", "pw", "Error: 'Login Username' must be between 6-40 characters in length." },
           Case { "annsmi", "secre", "Error: 'Login Password' must be between 6-40 characters in length." } }) {
        fillAccount(QString::fromLatin1(c.user), QString::fromLatin1(c.password), QString());
        // The three buttons share the same checks, and each stops before the timer starts.
        for (fw::PushButton* b :
             { &window().VerifyLoginButton(), &window().CreateAccountButton(), &window().ClearOnlineFileButton() }) {
            b->push();
            EXPECT_EQ(window().StatusText().text(), QString::fromLatin1(c.status));
            EXPECT_EQ(window().SocketTimeoutTimer().mode(), fw::Timer::Off);
        }
    }
    // The clear's question comes after the field checks, so no box was shown.
    EXPECT_TRUE(testenv::fakeMessageBox().shown.empty());
    EXPECT_EQ(window().HTTPOperation, QString());
}

TEST_F(AccountRequestTest, AnotherStatusKeepsTheFirstLineAndNoAnswerTimesOutAfter20Seconds)
{
    fillAccount(QStringLiteral("annsmith"), QStringLiteral("secret1"), QString());
    // Makes the peer answer this path with status 404. The reply ends the request, but its word
    // isn't read.
    ASSERT_TRUE(peer_.setSwitch(QStringLiteral("/verifyacc.php"), QStringLiteral("=status:404")));
    EXPECT_EQ(press(window().VerifyLoginButton()), QStringLiteral("Status: Verifying account..."));
    // The full period passes after the reply; a timer still running would replace the line with
    // the time-out text.
    testenv::fakeTime().advance(20000);
    EXPECT_EQ(window().StatusText().text(), QStringLiteral("Status: Verifying account..."));

    ASSERT_TRUE(peer_.setSwitch(QStringLiteral("/createacc.php"), QStringLiteral("AccountUpdated")));
    EXPECT_TRUE(
        press(window().CreateAccountButton()).startsWith(QStringLiteral("Status: Account Username/Password updated")));

    ASSERT_TRUE(peer_.setSwitch(QStringLiteral("/verifyacc.php"), QStringLiteral("=slow")));
    // Puts the window in its synchronising state, so the time-out can be seen to end it. push()
    // still acts on the button although it is disabled now.
    window().enableControls(false);
    window().VerifyLoginButton().push();
    testenv::waitUntil([] { return false; }, 300); // the request reaches the peer
    // One millisecond short of the 20000 ms limit nothing may happen; the next one ends the
    // request.
    testenv::fakeTime().advance(19999);
    EXPECT_EQ(window().StatusText().text(), QStringLiteral("Status: Verifying account..."));
    testenv::fakeTime().advance(1);
    EXPECT_EQ(window().StatusText().text(), QStringLiteral("Status: Timeout on Internet request."));
    // The time-out must also drop the open request and give the controls back, or the next sync
    // couldn't start.
    EXPECT_FALSE(window().SyncSocket().isBusy());
    EXPECT_TRUE(window().SyncNowButton().isEnabled());
}

} // namespace
