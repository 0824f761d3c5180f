// Every window with a close box, closed by it as a user closes a window
// (Alt+F4 and the close button of the title bar, under Openbox) and opened
// again the way the program opens it: each control comes back as the first
// showing had it, with its rows, pictures, enabled state and the focus,
// and the window still does its work.
#include "windows_x11/windows_x11.h"

#include <QFile>
#include <QTemporaryDir>

#include "app/ui/app_state.h"
#include "app/ui/remove_confirm_dialog.h"
#include "distribution/ui/auto_distribution_dialog.h"
#include "editor/ui/add_service_dialog.h"
#include "framework/ui/modal.h"
#include "info/ui/message_windows.h"
#include "lock/lock_state.h"
#include "lock/ui/add_update_clue_dialog.h"
#include "lock/ui/master_password_dialog.h"
#include "lock/ui/master_recovery_user_dialog.h"
#include "mainwindow/ui/links.h"
#include "mainwindow/ui/main_window.h"
#include "organiser/ui/merge_category_dialog.h"
#include "prefs/ui/preferences_dialog.h"
#include "store/store_state.h"
#include "store/ui/restore_service_data_dialog.h"
#include "support/fakes_core.h"
#include "support/ui/fakes_ui.h"
#include "support/ui/x11_windows.h"
#include "support/ui/x_input.h"
#include "transfer/transfer_state.h"
#include "transfer/ui/import_export_dialog.h"
#include "transfer/ui/import_qn_data_dialog.h"

