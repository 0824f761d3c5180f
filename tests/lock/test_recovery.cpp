// Recovery by answering the questions: the right answers in any letter case
// open the data (and the editor then sets a new password), wrong ones or
// the wrong order do not, and with no questions the button is hidden and
// does nothing.
#include "lock_test.h"

#include "app/ui/app_state.h"
#include "lock/lock_state.h"
#include "lock/ui/master_password_dialog.h"
#include "lock/ui/master_recovery_entry_dialog.h"
#include "lock/ui/master_recovery_user_dialog.h"
#include "mainwindow/ui/main_window.h"
#include "support/ui/fakes_ui.h"

using namespace locktest;

namespace {

const QString kPassword = QStringLiteral("Forgotten-Pw");

// Types the answers one by one with "Next >>"; the status line after the
// last one.
QString answer(lock::MasterRecoveryUserDialog& r, const QStringList& answers)
{
    for (const QString& a : answers) {
        r.AnswerField().setText(a);
        r.NextButton().push();
    }
    return r.StatusText().text();
}

class Recovery : public LockTest {
protected:
    void SetUp() override
    {
        LockTest::SetUp();
        writeDataFile(kPassword, { "First pet?", "Home town?" }, { "Rex", "Oslo" });
        startWith(prefsFile());
    }

    // Locks at start-up; in the unlock window the recovery button is
    // pressed and the recovery window is driven by `script`.
    void recoverWith(std::function<void(lock::MasterRecoveryUserDialog&)> script)
    {
        testenv::fakeModalHook().on<lock::MasterPasswordDialog>([](lock::MasterPasswordDialog& w) {
            w.MasterPasswordRecoveryButton_Action(w.MasterPasswordRecoveryButton());
        });
        testenv::fakeModalHook().on<lock::MasterRecoveryUserDialog>(std::move(script));
        main().displayMasterPasswordDialog();
    }
};

} // namespace

TEST_F(Recovery, RightAnswersInAnyCaseOpenTheDataAndTheEditorSetsANewPassword)
{
    EXPECT_FALSE(lock::masterPasswordDialogInstance().MasterPasswordRecoveryButton().isHidden());
    QString status;
    recoverWith([&](lock::MasterRecoveryUserDialog& r) {
        EXPECT_EQ(r.QuestionText().text(), QStringLiteral("First pet?"));
        EXPECT_FALSE(r.PreviousButton().isEnabled());
        status = answer(r, { "REX", "oslo" });
    });
    EXPECT_EQ(status, QStringLiteral("Loading services..."));
    EXPECT_TRUE(lock::state().SessionUnlocked);
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(store::state().MasterPassword, kPassword);
    EXPECT_EQ(store::serviceCount(), 1);
    EXPECT_EQ(calls.resyncs, 1);
    lock::MasterRecoveryUserDialog& r = lock::masterRecoveryUserDialogInstance();
    EXPECT_FALSE(r.isVisible());
    EXPECT_TRUE(r.NextButton().isEnabled());
    EXPECT_TRUE(r.AnswerField().text().isEmpty()) << "nothing typed stays behind the hidden window";

    // The user now chooses a new password in the editor; it holds from
    // the next start on.
    testenv::fakeModalHook().on<lock::MasterRecoveryEntryDialog>([](lock::MasterRecoveryEntryDialog& e) {
        e.MasterPasswordField().setText(QStringLiteral("New-Pw"));
        e.SaveButton().push();
    });
    main().MasterPasswordButton_Action(main().MasterPasswordButton());
    testenv::destroyAllWindows();
    LockTest::SetUp();
    startWith(prefsFile());
    testenv::fakeModalHook().on<lock::MasterPasswordDialog>([](lock::MasterPasswordDialog& w) {
        w.MasterPasswordField().setText(QStringLiteral("New-Pw"));
        w.EnterButton().push();
    });
    main().displayMasterPasswordDialog();
    EXPECT_TRUE(lock::state().SessionUnlocked);
    EXPECT_EQ(store::state().MasterQuestionArray, (store::TextArray { "First pet?", "Home town?" }));
}

