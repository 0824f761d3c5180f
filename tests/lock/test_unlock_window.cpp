// The unlock window itself: how it is built, its keys, its timers and the
// slide to its stored place, and a failing check that still gives the
// controls back.
#include "lock_test.h"

#include <stdexcept>

#include "app/ui/app_state.h"
#include "lock/lock_state.h"
#include "lock/password_check.h"
#include "lock/ui/master_password_dialog.h"
#include "lock/ui/master_recovery_user_dialog.h"
#include "mainwindow/ui/main_window.h"
#include "store/links.h"
#include "support/ui/fakes_ui.h"

using namespace locktest;

namespace {

lock::MasterPasswordDialog& w()
{
    return lock::masterPasswordDialogInstance();
}

class UnlockWindow : public LockTest {};

} // namespace

TEST(PasswordCheck, ExactBytesOnly)
{
    struct Case {
        QString typed;
        QString stored;
        bool match;
    };
    // clang-format off
    const QList<Case> cases = {
        {"Secret", "Secret", true},
        {"secret", "Secret", false},
        {"SECRET", "Secret", false},
        {"Secre", "Secret", false},
        {"Secret ", "Secret", false},
        {"", "", true},
        {"", "x", false},
        {QString::fromUtf8("Stra\xc3\x9f" "e"), QString::fromUtf8("STRASSE"), false},
        {QString::fromUtf8("\xc3\xa9t\xc3\xa9"), QString::fromUtf8("\xc3\xa9t\xc3\xa9"), true},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(lock::masterPasswordMatches(c.typed, c.stored), c.match) << c.typed.toStdString();
}

TEST_F(UnlockWindow, BuiltFixedWithAMaskedLimitedFieldAndOnlyDefault)
{
    EXPECT_EQ(w().width(), 262);
    EXPECT_EQ(w().height(), 114);
    EXPECT_EQ(w().minimumSize(), w().maximumSize());
    EXPECT_TRUE(w().MasterPasswordField().isPassword());
    EXPECT_EQ(w().MasterPasswordField().limitText(), 60);
    EXPECT_EQ(w().UserAccountPopupMenu().listCount(), 1);
    EXPECT_EQ(w().UserAccountPopupMenu().text(), QStringLiteral("Default"));
    EXPECT_TRUE(w().ServiceLoadProgressBar().isHidden());
    EXPECT_FALSE(w().isUserAccountPopopMenu);
    EXPECT_EQ(w().defaultButton(), &w().EnterButton());
    EXPECT_EQ(w().FocusTimer().mode(), fw::Timer::Off);
    EXPECT_EQ(w().RemoveStatusMsgTimer().period(), 4000);
    EXPECT_EQ(w().MasterPasswordDialogMoveTimer().period(), 250);
}

TEST_F(UnlockWindow, ReturnInTheFieldChecksOnceAndIsTaken)
{
    store::state().MasterPassword = QStringLiteral("pw");
    w().MasterPasswordField().setText(QStringLiteral("wrong"));
    EXPECT_TRUE(w().MasterPasswordField_KeyDown(w().MasterPasswordField(), QString(QChar(13))));
    EXPECT_EQ(w().StatusText().text(), QStringLiteral("Status: Password incorrect"));
    EXPECT_TRUE(w().MasterPasswordField().text().isEmpty());
    EXPECT_EQ(w().FocusTimer().mode(), fw::Timer::Single);
    EXPECT_EQ(w().RemoveStatusMsgTimer().mode(), fw::Timer::Single);
    EXPECT_FALSE(w().MasterPasswordField_KeyDown(w().MasterPasswordField(), QString(QChar(9))));
    EXPECT_FALSE(w().MasterPasswordField_KeyDown(w().MasterPasswordField(), QStringLiteral("a")));

    // The status goes after 4 s; the account pop-up stays off without
    // desktop sync.
    testenv::fakeTime().advance(4000);
    EXPECT_TRUE(w().StatusText().text().isEmpty());
    store::state().AutoSyncToDesktop = false;
    w().EnterButton().push();
    EXPECT_FALSE(w().UserAccountPopupMenu().isEnabled());
    EXPECT_TRUE(w().EnterButton().isEnabled());
}

TEST_F(UnlockWindow, SlidesInFourStepsToItsPlace)
{
    w().setLeft(100);
    w().setTop(100);
    store::UnlockWindowSlide slide;
    slide.startLeft = 100;
    slide.startTop = 100;
    slide.targetLeft = 180;
    slide.targetTop = 60;
    slide.stepLeft = 20;
    slide.stepTop = -10;
    store::links().unlockWindow->startSlide(slide);
    QList<QPoint> seen;
    for (int i = 0; i < 5; ++i) {
        testenv::fakeTime().advance(250);
        seen.append(QPoint(w().left(), w().top()));
    }
    EXPECT_EQ(seen, (QList<QPoint> { { 100, 100 }, { 120, 90 }, { 140, 80 }, { 160, 70 }, { 180, 60 } }));
    EXPECT_EQ(w().MasterPasswordDialogMoveTimer().mode(), fw::Timer::Off);
    EXPECT_FALSE(lock::state().MasterPasswordDialogMoved) << "the program's own moves are not the user's";
}

TEST_F(UnlockWindow, AFailureInsideTheCheckIsReportedAndTheControlsComeBack)
{
    struct FailingServer : RecordingServer {
        using RecordingServer::RecordingServer;
        bool doQNSCommand(int32_t, const QString&, bool) override { throw std::runtime_error("no network"); }
    };
    lock::links().server = std::make_shared<FailingServer>(calls);
    store::state().MasterPassword = QStringLiteral("pw");
    store::state().AutoSyncToDesktop = true;
    w().MasterPasswordField().setText(QStringLiteral("pw"));
    w().EnterButton().push();
    ASSERT_FALSE(testenv::fakeMessageBox().shown.empty());
    EXPECT_EQ(testenv::fakeMessageBox().shown.back().text, QStringLiteral("MasterPasswordDialog.doEnterAction"));
    EXPECT_TRUE(testenv::fakeExceptionPolicy().records.empty()) << "nothing escaped to the event loop";
    EXPECT_TRUE(w().EnterButton().isEnabled());
    EXPECT_TRUE(w().QuitButton().isEnabled());
    EXPECT_TRUE(w().MasterPasswordField().isEnabled());
    EXPECT_TRUE(w().MasterPasswordRecoveryButton().isEnabled());
    EXPECT_TRUE(w().UserAccountPopupMenu().isEnabled());
}

TEST_F(UnlockWindow, QuitMenuMarksTheQuitAndLetsTheFrameworkGoOn)
{
    EXPECT_TRUE(w().hasMenuHandler(QStringLiteral("FileQuit")));
    EXPECT_FALSE(w().FileQuit_Action());
    EXPECT_TRUE(app::state().QuitRequested);
}