namespace {

using namespace windowstest;

struct Opening {
    const char* name;
    // Opens the window as the program does and runs `during` while it
    // shows; returns once the window is gone again.
    std::function<void(const During&)> open;
    // The window's own way out, after a showing has been looked at.
    std::function<void(fw::Window&)> leave;
    // What the user does in the first showing before its close box.
    std::function<void(fw::Window&)> before = {};
};

void PrintTo(const Opening& o, std::ostream* os)
{
    *os << o.name;
}

mainwindow::MainWindow& main()
{
    return mainwindow::mainWindowInstance();
}

// The user sees the main window take the focus back before the next click.
bool backToMainWindow()
{
    return testenv::waitUntil([] { return main().isActiveWindow(); }, 5000);
}

// The restore window as the main window's menu item opens it, over two
// backups of the account in the backup folder.
void openRestoreWindow()
{
    static QTemporaryDir folder;
    for (const char* stamp : { "3855571200", "3855657600" }) {
        QFile backup(folder.filePath(QStringLiteral("PrefsDOW-Default-%1.txt").arg(QLatin1String(stamp))));
        ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
    }
    app::state().BackupFolder = fw::FolderItem(folder.path());
    store::state().UserNameAccount = QStringLiteral("Default");
    main().BackupRestoreServiceData_Action();
}

template <class W>
std::function<void(fw::Window&)> pressing(fw::PushButton& (W::*button)())
{
    return [button](fw::Window& w) { (dynamic_cast<W&>(w).*button)().click(); };
}

template <class W>
std::function<void(fw::Window&)> pressingConst(fw::PushButton& (W::*button)() const)
{
    return [button](fw::Window& w) { (dynamic_cast<W&>(w).*button)().click(); };
}

std::vector<Opening> openings()
{
    using editor::AddServiceDialog;
    return {
        { "the service editor opened by Edit",
          modally<AddServiceDialog>([] { main().EditButton_Action(main().EditButton()); }),
          // Update stores the service: its category is one of the rows.
          [](fw::Window& w) {
              auto& editor = dynamic_cast<AddServiceDialog&>(w);
              editor.UsernameField().setText(QStringLiteral("bob"));
              editor.SaveButton().click();
              EXPECT_TRUE(testenv::fakeMessageBox().shown.empty())
                  << testenv::fakeMessageBox().texts().join(u'\n').toStdString();
              EXPECT_EQ(store::state().Services.at(0).ServiceUsername, "bob");
              EXPECT_EQ(store::state().Services.at(0).ServiceCategory, "Work");
          },
          // The password shown with the unmask button, its timer running.
          [](fw::Window& w) {
              auto& editor = dynamic_cast<AddServiceDialog&>(w);
              testenv::x::click(testenv::x::centreOf(editor.DisplayPasswordButton()));
              EXPECT_TRUE(testenv::waitUntil([&] { return !editor.PasswordField().isPassword(); }, 3000));
              // Off the button again, whose help the next showing would show.
              testenv::x::moveTo(QPoint(2, 2));
          } },
        { "the service editor opened by Add",
          modally<AddServiceDialog>([] { main().AddButton_Action(main().AddButton()); }),
          pressingConst(&AddServiceDialog::CancelButton) },
        { "the preferences", modally<prefs::PreferencesDialog>([] { main().EditPreferences_Action(); }),
          pressingConst(&prefs::PreferencesDialog::PrefCloseButton) },
        { "the import/export window", modally<transfer::ImportExportDialog>([] { main().FileExport_Action(); }),
          [](fw::Window& w) { dynamic_cast<transfer::ImportExportDialog&>(w).CancelButton().click(); } },
        { "the data-import window", modally<transfer::ImportQNDataDialog>(transfer::showImportQNDataDialog),
          pressing(&transfer::ImportQNDataDialog::CancelButton) },
        { "the recovery window", modally<lock::MasterRecoveryUserDialog>([] {
              store::state().MasterQuestionArray = { QStringLiteral("First pet?") };
              store::state().MasterAnswerArray = { QStringLiteral("Rex") };
              lock::MasterPasswordDialog& unlock = lock::masterPasswordDialogInstance();
              unlock.MasterPasswordRecoveryButton_Action(unlock.MasterPasswordRecoveryButton());
          }),
          pressing(&lock::MasterRecoveryUserDialog::QuitButton) },
        { "the unlock window", modally<lock::MasterPasswordDialog>([] {
              // As the lock shows it.
              lock::MasterPasswordDialog& unlock = lock::masterPasswordDialogInstance();
              unlock.MasterPasswordField().setText(QString());
              fw::showModal(unlock);
          }),
          pressing(&lock::MasterPasswordDialog::QuitButton) },
        { "the restore window", modally<store::RestoreServiceDataDialog>(openRestoreWindow),
          pressing(&store::RestoreServiceDataDialog::MyCancelButton) },
        { "the auto-distribution window",
          modally<distribution::AutoDistributionDialog>(distribution::openAutoDistributionDialog),
          pressingConst(&distribution::AutoDistributionDialog::MyCancelButton) },
        { "the merge question",
          modally<organiser::MergeCategoryDialog>([] { organiser::askMergeQuestion(QStringLiteral("Merge 'Work'?")); }),
          pressing(&organiser::MergeCategoryDialog::NoButton) },
        { "the remove question",
          modally<app::RemoveConfirmDialog>([] { main().RemoveButton_Action(main().RemoveButton()); }),
          pressing(&app::RemoveConfirmDialog::NoButton) },
        { "the clue question", modally<lock::AddUpdateClueDialog>([] {
              lock::state().AddUpdateClueMode = QStringLiteral("Add");
              fw::showModal(lock::addUpdateClueDialogInstance());
          }),
          pressing(&lock::AddUpdateClueDialog::NoButton) },
        { "quick start",
          [](const During& during) {
              mainwindow::links().quickStart->showBeside(main());
              during(info::quickStartDialogInstance());
          },
          pressing(&info::QuickStartDialog::MyCloseButton) },
    };
}

class CloseBoxX11 : public WindowsX11, public ::testing::WithParamInterface<Opening> {};

TEST_P(CloseBoxX11, AWindowClosedByItsCloseBoxComesBackAsItFirstShowed)
{
    const Opening& opening = GetParam();
    for (const CloseBy how : { CloseBy::AltF4, CloseBy::TitleButton }) {
        SCOPED_TRACE(how == CloseBy::AltF4 ? "Alt+F4" : "the title bar's close button");
        testenv::fakeMessageBox().shown.clear();
        QStringList first;
        opening.open([&](fw::Window& w) {
            ASSERT_TRUE(shownAndActive(w)) << testenv::x11::describe(w).toStdString();
            pause(150);
            first = controlsOf(w);
            if (opening.before)
                opening.before(w);
            // A window that ends at its close box is gone after it.
            const QPointer<fw::Window> closing(&w);
            closeBy(how, w);
            EXPECT_TRUE(hidden(closing)) << "the close box did not close the window";
        });
        ASSERT_FALSE(first.isEmpty());
        EXPECT_TRUE(backToMainWindow());
        QStringList again;
        opening.open([&](fw::Window& w) {
            ASSERT_TRUE(shownAndActive(w)) << testenv::x11::describe(w).toStdString();
            pause(150);
            again = controlsOf(w);
            const QPointer<fw::Window> leaving(&w);
            opening.leave(w);
            EXPECT_TRUE(hidden(leaving));
        });
        EXPECT_TRUE(backToMainWindow());
        EXPECT_EQ(again.join(u'\n').toStdString(), first.join(u'\n').toStdString());
        EXPECT_FALSE(transfer::state().isModalDialogOpen);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindowWithACloseBox, CloseBoxX11, ::testing::ValuesIn(openings()),
                         [](const ::testing::TestParamInfo<Opening>& info) { return std::to_string(info.index); });

} // namespace

namespace {

using PreferencesCloseBoxX11 = windowstest::WindowsX11;

// The preferences have no Cancel: their close box is their Close, which
// stores what the fields hold or says what is wrong and stays open, so that
// the next showing never shows a setting that is not stored.
TEST_F(PreferencesCloseBoxX11, TheCloseBoxStoresTheFieldsOrSaysWhatIsWrong)
{
    using namespace windowstest;
    namespace x = testenv::x;
    const auto typeAutoLockTime = [](prefs::PreferencesDialog& w, const char* seconds) {
        x::click(x::centreOf(w.AutoLockTimeField()));
        x::tap("a", { "Control_L" });
        x::type(QString::fromLatin1(seconds));
    };
    bool stayedOpen = false;
    testenv::fakeModalHook().on<prefs::PreferencesDialog>([&](prefs::PreferencesDialog& w) {
        ASSERT_TRUE(shownAndActive(w)) << testenv::x11::describe(w).toStdString();
        const QPointer<fw::Window> guard(&w);
        typeAutoLockTime(w, "5");
        closeBy(CloseBy::AltF4, w);
        pause(500);
        stayedOpen = guard && w.isVisible();
        typeAutoLockTime(w, "60");
        closeBy(CloseBy::AltF4, w);
        EXPECT_TRUE(hidden(guard));
    });
    mainwindow::mainWindowInstance().EditPreferences_Action();
    EXPECT_TRUE(stayedOpen) << "a refused setting closed the window";
    EXPECT_TRUE(testenv::fakeMessageBox().texts().join(u'\n').contains(QStringLiteral("minimum auto-lock time")))
        << testenv::fakeMessageBox().texts().join(u'\n').toStdString();
    EXPECT_EQ(store::state().AutoLockTime, 60000);
    EXPECT_EQ(prefs::preferencesDialogInstance().AutoLockTimeField().text().toStdString(), "60");
    EXPECT_FALSE(transfer::state().isModalDialogOpen);
}

} // namespace