TEST_F(Recovery, WrongAnswersOrTheWrongOrderOpenNothing)
{
    struct Case {
        QStringList answers;
        QString status;
    };
    // clang-format off
    const QList<Case> cases = {
        {{"Rex", "Bergen"}, QStringLiteral("An answer is incorrect...")},
        {{"Oslo", "Rex"}, QStringLiteral("An answer is incorrect...")},
        {{"Rex "}, QString()}, // only the first question answered so far
    };
    // clang-format on
    for (const Case& c : cases) {
        QString status;
        QString shownQuestion;
        recoverWith([&](lock::MasterRecoveryUserDialog& r) {
            status = answer(r, c.answers);
            shownQuestion = r.QuestionText().text();
            r.QuitButton().push();
        });
        SCOPED_TRACE(c.answers.join(QLatin1Char(',')).toStdString());
        EXPECT_EQ(status, c.status);
        EXPECT_FALSE(lock::state().SessionUnlocked);
        EXPECT_TRUE(store::state().MasterPassword.isEmpty());
        EXPECT_EQ(store::serviceCount(), 0);
        EXPECT_EQ(app::quitTimer().mode(), fw::Timer::Single) << "giving up quits the program";
        app::quitTimer().setMode(fw::Timer::Off);
    }
}

TEST_F(Recovery, GoingBackKeepsTheAnswersAndAFixedAnswerOpensTheData)
{
    recoverWith([&](lock::MasterRecoveryUserDialog& r) {
        EXPECT_EQ(answer(r, { "Rex", "Bergen" }), QStringLiteral("An answer is incorrect..."));
        EXPECT_EQ(r.QuestionText().text(), QStringLiteral("Home town?"));
        r.PreviousButton().push();
        EXPECT_EQ(r.AnswerField().text(), QStringLiteral("Rex"));
        EXPECT_FALSE(r.PreviousButton().isEnabled());
        r.NextButton().push();
        EXPECT_EQ(r.AnswerField().text(), QStringLiteral("Bergen"));
        r.AnswerField().setText(QString());
        r.NextButton().push();
        EXPECT_EQ(r.StatusText().text(), QStringLiteral("Please enter an answer..."));
        answer(r, { "OSLO" });
    });
    EXPECT_TRUE(lock::state().SessionUnlocked);
}

TEST_F(Recovery, WithoutQuestionsTheButtonIsHiddenAndDoesNothing)
{
    testenv::destroyAllWindows();
    LockTest::SetUp();
    writeDataFile(kPassword, {}, {});
    startWith(prefsFile());
    // Even where a lock left it shown, it is hidden again at the lock.
    lock::masterPasswordDialogInstance().MasterPasswordRecoveryButton().setVisible(true);
    bool hiddenWhileLocked = false;
    testenv::fakeModalHook().on<lock::MasterPasswordDialog>([&](lock::MasterPasswordDialog& w) {
        hiddenWhileLocked = w.MasterPasswordRecoveryButton().isHidden();
        w.MasterPasswordField().setText(QStringLiteral("typed"));
        w.MasterPasswordRecoveryButton_Action(w.MasterPasswordRecoveryButton());
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.MasterPasswordField().text(), QStringLiteral("typed"));
        w.QuitButton().push();
    });
    main().displayMasterPasswordDialog();
    EXPECT_TRUE(hiddenWhileLocked);
    EXPECT_EQ(testenv::fakeModalHook().started, QStringList { QStringLiteral("MasterPasswordDialog") });
}

TEST_F(Recovery, AnswersAreMaskedUntilRevealed)
{
    recoverWith([&](lock::MasterRecoveryUserDialog& r) {
        EXPECT_TRUE(r.AnswerField().isPassword());
        r.ShowAnswerCheckBox().setValue(true);
        EXPECT_FALSE(r.AnswerField().isPassword());
        r.AnswerField().setText(QStringLiteral("Rex"));
        r.QuitButton().push();
    });
    lock::MasterRecoveryUserDialog& r = lock::masterRecoveryUserDialogInstance();
    EXPECT_TRUE(r.AnswerField().isPassword()) << "masked again once hidden";
    EXPECT_FALSE(r.ShowAnswerCheckBox().value());
    EXPECT_TRUE(r.AnswerField().text().isEmpty());
}

TEST_F(Recovery, AWindowMadeAfterTheStartUpHasTheProgramsTitle)
{
    app::state().ApplicationTitle = QStringLiteral("Quendrel Test ");
    lock::masterRecoveryUserDialogInstance().close();
    EXPECT_EQ(lock::masterRecoveryUserDialogInstance().title(), QStringLiteral("Quendrel Test "));
}
