// The File, Edit, Help and Backup menu commands of the main window.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "main_window_fixture.h"
#include "mainwindow/document_file_types.h"
#include "store/data_file.h"
#include "store/data_text_writer.h"
#include "store/ui/restore_service_data_dialog.h"

using mainwindow::MainWindow;

namespace {

class CommandTest : public mwtest::MainWindowTest {
protected:
    // Left and top differ from each other and from 0, so a mixed-up or missing offset shows in the
    // log.
    MainWindow& placedWindow()
    {
        MainWindow& w = window();
        w.setLeft(100);
        w.setTop(150);
        return w;
    }
};

// The About double is put at 7,9 while the window sits at 100,150, so the log line proves that the
// command does not move it. The flags in that line are read inside showModal, which shows that
// they were raised before the dialog and not after it.
TEST_F(CommandTest, AboutIsShownModallyWhereItIsWithTheIdleLockHeldOff)
{
    MainWindow& w = placedWindow();
    rec.about->setLeft(7);
    rec.about->setTop(9);
    EXPECT_FALSE(w.AppleAbout_Action());
    EXPECT_EQ(mwtest::calls(), QStringList({ "about.showModal at 7,9 suspended=1 modal=1" }));
}

// The shortcut opens the folder in place of the dialog, so neither the log nor the two flags may
// change. In the second part the dialog lands 20 right of and 20 below the window: 100 + 20 and
// 150 + 20 give 120,170.
TEST_F(CommandTest, PreferencesOpensBesideTheWindowUnlessCtrlAndShiftOpenTheDataFolder)
{
    MainWindow& w = placedWindow();
    w.PrefFolderFolderItem = fw::FolderItem("/tmp/quendrel-data");
    auto& keys = *testenv::fakeKeyboard();

    keys.controlDown = keys.shiftDown = true;
    EXPECT_FALSE(w.EditPreferences_Action());
    EXPECT_EQ(testenv::fakeUrlOpener()->files, QStringList({ "/tmp/quendrel-data" }));
    EXPECT_TRUE(mwtest::calls().isEmpty());
    EXPECT_FALSE(rec.shell->autoLockSuspended());
    EXPECT_FALSE(rec.shell->modalDialogOpen());

    // One of the two keys is not enough.
    keys.shiftDown = false;
    EXPECT_FALSE(w.EditPreferences_Action());
    EXPECT_EQ(mwtest::calls(), QStringList({ "preferences.showModal at 120,170 suspended=1 modal=1" }));
}

// Three stages share one window: no manual, a manual, and a manual with both keys held. The log is
// cleared between stages because it accumulates, while the opener's list is not: its size of 1 at
// the end shows that the shortcut opened no second manual.
TEST_F(CommandTest, UserManualOpensTheManualOrWithCtrlShiftAnEmptiedMonitor)
{
    MainWindow& w = placedWindow();
    auto& keys = *testenv::fakeKeyboard();

    // No manual at start-up: nothing visible, but the idle countdown restarts.
    rec.shell->setAutoLockSuspended(true);
    EXPECT_FALSE(w.HelpUserManual_Action());
    EXPECT_EQ(mwtest::calls(), QStringList({ "shell.resetAutoLockTimer" }));
    EXPECT_FALSE(rec.shell->autoLockSuspended());
    EXPECT_TRUE(testenv::fakeUrlOpener()->files.isEmpty());

    rec.shell->manual = fw::FolderItem("/opt/quendrel/User_Manual/contents.html");
    rec.shell->manualPresent = true;
    mwtest::calls().clear();
    w.HelpUserManual_Action();
    EXPECT_EQ(testenv::fakeUrlOpener()->files, QStringList({ "/opt/quendrel/User_Manual/contents.html" }));

    keys.controlDown = keys.shiftDown = true;
    mwtest::calls().clear();
    w.HelpUserManual_Action();
    EXPECT_EQ(mwtest::calls(), QStringList({ "shell.resetAutoLockTimer", "monitor.show", "monitor.clearLog" }));
    EXPECT_EQ(testenv::fakeUrlOpener()->files.size(), 1);
}

// The order of these calls fixes the order of the addresses that the tests below compare.
void pressHelpItems(MainWindow& w)
{
    EXPECT_FALSE(w.HelpWebsite_Action());
    EXPECT_FALSE(w.HelpEmail_Action());
    EXPECT_FALSE(w.HelpSubscribe_Action());
    EXPECT_FALSE(w.HelpOnlineTutorialVideos_Action());
    EXPECT_FALSE(w.HelpBasicSetupItem_Action());
}

TEST_F(CommandTest, HelpItemsOpenTheManualsPagesWhereTheBuildNamesNoOtherAddresses)
{
    useSourceManual();
    pressHelpItems(window());
    // Without a support mail address both mail items open the contact section.
    EXPECT_EQ(urls(), QStringList({ manualPage("contents.html"), manualPage("support.html", "contact"),
                                    manualPage("support.html", "contact"), manualPage("support.html"),
                                    manualPage("first_start.html") }));
}

TEST_F(CommandTest, WithoutTheManualTheHelpItemsOpenNothing)
{
    // A manual that is not beside the program: no dead page opens.
    rec.shell->manual = fw::FolderItem("/nonexistent/User_Manual/contents.html");
    // A path is set but manualPresent stays false, so this is a known place with no manual there.
    pressHelpItems(window());
    EXPECT_TRUE(urls().isEmpty());
    EXPECT_TRUE(testenv::fakeUrlOpener()->files.isEmpty());
}

TEST_F(CommandTest, ASupportMailAddressGivesTheMailItemsTheirMessages)
{
    // The build leaves the address empty, so the environment may name it.
    qputenv("QUENDREL_SETTING_MAKER_SUPPORT_MAIL", "help@example.org");
    MainWindow& w = window();
    w.HelpEmail_Action();
    w.HelpSubscribe_Action();
    // The environment belongs to the whole process; left in place, the variable would give the
    // mail items of later tests an address.
    qunsetenv("QUENDREL_SETTING_MAKER_SUPPORT_MAIL");
    // QUrl::toString shows encoded spaces as plain ones, so the subjects read as ordinary text
    // here.
    EXPECT_EQ(urls(), QStringList({ "mailto:help@example.org?Subject=Quendrel v8.2.5 question",
                                    "mailto:help@example.org?Subject=Subscribe To Brindlecote Newsletter" }));
}

// --- Backup menu ---

class BackupTest : public CommandTest {
protected:
    // The base set-up must run first, because it resets the store state and would wipe the account
    // name set below. An invalid temporary folder fails here, and the test body is then skipped.
    // The document types are defined because the save request's filter is expected to offer *.txt.
    void SetUp() override
    {
        CommandTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        backups = fw::FolderItem(dir.path() + "/Backups");
        QDir().mkpath(backups.absolutePath());
        rec.shell->backups = backups;
        store::state().UserNameAccount = "Default";
        mainwindow::defineFileTypes();
    }

