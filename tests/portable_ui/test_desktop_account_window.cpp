// The portable edition's first-start question: the desktop account, its
// master password and the auto-sync choice.
#include "portable_ui_test.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "app/ui/app_state.h"
#include "prefs/ui/desktop_account_dialog.h"
#include "store/store_state.h"
#include "support/fake_time.h"
#include "support/fakes_core.h"
#include "support/ui/fakes_ui.h"
#include "themes/ui/button_style.h"
#include "transfer/transfer_state.h"

using namespace portableuitest;
using prefs::CopyPrefsDialog;

namespace {

class DesktopAccountWindow : public PortableUiTest {
protected:
    CopyPrefsDialog& w() { return prefs::copyPrefsDialogInstance(); }
};

// One row: the two inputs of the window and whether Continue must accept them.
struct ContinueCase {
    const char* what;
    bool autoSync;
    const char* password;
    bool accepted;
};

void PrintTo(const ContinueCase& c, std::ostream* os)
{
    *os << c.what;
}

class ContinueTable : public DesktopAccountWindow, public ::testing::WithParamInterface<ContinueCase> {};

// Only auto-sync without a password is refused; the other three combinations pass. The last row
// has spaces around the password to show that it is handed over untrimmed, even when auto-sync is
// off.
const ContinueCase kContinueCases[] = {
    { "auto-sync on without a password is refused", true, "", false },
    { "auto-sync on with a password", true, "Secret 1", true },
    { "auto-sync off without a password", false, "", true },
    { "auto-sync off with a password keeps it as typed", false, " typed ", true },
};

// Follows one choice from the window to the returned value. The hook below runs inside
// askForDesktopAccount, so its checks see the open window and those after the call see what
// remains.
TEST_P(ContinueTable, HandsOverTheChoiceOrAsksForThePassword)
{
    const ContinueCase& c = GetParam();
    testenv::fakeModalHook().on<CopyPrefsDialog>([&](CopyPrefsDialog& d) {
        EXPECT_EQ(d.UserAccountPopupMenu().text(), "Default");
        EXPECT_EQ(d.left(), 80);
        EXPECT_EQ(d.top(), 100);
        EXPECT_TRUE(transfer::state().isModalDialogOpen);
        d.AutoSyncCheckBox().setValue(c.autoSync);
        d.PasswordField().setText(QString::fromUtf8(c.password));
        d.ContinueButton().push();
        // Continue closes the window only when it accepts. After a refusal the user is still in it
        // and can correct the input.
        EXPECT_EQ(d.isVisible(), !c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(messages(), QStringList { "Please uncheck the 'Auto-Sync To Desktop' checkbox, or enter the "
                                                "master password for the selected 'Sync To Username' account "
                                                "before pressing 'Continue'." });
            EXPECT_TRUE(transfer::state().isModalDialogOpen);
            // Stands for the user closing the window without Continue. It is needed after a
            // refusal, because the window is still open at this point and nothing else ends it.
            d.close();
        }
    });

    const prefs::DesktopAccountChoice choice = prefs::askForDesktopAccount();

    // Auto-lock is still suspended after the window has gone, while the modal flag falls back.
    // Both hold for an accepted and for an abandoned choice.
    EXPECT_TRUE(app::state().AutoLockSuspended);
    EXPECT_FALSE(transfer::state().isModalDialogOpen);
    if (c.accepted) {
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(choice.DesktopAccountName, "Default");
        EXPECT_EQ(choice.DesktopAccountPassword, QString::fromUtf8(c.password));
        // Handed over separately from the password, so a password typed with auto-sync off must
        // not switch auto-sync on.
        EXPECT_EQ(choice.AutoSyncToDesktopChoice, c.autoSync);
    } else {
        // Closed without Continue: the results keep their first values.
        EXPECT_EQ(choice.DesktopAccountName, "");
        EXPECT_EQ(choice.DesktopAccountPassword, "");
        EXPECT_FALSE(choice.AutoSyncToDesktopChoice);
    }
    // Nothing keeps the password once the start-up has it.
    EXPECT_TRUE(prefs::desktopAccountChoice().DesktopAccountPassword.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ContinueTable, ::testing::ValuesIn(kContinueCases));

// Shows the window directly instead of through the modal call, so the key can be sent from the
// test itself.
TEST_F(DesktopAccountWindow, ReturnInThePasswordFieldPressesContinue)
{
    w().show();
    w().PasswordField().setText("pw");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // sendEvent delivers the key before it returns, so the window's reaction can be checked on the
    // next line without an event loop.
    QCoreApplication::sendEvent(&w().PasswordField(), &press);

    EXPECT_FALSE(w().isVisible());
    // The password is still held here because askForDesktopAccount is not involved; the table test
    // above checks that it is gone after that call.
    EXPECT_EQ(prefs::desktopAccountChoice().DesktopAccountPassword, "pw");
    // The checkbox was not touched, so this also fixes that auto-sync is on when the window opens.
    EXPECT_TRUE(prefs::desktopAccountChoice().AutoSyncToDesktopChoice);
}

// The window reports the menu item as handled, which is how it swallows the command, and no
// request to quit may be left behind.
TEST_F(DesktopAccountWindow, QuitIsIgnoredWhileTheWindowIsInFront)
{
    EXPECT_TRUE(w().handleMenuItem(QStringLiteral("FileQuit")));
    EXPECT_FALSE(app::state().QuitRequested);
}

TEST_F(DesktopAccountWindow, UnmaskShowsThePasswordFor15Seconds)
{
    w().PasswordField().setText("pw");
    ASSERT_TRUE(w().PasswordField().isPassword());

    // Calls the button's handler directly, so the test depends on the timer and not on a mouse
    // press.
    w().UnmaskButton_Action(w().UnmaskButton());
    EXPECT_FALSE(w().PasswordField().isPassword());
    // Checks both sides of the limit: at 14.9 seconds the text is still readable, and with the
    // last 100 ms the 15 seconds are full and it is masked again. The clock is the fake one, so
    // the test does not wait.
    testenv::fakeTime().advance(14900);
    EXPECT_FALSE(w().PasswordField().isPassword());
    testenv::fakeTime().advance(100);
    EXPECT_TRUE(w().PasswordField().isPassword());
}

// The unmask button is in no style table: it takes the style's pictures as
// the window is built, so that a press can hit them.
TEST_F(DesktopAccountWindow, UnmaskButtonWearsTheCurrentStylesUnmaskPicture)
{
    // Draws the unmask picture for one style to compare against. It changes the current style in
    // the store as it does so, and the style stays changed.
    const auto pressedLook = [](const QString& style) {
        store::state().ButtonStyle = style;
        return themes::makeTransparentButtonPicture(themes::currentStylePicture(themes::StylePicture::Unmask), false)
            ->image();
    };
    const QImage aqua = pressedLook("Aqua");
    // Sketch has to be drawn last. It is then the current style when w() is first used below and
    // the window takes its pictures.
    const QImage sketch = pressedLook("Sketch");
    // If both styles looked the same, the final comparison would prove nothing about which one the
    // button took.
    ASSERT_NE(aqua, sketch);

    // The pictures are checked for presence first, because the comparison below goes through the
    // pointer.
    ASSERT_TRUE(w().UnmaskButton().ButtonUpPict());
    ASSERT_TRUE(w().UnmaskButton().ButtonDownPict());
    EXPECT_EQ(w().UnmaskButton().ButtonDownPict()->image(), sketch);
}

} // namespace
