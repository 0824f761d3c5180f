// Switching the user login account in the unlock window. The account group
// is hidden in this configuration, so nothing reaches this but the tests.
#include "lock_test.h"

#include "lock/lock_state.h"
#include "lock/ui/master_password_dialog.h"
#include "lock/ui/master_recovery_entry_dialog.h"
#include "mainwindow/ui/main_window.h"
#include "store/data_file.h"
#include "store/data_loader.h"
#include "store/settings_dictionary.h"
#include "support/ui/fakes_ui.h"

using namespace locktest;

namespace {

class AccountSwitch : public LockTest {
protected:
    void SetUp() override
    {
        LockTest::SetUp();
        loadOpenedDocuments();
        writeDataFile(QStringLiteral("default-pw"), {}, {});
        startWith(prefsFile());
        w().UserAccountPopupMenu().addRow(QStringLiteral("Anna"));
        w().UserAccountPopupMenu().addRow(QStringLiteral("Ghost"));
        w().UserAccountPopupMenu().addRow(QStringLiteral("../evil"));
    }

    static lock::MasterPasswordDialog& w() { return lock::masterPasswordDialogInstance(); }

    static void pick(const QString& account) { pickAccount(account); }
};

} // namespace

TEST_F(AccountSwitch, ANewAccountGetsItsNameAsPasswordAndOpensWithIt)
{
    fw::FolderItem anna = dataFolder().child(QStringLiteral("Prefs-Anna.txt"));
    ASSERT_TRUE(makeEmptyFile(anna));
    pick(QStringLiteral("Anna"));
    EXPECT_EQ(w().StatusText().text(), QStringLiteral("Status: 'Anna' data loaded"));
    EXPECT_GT(anna.length(), 0) << "the defaults were written into the empty file";
    EXPECT_EQ(calls.documentsOpened, QStringList { QStringLiteral("Prefs-Anna.txt") });
    EXPECT_EQ(store::state().UserNameAccount, QStringLiteral("Anna"));
    EXPECT_FALSE(w().isUserAccountPopopMenu);
    EXPECT_TRUE(w().SelectedUserNameAccount.isEmpty());
    EXPECT_TRUE(w().EnterButton().isEnabled());
    EXPECT_EQ(calls.queuedWorkStopped, 1);
    EXPECT_EQ(calls.monitorLines, QStringList { QStringLiteral("Flushing any sync in progress for user: Default") });

    // The name unlocks it, and the editor follows to choose a real one.
    testenv::fakeModalHook().on<lock::MasterRecoveryEntryDialog>([](fw::Window& e) { e.hide(); });
    w().MasterPasswordField().setText(QStringLiteral("anna"));
    w().EnterButton().push();
    EXPECT_FALSE(lock::state().SessionUnlocked) << "the name is the password, letter case included";
    w().MasterPasswordField().setText(QStringLiteral("Anna"));
    w().EnterButton().push();
    EXPECT_TRUE(lock::state().SessionUnlocked);
    EXPECT_TRUE(testenv::fakeModalHook().started.contains(QStringLiteral("MasterRecoveryEntryDialog")));
}

TEST_F(AccountSwitch, MissingOrUnsafeNamesLoadNothing)
{
    for (const QString& name : { QStringLiteral("Ghost"), QStringLiteral("../evil") }) {
        SCOPED_TRACE(name.toStdString());
        pick(name);
        EXPECT_EQ(w().StatusText().text(), QStringLiteral("Error: '") + name + QStringLiteral("' data not found"));
        EXPECT_EQ(store::state().PrefsFile, prefsFile());
        EXPECT_TRUE(calls.documentsOpened.isEmpty());
        EXPECT_TRUE(w().MasterPasswordField().isEnabled());
        // The message goes after 4 s.
        testenv::fakeTime().advance(4000);
        EXPECT_TRUE(w().StatusText().text().isEmpty());
    }
}

TEST_F(AccountSwitch, EachAccountKeepsItsOnlineSyncStampForTheRun)
{
    ASSERT_TRUE(makeEmptyFile(dataFolder().child(QStringLiteral("Prefs-Anna.txt"))));
    store::state().LastOnlineSyncTimeStamp = 111;
    pick(QStringLiteral("Anna"));
    EXPECT_EQ(store::state().LastOnlineSyncTimeStamp, 0);
    store::state().LastOnlineSyncTimeStamp = 222;
    pick(QStringLiteral("Default"));
    EXPECT_EQ(store::state().LastOnlineSyncTimeStamp, 111);
    pick(QStringLiteral("Anna"));
    EXPECT_EQ(store::state().LastOnlineSyncTimeStamp, 222);
}

TEST_F(AccountSwitch, AChangeMadeByTheProgramSwitchesNothing)
{
    fw::PopupMenu& menu = w().UserAccountPopupMenu();
    const QString status = w().StatusText().text();
    menu.setListIndex(1);
    EXPECT_TRUE(calls.monitorLines.isEmpty());
    EXPECT_EQ(calls.queuedWorkStopped, 0);
    EXPECT_TRUE(calls.documentsOpened.isEmpty());
    EXPECT_EQ(w().StatusText().text(), status);
}

TEST_F(AccountSwitch, ChangesOfTheUnlockedAccountAreSavedBeforeTheSwitch)
{
    testenv::fakeModalHook().on<lock::MasterPasswordDialog>([](lock::MasterPasswordDialog& d) {
        d.MasterPasswordField().setText(QStringLiteral("default-pw"));
        d.EnterButton().push();
    });
    main().displayMasterPasswordDialog();
    ASSERT_TRUE(lock::state().DataUnlocked);
    store::state().Services.at(0).ServiceName = QStringLiteral("Changed");
    ASSERT_TRUE(makeEmptyFile(dataFolder().child(QStringLiteral("Prefs-Anna.txt"))));
    pick(QStringLiteral("Anna"));
    pick(QStringLiteral("Default"));
    w().MasterPasswordField().setText(QStringLiteral("default-pw"));
    w().EnterButton().push();
    ASSERT_TRUE(lock::state().SessionUnlocked);
    EXPECT_EQ(store::state().Services.at(0).ServiceName, QStringLiteral("Changed"));
}