    // Empty files are enough, because the restore list takes account and time from the file name.
    // A failed ASSERT leaves this helper but not the calling test.
    void touch(const QString& name)
    {
        QFile f(backups.absolutePath() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QTemporaryDir dir;
    fw::FolderItem backups;
};

TEST_F(BackupTest, SaveProposesTheBackupNameAndAlwaysWritesTheEncryptedData)
{
    MainWindow& w = window();
    // A clock at 9:05 on 3 March 2026 gives the "0905 3Mar2026" part of the proposed name.
    testenv::fakeTime().setLocalDate(fw::Date(2026, 3, 3, 9, 5, 0));
    store::state().MasterPassword = "secret";
    // The data has not changed since it was loaded: a backup is written all
    // the same.
    store::state().ServiceDataChanged = false;
    const QString target = dir.path() + "/copy.txt";
    testenv::fakeFileChooser().answer(target);

    EXPECT_TRUE(w.BackupBackupServiceData_Action());
    ASSERT_EQ(testenv::fakeFileChooser().requests.size(), 1u);
    const fw::FileChooserRequest& r = testenv::fakeFileChooser().requests[0];
    EXPECT_EQ(r.mode, fw::FileChooserRequest::Mode::Save);
    EXPECT_EQ(r.proposedName, "Prefs-Default- Backup 0905 3Mar2026.txt");
    EXPECT_TRUE(r.filter.contains("*.txt"));
    // Reading the copy back shows that a file was written although ServiceDataChanged is false.
    EXPECT_FALSE(store::readDataFile(fw::FolderItem(target)).isEmpty());
    EXPECT_TRUE(testenv::fakeMessageBox().texts().isEmpty());
}

// The listing asks for files alone, so the Backups folder made in set-up does not count.
TEST_F(BackupTest, CancelledSaveWritesNothing)
{
    MainWindow& w = window();
    testenv::fakeFileChooser().cancel();
    EXPECT_TRUE(w.BackupBackupServiceData_Action());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// The shell receives the scope word CurrentUser and not the account name Default.
TEST_F(BackupTest, ClearAsksTheShellToDeleteTheCurrentAccountsBackups)
{
    EXPECT_TRUE(window().BackupClearAutoBackupFiles_Action());
    EXPECT_EQ(mwtest::calls(), QStringList({ "shell.clearAutoBackupFiles(CurrentUser)" }));
}

// File names carry the account and the time in seconds. The files are created as day 2, day 3, day
// 1, so creation order cannot pass for sorting, and two files of other accounts bear the latest
// stamps, so one let in would show up as row 0. The format 'f' with 0 decimals writes the stamp as
// whole digits without an exponent.
TEST_F(BackupTest, RestoreListsTheAccountsBackupsNewestFirst)
{
    const double day1 = fw::Date(2026, 3, 1, 8, 0, 0).totalSeconds();
    const double day2 = fw::Date(2026, 3, 2, 14, 30, 0).totalSeconds();
    const double day3 = fw::Date(2026, 3, 3, 20, 15, 0).totalSeconds();
    touch(QString("PrefsDOW-Default-%1.txt").arg(day2, 0, 'f', 0));
    touch(QString("PrefsDOW-Default-%1.txt").arg(day3, 0, 'f', 0));
    touch(QString("PrefsDOW-Default-%1.txt").arg(day1, 0, 'f', 0));
    touch(QString("PrefsDOW-Other-%1.txt").arg(day3 + 60, 0, 'f', 0)); // another account
    touch(QString("Prefs-Default-Backup 0905 3Mar2026.txt"));          // not an automatic one
    touch(QString("PrefsDOW-a-b-%1.txt").arg(day3 + 120, 0, 'f', 0));  // account "a-b" never matches
    store::state().UserNameAccount = "a-b";
    window().BackupRestoreServiceData_Action();
    EXPECT_EQ(testenv::fakeMessageBox().texts(), QStringList({ "There is no data to restore." }));

    store::state().UserNameAccount = "Default";
    // The message of the first attempt is dropped so that the check at the end sees the second one
    // alone.
    testenv::fakeMessageBox().shown.clear();
    EXPECT_TRUE(window().BackupRestoreServiceData_Action());
    const store::PopupRows& rows = rec.restore->restoreDayPopupMenu();
    ASSERT_EQ(rows.listCount(), 3);
    EXPECT_EQ(rows.list(0), "8:15pm 3 March 2026");
    EXPECT_EQ(rows.list(1), "2:30pm 2 March 2026");
    EXPECT_EQ(rows.list(2), "8:00am 1 March 2026");
    EXPECT_EQ(rows.listIndex(), 0);
    // Row k belongs to file (count - 1 - k): row 0 is the newest file.
    const auto& files = rec.restore->fileRefArray();
    ASSERT_EQ(files.count(), 3);
    EXPECT_EQ(files[files.count() - 1].name(), QString("PrefsDOW-Default-%1.txt").arg(day3, 0, 'f', 0));
    EXPECT_EQ(files[0].name(), QString("PrefsDOW-Default-%1.txt").arg(day1, 0, 'f', 0));
    // Unlike About and Preferences, this command leaves both flags down. The single entry also
    // shows that the attempt for a-b opened no window.
    EXPECT_EQ(mwtest::calls(), QStringList({ "restore.showModal at 0,0 suspended=0 modal=0" }));
    EXPECT_TRUE(testenv::fakeMessageBox().texts().isEmpty());
}

// A stamp of 0 means midnight on 1 January 1904, so abc sorts as the oldest file: last row, first
// array element. Both commands use the same double, so a count of 2 and not 4 shows that the lists
// do not keep the rows of the first run.
TEST_F(BackupTest, RestoreCountsAStampThatIsNotANumberAsZeroAndRefillsAReusedWindow)
{
    touch("PrefsDOW-Default-abc.txt");
    touch(QString("PrefsDOW-Default-%1.txt").arg(fw::Date(2026, 3, 1, 8, 0, 0).totalSeconds(), 0, 'f', 0));
    window().BackupRestoreServiceData_Action();
    window().BackupRestoreServiceData_Action();
    const store::PopupRows& rows = rec.restore->restoreDayPopupMenu();
    ASSERT_EQ(rows.listCount(), 2);
    EXPECT_EQ(rows.list(1), "12:00am 1 January 1904");
    EXPECT_EQ(rec.restore->fileRefArray()[0].name(), "PrefsDOW-Default-abc.txt");
}

// The store's own restore window, shown modally with the list filled.
TEST_F(BackupTest, RestoreFillsAndShowsTheProgramsRestoreWindow)
{
    // Resetting the links takes the recording restore window out again; the shell goes back in
    // because it names the backup folder.
    testenv::resetLinks();
    mainwindow::links().shell = rec.shell;
    touch(QString("PrefsDOW-Default-%1.txt").arg(fw::Date(2026, 3, 1, 8, 0, 0).totalSeconds(), 0, 'f', 0));
    touch(QString("PrefsDOW-Default-%1.txt").arg(fw::Date(2026, 3, 2, 9, 0, 0).totalSeconds(), 0, 'f', 0));
    QStringList shownRows;
    // The hook copies what the dialog shows while it is up. The selected index and the file count
    // are appended as text, so that one comparison covers everything.
    testenv::fakeModalHook().on<store::RestoreServiceDataDialog>([&](store::RestoreServiceDataDialog& d) {
        for (int i = 0; i < d.RestoreDayPopupMenu().listCount(); ++i)
            shownRows << d.RestoreDayPopupMenu().list(i);
        shownRows << QString::number(d.RestoreDayPopupMenu().listIndex()) << QString::number(d.FileRefArray.count());
        d.hide();
    });
    window().BackupRestoreServiceData_Action();
    EXPECT_EQ(shownRows, QStringList({ "9:00am 2 March 2026", "8:00am 1 March 2026", "0", "2" }));
}

// A missing folder ends the command in silence, while a folder without a matching file brings the
// "no data" message of the listing test.
TEST_F(BackupTest, RestoreWithoutABackupFolderShowsNothing)
{
    rec.shell->backups = fw::FolderItem(dir.path() + "/missing");
    EXPECT_TRUE(window().BackupRestoreServiceData_Action());
    EXPECT_TRUE(mwtest::calls().isEmpty());
    EXPECT_TRUE(testenv::fakeMessageBox().texts().isEmpty());
}

} // namespace
