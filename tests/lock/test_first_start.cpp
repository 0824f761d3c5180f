// The door of the program end to end: a first start sets the password and
// two questions in the editor, a new start opens the file with exactly that
// password (never a case variant, also not after a re-lock), and Cancel in
// the editor keeps nothing of what it cancelled.
#include "lock_test.h"

#include "app/ui/app_state.h"
#include "lock/lock_state.h"
#include "lock/ui/master_password_dialog.h"
#include "lock/ui/master_recovery_entry_dialog.h"
#include "mainwindow/ui/main_window.h"
#include "store/account_defaults.h"
#include "store/data_file.h"
#include "store/settings_dictionary.h"
#include "support/ui/fakes_ui.h"

using namespace locktest;

namespace {

const QString kPassword = QStringLiteral("Secret-Pw1");

// Types into the unlock window and presses Enter; whether the window let
// the user in (it hides itself then).
bool tryPassword(lock::MasterPasswordDialog& w, const QString& typed)
{
    w.MasterPasswordField().setText(typed);
    w.EnterButton().push();
    return !w.isVisible();
}

void addClue(lock::MasterRecoveryEntryDialog& e, const QString& q, const QString& a)
{
    e.QuestionField().setText(q);
    e.AnswerField().setText(a);
    e.AddButton().push();
}

class FirstStart : public LockTest {
protected:
    // The first start: no data file yet, so the defaults of "Default"; the
    // editor is scripted to set the password and two clues.
    void setUpThroughEditor()
    {
        store::setDefaultPreferences(QStringLiteral("Default"));
        store::state().DataFormatVersion = QStringLiteral("2.0");
        testenv::fakeModalHook().on<lock::MasterRecoveryEntryDialog>([](lock::MasterRecoveryEntryDialog& e) {
            e.MasterPasswordField().setText(kPassword);
            addClue(e, QStringLiteral("First pet?"), QStringLiteral("Rex"));
            addClue(e, QStringLiteral("Home town?"), QStringLiteral("Oslo"));
            e.SaveButton().push();
        });
        main().displayMasterPasswordDialog();
    }
};

} // namespace

TEST_F(FirstStart, EditorSetsThePasswordAndANewStartOpensWithItOnly)
{
    setUpThroughEditor();
    EXPECT_EQ(testenv::fakeModalHook().started, QStringList { QStringLiteral("MasterRecoveryEntryDialog") });
    EXPECT_TRUE(lock::state().SessionUnlocked);
    EXPECT_TRUE(main().isVisible());
    ASSERT_TRUE(prefsFile().exists());
    EXPECT_EQ(store::state().MasterQuestionArray, (store::TextArray { "First pet?", "Home town?" }));
    // The recovery button follows the saved questions.
    EXPECT_FALSE(lock::masterPasswordDialogInstance().MasterPasswordRecoveryButton().isHidden());

    // A new start: the password is not in memory, only the core block.
    testenv::destroyAllWindows();
    SetUp();
    startWith(prefsFile());
    ASSERT_FALSE(store::state().StoredCoreBlock.isEmpty());
    EXPECT_TRUE(store::state().MasterPassword.isEmpty());

    QStringList seen;
    testenv::fakeModalHook().on<lock::MasterPasswordDialog>([&](lock::MasterPasswordDialog& w) {
        for (const QString& attempt : { QStringLiteral("secret-pw1"), QStringLiteral("Secret-Pw"), kPassword }) {
            const bool in = tryPassword(w, attempt);
            seen.append(attempt + (in ? QStringLiteral(" in") : QStringLiteral(" refused: ") + w.StatusText().text()));
            if (in)
                break;
        }
    });
    main().displayMasterPasswordDialog();
    EXPECT_EQ(seen, (QStringList { "secret-pw1 refused: Status: Password incorrect",
                                   "Secret-Pw refused: Status: Password incorrect", "Secret-Pw1 in" }));
    EXPECT_TRUE(lock::state().SessionUnlocked);
    EXPECT_EQ(store::state().MasterPassword, kPassword);
    EXPECT_EQ(store::state().ServiceDataChanged, true);
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(calls.resyncs, 1);

    // After a re-lock the password in memory decides: still exact.
    seen.clear();
    testenv::fakeModalHook().on<lock::MasterPasswordDialog>([&](lock::MasterPasswordDialog& w) {
        for (const QString& attempt : { QStringLiteral("SECRET-PW1"), QStringLiteral("Secret-Pw1 "), kPassword }) {
            const bool in = tryPassword(w, attempt);
            seen.append(attempt + (in ? QStringLiteral(" in") : QStringLiteral(" refused")));
            if (in)
                break;
        }
    });
    main().LockButton_Action(main().LockButton());
    EXPECT_EQ(seen, (QStringList { "SECRET-PW1 refused", "Secret-Pw1  refused", "Secret-Pw1 in" }));
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(app::quitTimer().mode(), fw::Timer::Off);
}

