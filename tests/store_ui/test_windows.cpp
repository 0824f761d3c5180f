// The store's three windows: the splash, the account-deletion confirmation
// and the restore from an automatic backup.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "app/ui/app_state.h"
#include "framework/ui/modal.h"
#include "store/data_file.h"
#include "store/data_loader.h"
#include "store/settings_dictionary.h"
#include "store/ui/confirm_delete_dialog.h"
#include "store/ui/restore_service_data_dialog.h"
#include "store/ui/splash_dialog.h"
#include "support/traced_child.h"
#include "support/ui/fakes_ui.h"

using namespace store;

namespace {

// Fresh store state for every test, and no window left from an earlier one.
class StoreWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetState();
        testenv::destroyAllWindows();
    }
    void TearDown() override
    {
        testenv::destroyAllWindows();
        app::resetState();
        resetState();
    }
};

void pressReturn(fw::Window& w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(&w, &press);
}

} // namespace

TEST_F(StoreWindows, SplashIsCreatedHiddenAndReused)
{
    SplashDialog& splash = splashDialogInstance();
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(splash.width(), 377);
    EXPECT_EQ(splash.height(), 348);
    EXPECT_EQ(splash.StaticText1().text(), QStringLiteral("Quendrel\u2122"));
    EXPECT_EQ(splash.StatusText().text(), "Initializing...");
    EXPECT_EQ(splash.VersionText().text(), "v8.2.0");
    EXPECT_EQ(splash.LoadingProgressBar().maximum(), 100);
    EXPECT_EQ(splash.LoadingProgressBar().value(), 0);
    EXPECT_EQ(splash.LoadingProgressBar().geometry(), QRect(20, 282, 337, 20));

    splash.show();
    splash.hide();
    EXPECT_EQ(&splashDialogInstance(), &splash);
    EXPECT_FALSE(splashDialogInstance().isVisible());
}

// The loader drives the real splash: no status while it is hidden, the bar
// at its end in any case.
TEST_F(StoreWindows, LoaderWritesIntoTheSplash)
{
    SplashDialog& splash = splashDialogInstance();
    loadMasterNameValuePairs("xVersionx 2.0\rxMasterQuestionCountx 0\r");
    loadServiceData(QString());
    EXPECT_EQ(splash.StatusText().text(), "Initializing...");
    EXPECT_EQ(splash.LoadingProgressBar().value(), 100);

    splash.LoadingProgressBar().setValue(0);
    splash.show();
    loadMasterNameValuePairs("xVersionx 2.0\rxMasterQuestionCountx 0\r");
    loadServiceData(QString());
    EXPECT_EQ(splash.StatusText().text(), "Loading preferences...");
    EXPECT_EQ(splash.LoadingProgressBar().value(), 100);
}

TEST_F(StoreWindows, ConfirmationAnswersNoToReturnAndIsReused)
{
    state().UserDeletionConfirmed = false;
    ConfirmDeleteDialog& dialog = confirmDeleteDialogInstance();
    testenv::drainEvents();
    EXPECT_TRUE(dialog.isVisible()); // shown once its maker returns to the loop
    EXPECT_EQ(dialog.title(), "Confirm User Data Deletion");
    EXPECT_EQ(dialog.StaticText1().text(),
              "All the user's password data will be lost.\r\rAre you sure you wish to delete this user?");

    testenv::fakeModalHook().on<ConfirmDeleteDialog>([](ConfirmDeleteDialog& w) { pressReturn(w); });
    fw::showModal(dialog);
    EXPECT_FALSE(state().UserDeletionConfirmed);
    EXPECT_FALSE(dialog.isVisible());

    testenv::fakeModalHook().on<ConfirmDeleteDialog>([](ConfirmDeleteDialog& w) { w.YesButton().click(); });
    ConfirmDeleteDialog& again = confirmDeleteDialogInstance();
    EXPECT_EQ(&again, &dialog);
    fw::showModal(again);
    EXPECT_TRUE(state().UserDeletionConfirmed);
    EXPECT_FALSE(again.isVisible());
}

