// The windows that ask for a password, under Openbox with real keys and
// clicks: each opens with the focus in its field and its pre-filled text
// selected, so that what the user types at once is the password; Return on
// the master password left as it was does not save it without a word; and
// whatever shows a secret is masked again after a minimise.
#include "windows_x11/windows_x11.h"

#include <QTimer>
#include <QWindow>

#include "editor/ui/add_service_dialog.h"
#include "framework/ui/modal.h"
#include "lock/lock_state.h"
#include "lock/ui/master_password_dialog.h"
#include "lock/ui/master_recovery_entry_dialog.h"
#include "lock/ui/master_recovery_user_dialog.h"
#include "mainwindow/ui/main_window.h"
#include "store/store_state.h"
#include "support/fakes_core.h"
#include "support/ui/fakes_ui.h"
#include "support/ui/x11_windows.h"
#include "support/ui/x_input.h"
#include "transfer/ui/import_export_dialog.h"
#include "transfer/ui/import_qn_data_dialog.h"

namespace {

using namespace windowstest;
namespace x = testenv::x;

// Types as a user does, a key at a time.
void typeAtAUsersPace(const QString& text)
{
    for (const QChar c : text) {
        x::type(QString(c));
        pause(150);
    }
}

struct PasswordWindow {
    const char* name;
    // Shows the window modally as the program opens it; `during` runs
    // while it shows.
    std::function<void(const During&)> open;
    std::function<fw::TextField&(fw::Window&)> field;
    // What the field holds at the first opening, and at the next one after
    // "new" was typed at the first.
    QString prefilled;
    QString prefilledAgain;
    // The window's own way out.
    std::function<void(fw::Window&)> leave;
};

void PrintTo(const PasswordWindow& w, std::ostream* os)
{
    *os << w.name;
}

template <class W>
std::function<fw::TextField&(fw::Window&)> fieldOf(fw::TextField& (W::*field)())
{
    return [field](fw::Window& w) -> fw::TextField& { return (dynamic_cast<W&>(w).*field)(); };
}

void openRecovery()
{
    store::state().MasterQuestionArray = { QStringLiteral("First pet?") };
    store::state().MasterAnswerArray = { QStringLiteral("Rex") };
    lock::MasterPasswordDialog& unlock = lock::masterPasswordDialogInstance();
    unlock.MasterPasswordRecoveryButton_Action(unlock.MasterPasswordRecoveryButton());
}

// The user's click on one of the window's buttons: the button takes the
// focus as it is pressed.
template <class W, class B>
std::function<void(fw::Window&)> clicking(B& (W::*button)())
{
    return [button](fw::Window& w) { x::click(x::centreOf((dynamic_cast<W&>(w).*button)())); };
}

template <class W, class B>
std::function<void(fw::Window&)> clicking(B& (W::*button)() const)
{
    return [button](fw::Window& w) { x::click(x::centreOf((dynamic_cast<W&>(w).*button)())); };
}

// The editor as the main window's master-password button opens it.
void openMasterPasswordEditor()
{
    mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
    main.MasterPasswordButton_Action(main.MasterPasswordButton());
}

std::vector<PasswordWindow> passwordWindows()
{
    using lock::MasterPasswordDialog;
    using lock::MasterRecoveryEntryDialog;
    using lock::MasterRecoveryUserDialog;
    using transfer::ImportExportDialog;
    using transfer::ImportQNDataDialog;
    return {
        { "the unlock window", modally<MasterPasswordDialog>([] {
              // As the lock shows it.
              MasterPasswordDialog& unlock = lock::masterPasswordDialogInstance();
              unlock.MasterPasswordField().setText(QString());
              fw::showModal(unlock);
          }),
          fieldOf(&MasterPasswordDialog::MasterPasswordField), QString(), QString(),
          // An unlock hides it.
          [](fw::Window& w) { w.hide(); } },
        { "the master-password editor", modally<MasterRecoveryEntryDialog>(openMasterPasswordEditor),
          fieldOf(&MasterRecoveryEntryDialog::MasterPasswordField), QStringLiteral("Old-Secret"),
          QStringLiteral("Old-Secret"), clicking(&MasterRecoveryEntryDialog::CancelButton) },
        { "the recovery window", modally<MasterRecoveryUserDialog>(openRecovery),
          fieldOf(&MasterRecoveryUserDialog::AnswerField), QString(), QString(),
          clicking(&MasterRecoveryUserDialog::QuitButton) },
        { "the data-import window", modally<ImportQNDataDialog>(transfer::showImportQNDataDialog),
          // It keeps the password typed for a file, for the next file.
          fieldOf(&ImportQNDataDialog::MasterPasswordField), QStringLiteral("Old-Secret"), QStringLiteral("new"),
          clicking(&ImportQNDataDialog::CancelButton) },
        { "the import/export window for an encrypted export", modally<ImportExportDialog>([] {
              // The format the user chose last time stays chosen.
              ImportExportDialog& w = transfer::importExportDialogInstance();
              w.setExportMode(true);
              fw::PopupMenu& formats = w.FormatMenu();
              for (int row = 0; row < formats.listCount(); ++row)
                  if (formats.list(row).startsWith(QLatin1String("Quendrel")))
                      formats.setListIndex(row);
              mainwindow::mainWindowInstance().FileExport_Action();
          }),
          [](fw::Window& w) -> fw::TextField& { return dynamic_cast<ImportExportDialog&>(w).MasterPasswordField(); },
          QStringLiteral("Old-Secret"), QStringLiteral("Old-Secret"), clicking(&ImportExportDialog::CancelButton) },
    };
}

class PasswordWindowX11 : public WindowsX11, public ::testing::WithParamInterface<PasswordWindow> {};

// The keys a user types as the window comes up are the password, and they
// replace the text the window came with.
TEST_P(PasswordWindowX11, OpensWithTheFocusInItsFieldAndWhatIsTypedIsThePassword)
{
    const PasswordWindow& pw = GetParam();
    // Twice: the second showing is the same window, hidden by the first.
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        QString typed;
        QString atOpening;
        pw.open([&](fw::Window& w) {
            ASSERT_TRUE(shownAndActive(w)) << testenv::x11::describe(w).toStdString();
            fw::TextField& field = pw.field(w);
            atOpening = field.text();
            typeAtAUsersPace(QStringLiteral("new"));
            typed = field.text();
            pw.leave(w);
        });
        EXPECT_EQ(atOpening, showing == 1 ? pw.prefilled : pw.prefilledAgain);
        EXPECT_EQ(typed, "new");
        EXPECT_TRUE(testenv::waitUntil([] { return mainwindow::mainWindowInstance().isActiveWindow(); }, 5000));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindowThatAsksForAPassword, PasswordWindowX11, ::testing::ValuesIn(passwordWindows()),
                         [](const ::testing::TestParamInfo<PasswordWindow>& info) {
                             return std::to_string(info.index);
                         });

using MasterPasswordEditorX11 = WindowsX11;

// Return in the editor opened with the current master password: a user who
// pressed it at once has not typed a new one, and is told so; a second
// Return keeps the password as it is. The showing before ended with a click
// on Cancel, which took the focus.
TEST_F(MasterPasswordEditorX11, ReturnOnTheUntouchedPasswordSavesNothingWithoutAWord)
{
    testenv::fakeModalHook().on<lock::MasterRecoveryEntryDialog>([&](lock::MasterRecoveryEntryDialog& editor) {
        ASSERT_TRUE(shownAndActive(editor)) << testenv::x11::describe(editor).toStdString();
        const QPointer<fw::Window> guard(&editor);
        x::click(x::centreOf(editor.CancelButton()));
        EXPECT_TRUE(hidden(guard));
    });
    openMasterPasswordEditor();
    ASSERT_TRUE(testenv::waitUntil([] { return mainwindow::mainWindowInstance().isActiveWindow(); }, 5000));

    bool toldFirst = false;
    bool stayedOpen = false;
    bool closedAtSecond = false;
    QString fieldAfterWord;
    testenv::fakeModalHook().on<lock::MasterRecoveryEntryDialog>([&](lock::MasterRecoveryEntryDialog& editor) {
        ASSERT_TRUE(shownAndActive(editor)) << testenv::x11::describe(editor).toStdString();
        const QPointer<fw::Window> guard(&editor);
        x::tap("Return");
        pause(300);
        toldFirst = testenv::fakeMessageBox().texts().join(u'\n').contains(
            QStringLiteral("The master password has not been changed."));
        stayedOpen = guard && editor.isVisible();
        if (!stayedOpen)
            return;
        fieldAfterWord = editor.MasterPasswordField().text();
        x::tap("Return");
        closedAtSecond = hidden(guard);
    });
    openMasterPasswordEditor();
    EXPECT_TRUE(toldFirst) << testenv::fakeMessageBox().texts().join(u'\n').toStdString();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(fieldAfterWord, "Old-Secret");
    EXPECT_TRUE(closedAtSecond);
    EXPECT_EQ(store::state().MasterPassword, "Old-Secret");
}

// --- Secrets after a minimise ---

struct ShownSecret {
    const char* name;
    std::function<void(const During&)> open;
    // Makes the secret show with the user's clicks and keys.
    std::function<void(fw::Window&)> reveal;
    // What shows of the secret now: empty when nothing does.
    std::function<QString(fw::Window&)> shown;
};

void PrintTo(const ShownSecret& s, std::ostream* os)
{
    *os << s.name;
}

void clickOn(QWidget& control)
{
    x::click(x::centreOf(control));
    pause(150);
}

QString editorAnswersShown(fw::Window& w)
{
    auto& editor = dynamic_cast<lock::MasterRecoveryEntryDialog&>(w);
    QStringList shown;
    if (editor.ShowAnswersCheckBox().value())
        shown << QStringLiteral("ticked");
    if (!editor.AnswerField().isPassword())
        shown << QStringLiteral("answer field ") + editor.AnswerField().text();
    for (int row = 0; row < editor.QuestionAnswerListBox().listCount(); ++row)
        if (editor.QuestionAnswerListBox().cell(row, 1) == editor.clueAnswer(row))
            shown << QStringLiteral("list ") + editor.clueAnswer(row);
    return shown.join(u", ");
}

// What a password field with an unmask button shows: nothing while it is
// masked.
std::function<QString(fw::Window&)> unmasked(std::function<fw::TextField&(fw::Window&)> field)
{
    return [field](fw::Window& w) {
        const fw::TextField& f = field(w);
        return f.isPassword() ? QString() : QStringLiteral("password field ") + f.text();
    };
}

std::vector<ShownSecret> shownSecrets()
{
    return {
        { "the editor's Show answers", modally<lock::MasterRecoveryEntryDialog>([] {
              lock::MasterRecoveryEntryDialog& editor = lock::masterRecoveryEntryDialogInstance();
              editor.setClueList({ QStringLiteral("First pet?") }, { QStringLiteral("Rex") });
              openMasterPasswordEditor();
          }),
          [](fw::Window& w) {
              auto& editor = dynamic_cast<lock::MasterRecoveryEntryDialog&>(w);
              editor.QuestionAnswerListBox().setListIndex(0);
              clickOn(editor.ShowAnswersCheckBox());
          },
          editorAnswersShown },
        { "the recovery window's Show answer", modally<lock::MasterRecoveryUserDialog>(openRecovery),
          [](fw::Window& w) {
              auto& recovery = dynamic_cast<lock::MasterRecoveryUserDialog&>(w);
              typeAtAUsersPace(QStringLiteral("rex"));
              clickOn(recovery.ShowAnswerCheckBox());
          },
          [](fw::Window& w) {
              auto& recovery = dynamic_cast<lock::MasterRecoveryUserDialog&>(w);
              QStringList shown;
              if (recovery.ShowAnswerCheckBox().value())
                  shown << QStringLiteral("ticked");
              if (!recovery.AnswerField().isPassword())
                  shown << QStringLiteral("answer field ") + recovery.AnswerField().text();
              return shown.join(u", ");
          } },
        { "the editor's unmasked new password", modally<lock::MasterRecoveryEntryDialog>(openMasterPasswordEditor),
          [](fw::Window& w) {
              auto& editor = dynamic_cast<lock::MasterRecoveryEntryDialog&>(w);
              typeAtAUsersPace(QStringLiteral("new"));
              clickOn(editor.DisplayPasswordButton());
          },
          unmasked(fieldOf(&lock::MasterRecoveryEntryDialog::MasterPasswordField)) },
        { "the service editor's unmasked password", modally<editor::AddServiceDialog>([] {
              mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
              main.EditButton_Action(main.EditButton());
          }),
          [](fw::Window& w) { clickOn(dynamic_cast<editor::AddServiceDialog&>(w).DisplayPasswordButton()); },
          unmasked([](fw::Window& w) -> fw::TextField& {
              return dynamic_cast<editor::AddServiceDialog&>(w).PasswordField();
          }) },
        { "the data-import window's unmasked password",
          modally<transfer::ImportQNDataDialog>(transfer::showImportQNDataDialog),
          [](fw::Window& w) {
              auto& import = dynamic_cast<transfer::ImportQNDataDialog&>(w);
              typeAtAUsersPace(QStringLiteral("new"));
              clickOn(import.UnmaskButton());
          },
          unmasked(fieldOf(&transfer::ImportQNDataDialog::MasterPasswordField)) },
    };
}

class ShownSecretX11 : public WindowsX11, public ::testing::WithParamInterface<ShownSecret> {};

TEST_P(ShownSecretX11, IsMaskedAgainAfterTheWindowIsMinimisedAndRestored)
{
    const ShownSecret& secret = GetParam();
    QString revealed;
    QString afterRestore;
    bool stillShowingAfterRestore = false;
    QPointer<fw::Window> window;
    secret.open([&](fw::Window& w) {
        window = &w;
        ASSERT_TRUE(shownAndActive(w)) << testenv::x11::describe(w).toStdString();
        secret.reveal(w);
        revealed = secret.shown(w);
        testenv::x11::iconify(w);
        ASSERT_TRUE(testenv::waitUntil([&] { return w.isMinimized() || !w.windowHandle()->isExposed(); }, 10000))
            << testenv::x11::describe(w).toStdString();
        pause(300);
        ASSERT_TRUE(testenv::x11::restore(w)) << testenv::x11::describe(w).toStdString();
        pause(150);
        afterRestore = secret.shown(w);
        // The window goes on as it was: the user ends it with its buttons.
        QTimer::singleShot(300, &w, [window] {
            if (window)
                window->hide();
        });
        stillShowingAfterRestore = w.isVisible();
    });
    EXPECT_FALSE(revealed.isEmpty()) << "the secret never showed";
    EXPECT_EQ(afterRestore.toStdString(), "");
    EXPECT_TRUE(stillShowingAfterRestore);
    // The minimise did not end the window's showing: it ended when the
    // window was hidden.
    EXPECT_TRUE(!window || !window->isVisible()) << "the showing ended while the window still showed";
}

INSTANTIATE_TEST_SUITE_P(EverySecretShown, ShownSecretX11, ::testing::ValuesIn(shownSecrets()),
                         [](const ::testing::TestParamInfo<ShownSecret>& info) { return std::to_string(info.index); });

} // namespace
