// The master-password editor: the pre-filled password is never unmasked,
// answers are masked until revealed and leave the fields when the window
// hides, the clue list's editing rules and messages, the Save prompt, and
// hover help.
#include "lock_test.h"

#include "fw_ui/prefill_edits.h"
#include "lock/lock_state.h"
#include "lock/ui/add_update_clue_dialog.h"
#include "lock/ui/master_recovery_entry_dialog.h"
#include "mainwindow/ui/main_window.h"
#include "support/ui/fakes_ui.h"

using namespace locktest;

namespace {

class MasterPasswordEditor : public LockTest {
protected:
    lock::MasterRecoveryEntryDialog& editor() { return lock::masterRecoveryEntryDialogInstance(); }
    void clue(const QString& q, const QString& a)
    {
        editor().QuestionField().setText(q);
        editor().AnswerField().setText(a);
        editor().AddButton().push();
    }
};

} // namespace

TEST_F(MasterPasswordEditor, UnmaskRevealsOnlyTextTypedInThisShowing)
{
    struct Case {
        const char* what;
        std::function<void(fw::TextField&)> edit;
        bool reveals;
    };
    // clang-format off
    const QList<Case> cases = {
        {"left as pre-filled", [](fw::TextField&) {}, false},
        {"characters added at the end", [](fw::TextField& f) { f.setText(f.text() + "x"); }, false},
        {"characters added at the front", [](fw::TextField& f) { f.setText("x" + f.text()); }, false},
        {"one character removed", [](fw::TextField& f) { f.setText(f.text().left(f.text().size() - 1)); }, false},
        // Until the field has been empty nothing shows, whatever it holds.
        {"replaced by a new text", [](fw::TextField& f) { f.setText("brand-new"); }, false},
        {"emptied, then a new text typed", [](fw::TextField& f) {
             f.setText(QString());
             f.setText("brand-new");
         }, true},
        {"emptied, then the old password typed again", [](fw::TextField& f) {
             f.setText(QString());
             f.setText("Old-Secret");
         }, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor().prefillMasterPassword(QStringLiteral("Old-Secret"));
        c.edit(editor().MasterPasswordField());
        editor().DisplayPasswordButton_Action(editor().DisplayPasswordButton());
        EXPECT_EQ(!editor().MasterPasswordField().isPassword(), c.reveals);
        EXPECT_EQ(editor().DisplayPasswordTimer().mode() == fw::Timer::Single, c.reveals);
        // A second press masks at once; left alone it masks after 15 s.
        if (c.reveals) {
            editor().DisplayPasswordButton_Action(editor().DisplayPasswordButton());
            EXPECT_TRUE(editor().MasterPasswordField().isPassword());
            editor().DisplayPasswordButton_Action(editor().DisplayPasswordButton());
            testenv::fakeTime().advance(15000);
            EXPECT_TRUE(editor().MasterPasswordField().isPassword());
        }
    }
}

TEST_F(MasterPasswordEditor, NoEditShowsAnyOfTheMasterPassword)
{
    lock::MasterRecoveryEntryDialog& e = editor();
    uitest::checkPrefillEdits(
        e.MasterPasswordField(), [&] { e.prefillMasterPassword(uitest::kPrefilled); },
        [&] { e.DisplayPasswordButton_Action(e.DisplayPasswordButton()); }, e.HelpText());
}

TEST_F(MasterPasswordEditor, AnswersAreMaskedInTheListAndTheFieldUntilRevealed)
{
    clue(QStringLiteral("First pet?"), QStringLiteral("Rex"));
    fw::ListBox& list = editor().QuestionAnswerListBox();
    EXPECT_TRUE(editor().AnswerField().isPassword());
    EXPECT_EQ(list.cell(0, 0), QStringLiteral("First pet?"));
    EXPECT_NE(list.cell(0, 1), QStringLiteral("Rex"));
    EXPECT_EQ(editor().clueAnswer(0), QStringLiteral("Rex"));

    editor().ShowAnswersCheckBox().setValue(true);
    EXPECT_EQ(list.cell(0, 1), QStringLiteral("Rex"));
    EXPECT_FALSE(editor().AnswerField().isPassword());

    // Hiding the window masks again and empties the entry fields.
    list.setListIndex(0);
    EXPECT_EQ(editor().AnswerField().text(), QStringLiteral("Rex"));
    editor().show();
    editor().hide();
    EXPECT_NE(list.cell(0, 1), QStringLiteral("Rex"));
    EXPECT_TRUE(editor().AnswerField().text().isEmpty());
    EXPECT_TRUE(editor().QuestionField().text().isEmpty());
    EXPECT_EQ(editor().clueAnswer(0), QStringLiteral("Rex")) << "the list keeps the clue itself";
}

TEST_F(MasterPasswordEditor, ClueListEditingRulesAndMessages)
{
    struct Case {
        const char* question;
        const char* answer;
        bool update; // else Add
        int select;
        const char* message;
    };
    // clang-format off
    const QList<Case> cases = {
        {"", "a", false, -1, "Please enter a question in the 'Question' textbox."},
        {"q", "", false, -1, "Please enter an answer in the 'Answer' textbox."},
        {"", "a", true, 0, "Please enter a question into the 'Question' textbox"},
        {"q", "", true, 0, "Please enter an answer into the 'Answer' textbox"},
        {"q", "a", true, -1, "No row in the listbox is selected for update"},
    };
    // clang-format on
    clue(QStringLiteral("Q1"), QStringLiteral("A1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        editor().QuestionAnswerListBox().setListIndex(c.select);
        editor().QuestionField().setText(QString::fromUtf8(c.question));
        editor().AnswerField().setText(QString::fromUtf8(c.answer));
        const int messages = int(testenv::fakeMessageBox().shown.size());
        (c.update ? editor().UpdateButton() : editor().AddButton()).push();
        ASSERT_EQ(int(testenv::fakeMessageBox().shown.size()), messages + 1);
        EXPECT_EQ(testenv::fakeMessageBox().shown.back().text, QString::fromUtf8(c.message));
        EXPECT_EQ(editor().clueCount(), 1);
    }

    // A blank question counts as typed; selecting fills the fields and
    // enables Update and Remove; Update and Remove leave none selected.
    editor().QuestionAnswerListBox().setListIndex(-1);
    clue(QStringLiteral(" "), QStringLiteral("A2"));
    EXPECT_EQ(editor().clueCount(), 2);
    editor().QuestionAnswerListBox().setListIndex(1);
    EXPECT_EQ(editor().QuestionField().text(), QStringLiteral(" "));
    EXPECT_TRUE(editor().UpdateButton().isEnabled());
    editor().QuestionField().setText(QStringLiteral("Q2"));
    editor().UpdateButton().push();
    EXPECT_EQ(editor().clueQuestion(1), QStringLiteral("Q2"));
    EXPECT_EQ(editor().QuestionAnswerListBox().listIndex(), -1);
    EXPECT_FALSE(editor().UpdateButton().isEnabled());
    EXPECT_TRUE(editor().QuestionField().text().isEmpty());
    editor().QuestionAnswerListBox().setListIndex(0);
    editor().RemoveButton().push();
    ASSERT_EQ(editor().clueCount(), 1);
    EXPECT_EQ(editor().clueQuestion(0), QStringLiteral("Q2"));
    EXPECT_FALSE(editor().RemoveButton().isEnabled());
}

TEST_F(MasterPasswordEditor, SaveAsksAboutATypedClue)
{
    struct Case {
        bool rowSelected;
        bool yes;
        QStringList questions;
    };
    // clang-format off
    const QList<Case> cases = {
        {false, true, {"Q1", "Typed"}},
        {false, false, {"Q1"}},
        {true, true, {"Typed"}},
        {true, false, {"Q1"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.rowSelected).arg(c.yes).toStdString());
        store::state().MasterPassword = QStringLiteral("old");
        editor().setClueList({ "Q1" }, { "A1" });
        QString asked;
        testenv::fakeModalHook().on<lock::AddUpdateClueDialog>([&](lock::AddUpdateClueDialog& p) {
            asked = p.MessageText().text();
            EXPECT_FALSE(lock::state().AddUpdateClueConfirmed);
            (c.yes ? p.YesButton() : p.NoButton()).push();
        });
        testenv::fakeModalHook().on<lock::MasterRecoveryEntryDialog>([&](lock::MasterRecoveryEntryDialog& e) {
            e.MasterPasswordField().setText(QStringLiteral("pw"));
            if (c.rowSelected)
                e.QuestionAnswerListBox().setListIndex(0);
            e.QuestionField().setText(QStringLiteral("Typed"));
            e.AnswerField().setText(QStringLiteral("Ans"));
            e.SaveButton().push();
        });
        main().MasterPasswordButton_Action(main().MasterPasswordButton());
        EXPECT_EQ(asked,
                  c.rowSelected
                      ? QStringLiteral("Do you wish to update the currently selected clue before saving the clue list?")
                      : QStringLiteral("Do you wish to add the entered clue to the clue list before saving?"));
        QStringList saved;
        for (const QString& q : store::state().MasterQuestionArray)
            saved.append(q);
        EXPECT_EQ(saved, c.questions);
    }

    // Only one of the two fields typed: no question, and it is not saved.
    editor().setClueList({ "Q1" }, { "A1" });
    testenv::fakeModalHook().started.clear();
    testenv::fakeModalHook().on<lock::MasterRecoveryEntryDialog>([](lock::MasterRecoveryEntryDialog& e) {
        e.MasterPasswordField().setText(QStringLiteral("new"));
        e.QuestionField().setText(QStringLiteral("Half"));
        e.SaveButton().push();
    });
    main().MasterPasswordButton_Action(main().MasterPasswordButton());
    EXPECT_EQ(testenv::fakeModalHook().started, QStringList { QStringLiteral("MasterRecoveryEntryDialog") });
    EXPECT_EQ(store::state().MasterQuestionArray, store::TextArray { "Q1" });
}

// Save that would change nothing (the current password still in the field,
// the clues as stored) says so once and goes back to the field; any change,
// or a second Save, saves without a word.
TEST_F(MasterPasswordEditor, SaveThatWouldChangeNothingSaysSoOnce)
{
    const QString unchanged = QStringLiteral("The master password has not been changed.");
    struct Case {
        const char* what;
        QString stored;
        std::function<void(lock::MasterRecoveryEntryDialog&)> edit;
        bool told;
    };
    const Case cases[] = {
        { "nothing edited", "Old-Secret", [](lock::MasterRecoveryEntryDialog&) {}, true },
        { "a new password", "Old-Secret",
          [](lock::MasterRecoveryEntryDialog& e) { e.MasterPasswordField().setText(QStringLiteral("New-Secret")); },
          false },
        { "a clue added", "Old-Secret",
          [this](lock::MasterRecoveryEntryDialog&) { clue(QStringLiteral("Home town?"), QStringLiteral("Oslo")); },
          false },
        { "a clue removed", "Old-Secret",
          [](lock::MasterRecoveryEntryDialog& e) {
              e.QuestionAnswerListBox().setListIndex(0);
              e.RemoveButton().push();
          },
          false },
        { "no master password yet", "", [](lock::MasterRecoveryEntryDialog&) {}, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store::state().MasterPassword = c.stored;
        store::state().MasterQuestionArray = { QStringLiteral("First pet?") };
        store::state().MasterAnswerArray = { QStringLiteral("Rex") };
        editor().setClueList(store::state().MasterQuestionArray, store::state().MasterAnswerArray);
        testenv::fakeMessageBox().shown.clear();
        bool openAfterFirst = false;
        QString focusedAfterFirst;
        testenv::fakeModalHook().on<lock::MasterRecoveryEntryDialog>([&](lock::MasterRecoveryEntryDialog& e) {
            c.edit(e);
            e.SaveButton().push();
            openAfterFirst = e.isVisible();
            if (openAfterFirst) {
                focusedAfterFirst = e.MasterPasswordField().selectedText();
                e.SaveButton().push();
            }
        });
        main().MasterPasswordButton_Action(main().MasterPasswordButton());
        EXPECT_EQ(testenv::fakeMessageBox().texts().join(u'\n').contains(unchanged), c.told);
        EXPECT_EQ(openAfterFirst, c.told);
        if (c.told) {
            EXPECT_EQ(focusedAfterFirst, c.stored) << "the field's text, selected to be typed over";
        }
        EXPECT_FALSE(editor().isVisible()) << "saved at last";
    }
}

TEST_F(MasterPasswordEditor, SaveWithAnEmptyPasswordHidesTheLockButtons)
{
    editor().setClueList({}, {});
    for (const QString& password : { QString(), QStringLiteral("pw") }) {
        testenv::fakeModalHook().on<lock::MasterRecoveryEntryDialog>([password](lock::MasterRecoveryEntryDialog& e) {
            e.MasterPasswordField().setText(password);
            e.SaveButton().push();
        });
        main().MasterPasswordButton_Action(main().MasterPasswordButton());
        EXPECT_EQ(main().LockButton().isHidden(), password.isEmpty());
        EXPECT_EQ(floater->lockButtonVisible, !password.isEmpty());
        EXPECT_EQ(store::state().MasterPassword, password);
        EXPECT_EQ(store::state().StoredRecoveryClue, QString()) << "no answers, no clue";
    }
}

TEST_F(MasterPasswordEditor, HoverHelpShowsOnlyWhileTheEditorIsInFront)
{
    editor().ForeMost = false;
    editor().helpEnterText(QStringLiteral("Update the selected clue in the list."), false);
    EXPECT_TRUE(editor().HelpText().text().isEmpty());
    editor().ForeMost = true;
    editor().helpEnterText(QStringLiteral("Update the selected clue in the list."), false);
    EXPECT_EQ(editor().HelpText().text(), QStringLiteral("Update the selected clue in the list."));
    EXPECT_EQ(editor().HelpText().textColor(), QColor(170, 0, 0));
    editor().helpEnterText(QStringLiteral("Add the entered clue to the list."), true);
    EXPECT_EQ(editor().HelpText().textColor(), QColor(0, 0, 0));
    editor().helpExitText();
    EXPECT_TRUE(editor().HelpText().text().isEmpty());
}

TEST_F(MasterPasswordEditor, OpenerPlacesTheEditorBesideTheMainWindowWithThePassword)
{
    main().setLeft(100);
    main().setTop(80);
    store::state().MasterPassword = QStringLiteral("Current");
    int left = 0, top = 0;
    QString field;
    bool cancelCaption = false;
    testenv::fakeModalHook().on<lock::MasterRecoveryEntryDialog>([&](lock::MasterRecoveryEntryDialog& e) {
        left = e.left();
        top = e.top();
        field = e.MasterPasswordField().text();
        cancelCaption = e.CancelButton().caption() == QStringLiteral("Cancel");
        e.CancelButton().push();
    });
    lock::showMasterRecoveryEntryDialog();
    EXPECT_EQ(left, 120);
    EXPECT_EQ(top, 100);
    EXPECT_EQ(field, QStringLiteral("Current"));
    EXPECT_TRUE(cancelCaption);
    EXPECT_EQ(lock::masterRecoveryEntryDialogInstance().getCharSetCount(QStringLiteral("abc"), QStringLiteral("aXbb")),
              3);
}