namespace {

class Restore : public StoreWindows {
protected:
    void SetUp() override
    {
        StoreWindows::SetUp();
        ASSERT_TRUE(dir_.isValid());
        QDir(dir_.path()).mkdir("Backups");
        state().PrefsFile = fw::FolderItem(dir_.filePath("Prefs.txt"));
        write(state().PrefsFile, "current data\r");
        for (const char* t : { "3800000100", "3800000200", "3800000300" }) {
            fw::FolderItem b(dir_.filePath(QStringLiteral("Backups/PrefsDOW-Default-%1.txt").arg(t)));
            write(b, QByteArray("backup of ") + t + "\r");
            backups_.append(b);
        }
        RestoreServiceDataDialog& w = restoreServiceDataDialogInstance();
        w.FileRefArray = backups_;
        for (const char* row : { "time 3", "time 2", "time 1" })
            w.RestoreDayPopupMenu().addRow(row);
        w.RestoreDayPopupMenu().setListIndex(0);
        state().ServiceDataChanged = true;
    }
    static void write(const fw::FolderItem& f, const QByteArray& bytes)
    {
        QFile file(f.path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QTemporaryDir dir_;
    fw::Array<fw::FolderItem> backups_;
};

} // namespace

TEST_F(Restore, ChosenRowRestoresItsBackupAndQuits)
{
    RestoreServiceDataDialog& w = restoreServiceDataDialogInstance();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.title(), "Restore Service Data");
    w.show();
    w.RestoreDayPopupMenu().setListIndex(1);
    w.RestoreButton().click();

    EXPECT_EQ(state().PrefsFile.readAll(), "backup of 3800000200\r");
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(state().ServiceDataChanged);
    EXPECT_EQ(app::quitTimer().mode(), fw::Timer::Single);
    EXPECT_TRUE(testenv::fakeMessageBox().texts().isEmpty());

    // The save made while quitting leaves the restored file alone, also for
    // data that came from a version-1.0 file.
    state().DataFormatVersion = "1.0";
    state().ServiceDataChanged = true;
    store::saveEncryptedDataFile(state().PrefsFile, "xVersionx 2.0\r", false, store::SaveGuard::DataFile);
    EXPECT_EQ(state().PrefsFile.readAll(), "backup of 3800000200\r");
}

TEST_F(Restore, FailedCopyKeepsTheDataFileAndTheProgram)
{
    RestoreServiceDataDialog& w = restoreServiceDataDialogInstance();
    w.show();
    w.RestoreDayPopupMenu().setListIndex(2); // the oldest backup, gone since it was listed
    ASSERT_TRUE(backups_.at(0).remove());
    w.RestoreButton().click();

    EXPECT_EQ(state().PrefsFile.readAll(), "current data\r");
    EXPECT_TRUE(state().ServiceDataChanged);
    EXPECT_NE(app::quitTimer().mode(), fw::Timer::Single);
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(testenv::fakeMessageBox().texts().size(), 1);
    EXPECT_TRUE(testenv::fakeMessageBox().texts()[0].startsWith("The backup could not be restored."));
}

// A restore whose flush of the data folder the disk does not confirm has
// put the backup in place of the data file all the same: the user is told
// so, never that the data file was left as it was, and the restore goes on
// (the data in memory is not saved back over the backup at the quit).
TEST_F(Restore, ACopyTheDiskDidNotConfirmIsToldAsTheRestoreItWas)
{
    RestoreServiceDataDialog& w = restoreServiceDataDialogInstance();
    w.show();
    w.RestoreDayPopupMenu().setListIndex(1);
    state().ServiceDataChanged = false; // everything in memory was saved
    bool failed = false;
    const testenv::TracedRun run = testenv::traceChild(
        [&] {
            w.RestoreButton().click();
            return QByteArray(state().ServiceDataChanged ? "changed" : "unchanged") + '|'
                   + (app::quitTimer().mode() == fw::Timer::Single ? "quits" : "stays") + '|'
                   + testenv::fakeMessageBox().texts().join(u'|').toUtf8();
        },
        testenv::failFirst(testenv::flushOf(dir_.path()), failed));
    if (!run.traced)
        GTEST_SKIP() << "system calls cannot be traced here";
    ASSERT_TRUE(failed) << "the data folder was not flushed";
    EXPECT_EQ(state().PrefsFile.readAll(), "backup of 3800000200\r");
    EXPECT_TRUE(run.result.startsWith("unchanged|quits|")) << run.result.toStdString();
    EXPECT_TRUE(run.result.contains("did not confirm")) << run.result.toStdString();
    EXPECT_FALSE(run.result.contains("left as it was")) << run.result.toStdString();
}

TEST_F(Restore, ReturnPressesCancel)
{
    RestoreServiceDataDialog& w = restoreServiceDataDialogInstance();
    testenv::fakeModalHook().on<RestoreServiceDataDialog>([](RestoreServiceDataDialog& d) { pressReturn(d); });
    fw::showModal(w);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(state().PrefsFile.readAll(), "current data\r");
    EXPECT_TRUE(state().ServiceDataChanged);
    EXPECT_NE(app::quitTimer().mode(), fw::Timer::Single);
}