TEST_F(FirstStart, QuitInTheUnlockWindowQuitsAndShowsNothing)
{
    setUpThroughEditor();
    testenv::destroyAllWindows();
    SetUp();
    startWith(prefsFile());
    testenv::fakeModalHook().on<lock::MasterPasswordDialog>(
        [](lock::MasterPasswordDialog& w) { w.QuitButton().push(); });
    main().displayMasterPasswordDialog();
    EXPECT_FALSE(lock::state().SessionUnlocked);
    EXPECT_FALSE(main().isVisible());
    EXPECT_EQ(app::quitTimer().mode(), fw::Timer::Single);
}

TEST_F(FirstStart, EditorSaveMarksTheDataChangedSoALaterChangeIsWritten)
{
    setUpThroughEditor();
    EXPECT_TRUE(store::state().ServiceDataChanged);
    // A second change of the password in the same run reaches the file.
    testenv::fakeModalHook().on<lock::MasterRecoveryEntryDialog>([](lock::MasterRecoveryEntryDialog& e) {
        e.MasterPasswordField().setText(QStringLiteral("Second-Pw"));
        e.SaveButton().push();
    });
    main().MasterPasswordButton_Action(main().MasterPasswordButton());
    EXPECT_TRUE(lock::state().SessionUnlocked);
    EXPECT_EQ(store::state().MasterPasswordLast, kPassword);

    testenv::destroyAllWindows();
    SetUp();
    startWith(prefsFile());
    testenv::fakeModalHook().on<lock::MasterPasswordDialog>([&](lock::MasterPasswordDialog& w) {
        EXPECT_FALSE(tryPassword(w, kPassword));
        EXPECT_TRUE(tryPassword(w, QStringLiteral("Second-Pw")));
    });
    main().displayMasterPasswordDialog();
    EXPECT_TRUE(lock::state().SessionUnlocked);
}

TEST_F(FirstStart, CancelKeepsNothingOfTheCancelledEdits)
{
    setUpThroughEditor();
    const QByteArray before = prefsFile().readAll();

    testenv::fakeModalHook().on<lock::MasterRecoveryEntryDialog>([](lock::MasterRecoveryEntryDialog& e) {
        e.QuestionAnswerListBox().setListIndex(0);
        e.RemoveButton().push();
        addClue(e, QStringLiteral("Car?"), QStringLiteral("Volvo"));
        e.MasterPasswordField().setText(QStringLiteral("Other-Pw"));
        e.QuestionField().setText(QStringLiteral("half typed"));
        e.CancelButton().push();
    });
    main().MasterPasswordButton_Action(main().MasterPasswordButton());

    lock::MasterRecoveryEntryDialog& editor = lock::masterRecoveryEntryDialogInstance();
    EXPECT_EQ(store::state().MasterPassword, kPassword);
    EXPECT_EQ(store::state().MasterQuestionArray, (store::TextArray { "First pet?", "Home town?" }));
    EXPECT_EQ(prefsFile().readAll(), before);
    // The list is the saved one again and the fields are empty.
    ASSERT_EQ(editor.clueCount(), 2);
    EXPECT_EQ(editor.clueQuestion(0), QStringLiteral("First pet?"));
    EXPECT_EQ(editor.clueAnswer(1), QStringLiteral("Oslo"));
    EXPECT_TRUE(editor.QuestionField().text().isEmpty());
    EXPECT_TRUE(editor.MasterPasswordField().text().isEmpty());
    EXPECT_FALSE(editor.RemoveButton().isEnabled());

    // So a later Save, with nothing edited, stores the old clues: its first
    // press says the password is unchanged, the second keeps it.
    testenv::fakeModalHook().on<lock::MasterRecoveryEntryDialog>([](lock::MasterRecoveryEntryDialog& e) {
        e.SaveButton().push();
        e.SaveButton().push();
    });
    main().MasterPasswordButton_Action(main().MasterPasswordButton());
    EXPECT_EQ(store::state().MasterQuestionArray, (store::TextArray { "First pet?", "Home town?" }));
    EXPECT_EQ(store::state().MasterAnswerArray, (store::TextArray { "Rex", "Oslo" }));
    EXPECT_EQ(store::state().MasterPassword, kPassword) << "the pre-filled field keeps the password";
}
