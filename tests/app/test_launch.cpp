// The launch and the document events, driven in-process with the fake
// clock, timers and modal hook.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

#include "app/ui/app_state.h"
#include "app/ui/menu_bar.h"
#include "app/ui/monitor_dialog.h"
#include "app/ui/program_entry.h"
#include "app/ui/wiring.h"
#include "app_fixture.h"
#include "framework/files/atomic_replace.h"
#include "framework/system/single_instance.h"
#include "framework/time/clock.h"
#include "info/ui/message_windows.h"
#include "lock/lock_state.h"
#include "lock/ui/master_password_dialog.h"
#include "lock/ui/master_recovery_entry_dialog.h"
#include "mainwindow/ui/main_window.h"
#include "prefs/ui/preferences_dialog.h"
#include "server/command_envelope.h"
#include "server/server_state.h"
#include "server/settings_file.h"
#include "server/ui/settings_dialog.h"
#include "store/data_file.h"
#include "store/data_text_writer.h"
#include "store/store_state.h"
#include "store/ui/splash_dialog.h"
#include "support/failing_locks.h"
#include "support/folder_snapshot.h"
#include "support/killed_save.h"
#include "support/ui/fakes_system.h"
#include "support/ui/fakes_ui.h"

namespace apptest {
namespace {

using testenv::fakeMessageBox;
using testenv::fakeModalHook;
using testenv::fakeTime;
using testenv::loopExitCount;

QStringList modalWindowsStarted()
{
    return fakeModalHook().started;
}

// What every path of the launch ends with.
void expectLastStepsDone()
{
    ASSERT_TRUE(app::SyncMenu());
    ASSERT_TRUE(app::BackupMenu());
    EXPECT_TRUE(app::SyncMenu()->isClosed());
    EXPECT_TRUE(app::BackupMenu()->isClosed());
    EXPECT_FALSE(app::QNServerMenu()->isClosed());
    EXPECT_EQ(info::newsDialogInstance().title(), QStringLiteral("Security News / Policy"));
    EXPECT_TRUE(store::state().GetNewsOnLaunch);
    EXPECT_TRUE(prefs::preferencesDialogInstance().UserAccountGroupBox().isHidden());
}

// The quit timer ends the program 100 ms after it was switched on, not
// before.
void expectQuitAfter100ms()
{
    ASSERT_TRUE(app::state().QuitTimer);
    EXPECT_EQ(app::state().QuitTimer->mode(), fw::Timer::Single);
    const int before = loopExitCount();
    fakeTime().advance(99);
    EXPECT_EQ(loopExitCount(), before);
    fakeTime().advance(1);
    EXPECT_EQ(loopExitCount(), before + 1);
    EXPECT_TRUE(app::state().QuitRequested);
}

TEST_F(AppTest, FreshDataFolderWithoutServerSettingsAsksForThemAndQuitWritesNothing)
{
    ASSERT_FALSE(dataFolder().exists());
    quitAtServerSettings();
    launch();

    EXPECT_TRUE(dataFolder().exists());
    EXPECT_FALSE(app::state().DataFolderExisted);
    EXPECT_EQ(modalWindowsStarted(), QStringList { QStringLiteral("QNServerDialog") });
    EXPECT_EQ(server::qnServerDialogInstance().DoneButton->caption(), QStringLiteral("Quit"));
    EXPECT_TRUE(application().isCustomQuitImmediately);
    EXPECT_TRUE(app::state().OpenEventFinished);
    // Quit chosen: no splash, and the document event holds back.
    EXPECT_FALSE(store::splashDialogInstance().isVisible());
    EXPECT_TRUE(store::state().PrefsFile.isNil());
    EXPECT_FALSE(store::state().StartupComplete);
    expectLastStepsDone();
    EXPECT_TRUE(dataFolderEntries().isEmpty()) << dataFolderEntries().join(u',').toStdString();

    expectQuitAfter100ms();
    // Quitting closes every window; none of them writes.
    EXPECT_TRUE(dataFolderEntries().isEmpty()) << dataFolderEntries().join(u',').toStdString();
    EXPECT_TRUE(fakeMessageBox().texts().isEmpty()) << fakeMessageBox().texts().join(u'|').toStdString();
}

TEST_F(AppTest, ValidServerSettingsShowSplashThenMasterPasswordEditorOnFirstStart)
{
    writeServerSettings();
    closeMasterPasswordEditor();

    application().Event_Open();
    EXPECT_TRUE(modalWindowsStarted().isEmpty());
    EXPECT_TRUE(server::state().isQNServerMode);
    store::SplashDialog& splash = store::splashDialogInstance();
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(splash.VersionText().text(), QStringLiteral("v8.2.5"));
    EXPECT_EQ(app::state().SplashShownTicks, fw::ticks());
    EXPECT_TRUE(dataFolder().child(QStringLiteral("Backups")).isDirectory());
    EXPECT_TRUE(dataFolder().child(QStringLiteral("DistributionLog.txt")).exists());
    EXPECT_EQ(mainwindow::mainWindowInstance().VersionText().text(), QStringLiteral("v8.2.5"));
    EXPECT_EQ(mainwindow::mainWindowInstance().title(), QStringLiteral("Quendrel "));
    expectLastStepsDone();

    application().Event_NewDocument();
    EXPECT_EQ(modalWindowsStarted(), QStringList { QStringLiteral("MasterRecoveryEntryDialog") });
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(store::state().PrefsFile, prefsFile());
    EXPECT_TRUE(store::state().EnableAutoDistribution);
    // One validate command went to the configured server.
    EXPECT_EQ(server::state().currentQNSCommandName, server::qnsCommandName(0));
    EXPECT_EQ(mainwindow::mainWindowInstance().SecondTimer().mode(), fw::Timer::Multiple);
    // No services: the quick-start help opens shortly.
    EXPECT_EQ(mainwindow::mainWindowInstance().QuickStartHelpTimer().mode(), fw::Timer::Single);
    EXPECT_TRUE(store::state().StartupComplete);
    EXPECT_FALSE(application().newDocumentEventPending());
}

TEST_F(AppTest, ExistingDataFileLeadsToTheUnlockWindow)
{
    writeServerSettings();
    writeDataFile();
    QString splashStatus;
    testenv::fakeModalHook().on<lock::MasterPasswordDialog>([&](lock::MasterPasswordDialog& w) {
        splashStatus = store::splashDialogInstance().StatusText().text();
        w.hide();
    });
    launch();

    EXPECT_TRUE(app::state().DataFolderExisted);
    EXPECT_EQ(modalWindowsStarted(), QStringList { QStringLiteral("MasterPasswordDialog") });
    EXPECT_EQ(splashStatus, QStringLiteral("Checking resources..."));
    EXPECT_FALSE(store::state().StoredCoreBlock.isEmpty());
    // Left without the password: the program is to quit.
    ASSERT_TRUE(app::state().QuitTimer);
    EXPECT_EQ(app::state().QuitTimer->mode(), fw::Timer::Single);
}

// The clean-up of killed saves, at start-up and at every save in the data
// folder: what the program's own killed saves left goes, and every file of
// the user's beside the data file and the server settings stays byte for
// byte, whatever its name (among them an older build's temporaries, which
// look just like a user's copies), and so does the temporary of a save
// still being written. With a data file that is a link into another
// folder, the save writes through the link, and nothing in that folder is
// touched.
class KilledSaveCleanUpTest : public AppTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KilledSaveCleanUpTest, AStartAndASaveRemoveOnlyWhatTheProgramsOwnKilledSavesLeft)
{
    const bool linked = GetParam();
    writeServerSettings();
    writeDataFile();
    const fw::FolderItem prefs = prefsFile();
    const fw::FolderItem qnServer = dataFolder().child(QStringLiteral("QNServer.txt"));
    const auto put = [](const fw::FolderItem& file) {
        QFile out(file.path());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("the user's own " + file.name().toUtf8());
    };
    // Where the data file's content lies, and what else lies there.
    fw::FolderItem contentFolder = dataFolder();
    testenv::FolderSnapshot linkFolder;
    if (linked) {
        contentFolder = root().child(QStringLiteral("other"));
        ASSERT_TRUE(contentFolder.createAsFolder());
        const fw::FolderItem real = contentFolder.child(QStringLiteral("Prefs.txt"));
        ASSERT_TRUE(prefs.moveTo(real));
        ASSERT_TRUE(QFile::link(real.path(), prefs.path()));
        for (const char* name :
             { "Prefs.txt.a1B2c3", "Prefs.txt.ZZZZZZ", "Prefs.txt.Backup", ".quendrel-save.Prefs.txt.a1B2c3" })
            put(contentFolder.child(QString::fromLatin1(name)));
    }
    // The user's copies, and the temporaries of an older build, which no one
    // can tell from them.
    const QStringList users { "Prefs.txt.Backup", "Prefs.txt.OLD001", "QNServer.txt.2024v1", "Prefs.txt.backup",
                              "QNServer.txt.old", "Prefs.txt.a1B2c3", "QNServer.txt.Zz9Yy8", "Prefs-bob.txt.000000" };
    testenv::FolderSnapshot before;
    for (const QString& name : users) {
        put(dataFolder().child(name));
        before[name.toStdString()] = testenv::describeEntry(dataFolder().child(name).path()).toStdString();
    }
    const auto usersFiles = [&] {
        testenv::FolderSnapshot now;
        for (const QString& name : users)
            now[name.toStdString()] = testenv::describeEntry(dataFolder().child(name).path()).toStdString();
        return now;
    };
    // Killed saves of both files; through a link the data file's temporary
    // lies in the link's folder, which is the user's and keeps it.
    const auto killSaves = [&] {
        QStringList left = testenv::leaveKilledSave(qnServer);
        EXPECT_EQ(left.size(), 1);
        const QStringList ofPrefs = testenv::leaveKilledSave(prefs, contentFolder);
        EXPECT_EQ(ofPrefs.size(), 1);
        if (!linked)
            left += ofPrefs;
        linkFolder = linked ? testenv::folderSnapshot(contentFolder, { QStringLiteral("Prefs.txt") })
                            : testenv::FolderSnapshot();
        return left;
    };
    const auto expectOnlyLeftoversGone = [&](const QStringList& leftovers, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(usersFiles(), before);
        for (const QString& name : leftovers)
            EXPECT_FALSE(dataFolder().child(name).exists()) << name.toStdString();
        if (linked) {
            EXPECT_TRUE(prefs.isSymLink());
            EXPECT_EQ(testenv::folderSnapshot(contentFolder, { QStringLiteral("Prefs.txt") }), linkFolder);
        }
        EXPECT_FALSE(store::readDataFile(prefs).isEmpty());
    };

    const QStringList killedBeforeTheStart = killSaves();
    // Another account's data file, being saved all the while.
    const fw::FolderItem bobs = dataFolder().child(QStringLiteral("Prefs-bob.txt"));
    fw::FileReplacement live(bobs);
    ASSERT_TRUE(live.open(nullptr));
    ASSERT_TRUE(live.write("bob's data", nullptr));
    closeUnlockWindow();
    launch();
    ASSERT_FALSE(store::state().StoredCoreBlock.isEmpty());
    expectOnlyLeftoversGone(killedBeforeTheStart, "after the start");

    const QStringList killedSinceTheStart = killSaves();
    store::state().MasterPassword = QStringLiteral("correct horse");
    store::state().ServiceDataChanged = true;
    store::saveDataFile();
    server::saveQNServerPrefs();
    EXPECT_TRUE(fakeMessageBox().texts().isEmpty()) << fakeMessageBox().texts().join(u'|').toStdString();
    expectOnlyLeftoversGone(killedSinceTheStart, "after a save");
    QString error;
    EXPECT_TRUE(live.commit(&error)) << error.toStdString();
    EXPECT_EQ(bobs.readAll(), QByteArray("bob's data"));
}

INSTANTIATE_TEST_SUITE_P(DataFile, KilledSaveCleanUpTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ALinkIntoAnotherFolder" : "APlainFile");
                         });

// A backup copy killed half-way leaves its marked temporary in "Backups":
// the next start removes it, and nothing else there (the user's own files
// whatever their names, the mark on what no copy makes, a temporary that a
// live copy still holds). A backup folder that is a link leads to a place
// of the user's, which is never cleaned.
class KilledBackupCleanUpTest : public AppTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KilledBackupCleanUpTest, AStartRemovesAKilledBackupsTemporaryAndNothingElseThere)
{
    const bool linked = GetParam();
    writeServerSettings();
    writeDataFile();
    fw::FolderItem backups = dataFolder().child(QStringLiteral("Backups"));
    if (linked) {
        const fw::FolderItem elsewhere = root().child(QStringLiteral("my backups"));
        ASSERT_TRUE(elsewhere.createAsFolder());
        ASSERT_TRUE(QFile::link(elsewhere.path(), backups.path()));
        backups = elsewhere;
    } else {
        ASSERT_TRUE(backups.createAsFolder());
    }
    const auto put = [](const fw::FolderItem& file) {
        QFile out(file.path());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("the user's own " + file.name().toUtf8());
    };
    const fw::FolderItem backup = backups.child(QStringLiteral("Prefs-Default-Backup 0930 250101.txt"));
    ASSERT_TRUE(fw::atomicReplace(backup, "a backup"));
    const QStringList killed = testenv::leaveKilledSave(backup);
    ASSERT_EQ(killed.size(), 1);
    for (const char* name : { "My notes.txt", "Prefs.txt.a1B2c3", "PrefsDOW-Default-3800000000.txt" })
        put(backups.child(QString::fromLatin1(name)));
    const fw::FolderItem notes = backups.child(QStringLiteral("My notes.txt"));
    ASSERT_TRUE(QFile::link(notes.path(), backups.child(QStringLiteral(".quendrel-save.a.txt.Link01")).path()));
    ASSERT_TRUE(backups.child(QStringLiteral(".quendrel-save.a.txt.Fold01")).createAsFolder());
    ASSERT_EQ(
        ::link(QFile::encodeName(notes.path()).constData(),
               QFile::encodeName(backups.child(QStringLiteral(".quendrel-save.a.txt.Name01")).path()).constData()),
        0);
    if (::geteuid() == 0) {
        const fw::FolderItem others = backups.child(QStringLiteral(".quendrel-save.a.txt.User01"));
        put(others);
        ASSERT_EQ(::chown(QFile::encodeName(others.path()).constData(), 65534, 65534), 0);
    }
    // A copy still being written.
    fw::FileReplacement live(backups.child(QStringLiteral("Prefs-Default-Backup 0931 250101.txt")));
    ASSERT_TRUE(live.open(nullptr));
    ASSERT_TRUE(live.write("half a backup", nullptr));
    const testenv::FolderSnapshot kept = testenv::folderSnapshot(backups, killed);

    closeUnlockWindow();
    launch();
    ASSERT_FALSE(store::state().StoredCoreBlock.isEmpty());
    EXPECT_EQ(backups.child(killed[0]).exists(), linked);
    EXPECT_EQ(testenv::folderSnapshot(backups, killed), kept);
    QString error;
    EXPECT_TRUE(live.commit(&error)) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backups, KilledBackupCleanUpTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ALinkToAFolderOfTheUsers" : "AFolder");
                         });

// Another program's hold of the data folder's lock file: its own open
// file, locked, naming it as the program names itself there.
class ForeignHold {
public:
    explicit ForeignHold(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        const QByteArray text = QByteArray::number(::getpid()) + "\nelsewhere\n";
        held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0
                && ::write(fd_, text.constData(), size_t(text.size())) == text.size();
    }
    ~ForeignHold()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool held() const { return held_; }

    // Whether anyone holds the file's lock.
    static bool isHeld(const QString& path)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        return held;
    }

private:
    int fd_;
    bool held_ = false;
};

// A second start in the same session, where the first copy holds the
// session's lock and the data folder's: it quits at once without a word,
// as the first is on the same desktop.
TEST_F(AppTest, SecondInstanceQuitsAtOnceAndLeavesTheFirstOnesLockAlone)
{
    fw::SingleInstanceLock first;
    ASSERT_TRUE(first.tryEnter());
    ASSERT_TRUE(first.path().startsWith(runtimeFolder()));
    ASSERT_TRUE(dataFolder().createAsFolder());
    const QString lockFile = dataFolder().path() + QStringLiteral("/.quendrel.lock");
    ForeignHold firstsFolder(lockFile);
    ASSERT_TRUE(firstsFolder.held());
    const testenv::FolderSnapshot before = testenv::folderSnapshot(dataFolder());

    launch();

    EXPECT_TRUE(app::state().SecondInstanceQuitting);
    EXPECT_FALSE(app::state().OpenEventFinished);
    EXPECT_TRUE(application().newDocumentEventPending());
    EXPECT_TRUE(modalWindowsStarted().isEmpty());
    EXPECT_TRUE(fakeMessageBox().shown.empty()) << fakeMessageBox().texts().join(u'|').toStdString();
    EXPECT_FALSE(store::splashDialogInstance().isVisible());
    EXPECT_EQ(testenv::folderSnapshot(dataFolder()), before);
    expectLastStepsDone();

    expectQuitAfter100ms();
    EXPECT_TRUE(first.isHeld());
    EXPECT_TRUE(QFile::exists(first.path()));
    fw::SingleInstanceLock third;
    EXPECT_FALSE(third.tryEnter());
    EXPECT_TRUE(ForeignHold::isHeld(lockFile));
}

// Who else holds what when a program starts on a data folder, and whether
// it may run there. Only one program may run on a data folder, whatever
// session it comes from: another login, ssh or su each have their own
// runtime folder, and two programs would each save over the other's data
// file and clean away the other's temporaries. And only one copy runs in a
// session, whatever data folder it runs on: one that finds the session's
// lock held quits without a word, as before there were data folder locks
// (an older build still running holds that lock alone).
struct StartRow {
    const char* name;
    // The data folder exists, with server settings and a data file.
    bool dataFolderExists;
    // A copy of this session holds the runtime folder's lock.
    bool sessionCopy;
    // What lies in the lock file's place, or holds it.
    enum class Lock { None, HeldElsewhere, LeftByAKilledProgram, Link, NoLocks } lock;
    // The answer to the question about a file system without locks.
    int answer;
    bool runs;
    // What the message says (empty: no message).
    const char* says;
};

void PrintTo(const StartRow& row, std::ostream* os)
{
    *os << row.name;
}

class DataFolderStartTest : public AppTest, public ::testing::WithParamInterface<StartRow> {};

TEST_P(DataFolderStartTest, OneProgramPerDataFolderAndARefusedOneTouchesNothing)
{
    const StartRow& row = GetParam();
    using Lock = StartRow::Lock;
    const QString lockFile = dataFolder().path() + QStringLiteral("/.quendrel.lock");
    // On a first start, what the data folder holds when the launch first
    // waits for the user: the lock, held, and nothing else.
    std::optional<bool> onlyTheLockWhenAsked;
    if (row.dataFolderExists) {
        writeServerSettings();
        writeDataFile();
        closeUnlockWindow();
    } else {
        fakeModalHook().on<server::QNServerDialog>([&](server::QNServerDialog& w) {
            onlyTheLockWhenAsked =
                ForeignHold::isHeld(lockFile) && dataFolderEntries().isEmpty() && dataFolder().trueItems().size() == 1;
            w.DoneButton->push();
        });
    }
    const fw::FolderItem usersFile = root().child(QStringLiteral("Notes.txt"));
    std::unique_ptr<ForeignHold> elsewhere;
    switch (row.lock) {
    case Lock::None: break;
    case Lock::HeldElsewhere:
        elsewhere = std::make_unique<ForeignHold>(lockFile);
        ASSERT_TRUE(elsewhere->held());
        break;
    case Lock::LeftByAKilledProgram: {
        QFile left(lockFile);
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        left.write("2147480000\nsomewhere\n");
        break;
    }
    case Lock::Link:
        ASSERT_TRUE(fw::atomicReplace(usersFile, "the user's notes"));
        ASSERT_TRUE(QFile::link(usersFile.path(), lockFile));
        break;
    case Lock::NoLocks: fakeMessageBox().answer(row.answer); break;
    }
    fw::SingleInstanceLock session;
    if (row.sessionCopy) {
        ASSERT_TRUE(session.tryEnter());
    }
    const testenv::FolderSnapshot before = testenv::folderSnapshot(dataFolder());
    const QString usersBefore = testenv::describeEntry(usersFile.path());

    {
        std::unique_ptr<testenv::FailingLocks> noLocks;
        if (row.lock == Lock::NoLocks)
            noLocks = std::make_unique<testenv::FailingLocks>(ENOLCK);
        launch();
    }

    const QStringList messages = fakeMessageBox().texts();
    if (*row.says) {
        ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
        EXPECT_TRUE(messages[0].contains(QString::fromUtf8(row.says))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(dataFolder().path())) << messages[0].toStdString();
    } else {
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    }
    if (row.lock == Lock::HeldElsewhere && *row.says) {
        EXPECT_TRUE(messages.value(0).contains(QStringLiteral("(process %1 on elsewhere)").arg(::getpid())))
            << messages.value(0).toStdString();
    }
    if (row.lock == Lock::NoLocks) {
        ASSERT_EQ(fakeMessageBox().shown.size(), 1u);
        EXPECT_EQ(fakeMessageBox().shown[0].buttons,
                  (QStringList { QStringLiteral("Quit"), QStringLiteral("Start Anyway") }));
    }
    EXPECT_EQ(testenv::describeEntry(usersFile.path()), usersBefore);

    if (row.runs) {
        EXPECT_FALSE(app::state().SecondInstanceQuitting);
        EXPECT_TRUE(app::state().OpenEventFinished);
        // Held from before anything is written in the folder, by a file of
        // its own: a second program is refused, whatever its session.
        if (row.lock != Lock::NoLocks) {
            EXPECT_TRUE(ForeignHold::isHeld(lockFile));
            EXPECT_EQ(testenv::describeEntry(lockFile).left(4), QStringLiteral("file"));
        }
        EXPECT_EQ(app::state().DataFolderExisted, row.dataFolderExists);
        if (!row.dataFolderExists) {
            EXPECT_EQ(onlyTheLockWhenAsked, std::optional<bool>(true));
        }
        return;
    }
    EXPECT_TRUE(app::state().SecondInstanceQuitting);
    EXPECT_FALSE(app::state().OpenEventFinished);
    EXPECT_TRUE(modalWindowsStarted().isEmpty());
    EXPECT_FALSE(store::splashDialogInstance().isVisible());
    expectLastStepsDone();
    expectQuitAfter100ms();
    EXPECT_EQ(testenv::folderSnapshot(dataFolder()), before);
    // It leaves the session's lock as it found it.
    if (!row.sessionCopy) {
        fw::SingleInstanceLock next;
        EXPECT_TRUE(next.tryEnter());
    }
    if (elsewhere) {
        EXPECT_TRUE(ForeignHold::isHeld(lockFile));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DataFolderStartTest,
    ::testing::Values(
        StartRow { "AProgramOfAnotherSessionHoldsIt", true, false, StartRow::Lock::HeldElsewhere, 0, false,
                   "Quendrel is already running on its data folder" },
        StartRow { "ACopyOfThisSessionHoldsIt", true, true, StartRow::Lock::HeldElsewhere, 0, false, "" },
        // A copy of this session that holds no data folder's lock: an older
        // build, which takes none, or a copy on another data folder.
        StartRow { "ACopyOfThisSessionHoldsOnlyTheSessionsLock", true, true, StartRow::Lock::None, 0, false, "" },
        StartRow { "ACopyOfThisSessionRunsWhereTheDataFolderIsNew", false, true, StartRow::Lock::None, 0, false, "" },
        StartRow { "AKilledProgramLeftItsLockFile", true, false, StartRow::Lock::LeftByAKilledProgram, 0, true, "" },
        StartRow { "TheLockFileIsALink", true, false, StartRow::Lock::Link, 0, false, "is a symbolic link" },
        StartRow { "ItsFileSystemCannotLockAndTheUserQuits", true, false, StartRow::Lock::NoLocks, 0, false,
                   "does not support locks" },
        StartRow { "ItsFileSystemCannotLockAndTheUserStartsAnyway", true, false, StartRow::Lock::NoLocks, 1, true,
                   "does not support locks" },
        StartRow { "AFirstStartMakesTheFolderForItsLock", false, false, StartRow::Lock::None, 0, true, "" }),
    [](const ::testing::TestParamInfo<StartRow>& info) { return std::string(info.param.name); });

TEST_F(AppTest, OpeningACorruptDocumentSaysSoAndQuitsLeavingTheFileAlone)
{
    writeServerSettings();
    const fw::FolderItem file = root().child(QStringLiteral("Foreign.qne"));
    const QByteArray bytes("not a Quendrel data file\r");
    {
        QFile f(file.path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    application().Event_Open();
    application().Event_OpenDocument(file);

    EXPECT_EQ(fakeMessageBox().texts(), QStringList { QStringLiteral("The selected Quendrel data file is corrupt.") });
    EXPECT_TRUE(store::state().PrefsFile.isNil());
    EXPECT_TRUE(modalWindowsStarted().isEmpty());
    EXPECT_FALSE(store::state().StartupComplete);
    expectQuitAfter100ms();
    EXPECT_EQ(file.readAll(), bytes);
}

// Document events that arrive while the launch waits in the settings window.
struct EarlyEvents {
    const char* name;
    bool newDocument;
    bool openDocument;
    const char* expectedModal;
    bool expectOpenedFile;
};

void PrintTo(const EarlyEvents& e, std::ostream* os)
{
    *os << e.name;
}

class EarlyDocumentEvents : public AppTest, public ::testing::WithParamInterface<EarlyEvents> {};

TEST_P(EarlyDocumentEvents, RunOnceAtTheLaunchsEnd)
{
    const EarlyEvents& p = GetParam();
    writeDataFile();
    const fw::FolderItem other = root().child(QStringLiteral("Other.txt"));
    ASSERT_TRUE(prefsFile().moveTo(other));
    ASSERT_TRUE(dataFolder().remove());

    bool ranDuringSettings = false;
    fakeModalHook().on<server::QNServerDialog>([&](server::QNServerDialog& w) {
        if (p.newDocument)
            application().NewDocument();
        if (p.openDocument)
            application().OpenDocument(other);
        ranDuringSettings = store::state().StartupComplete || !store::state().PrefsFile.isNil();
        // Settings entered: the window closes without "Quit".
        w.hide();
    });
    bool menusOpenAtDocument = false;
    auto atDocument = [&](fw::Window& w) {
        menusOpenAtDocument = !app::SyncMenu()->isClosed();
        w.hide();
    };
    fakeModalHook().on<lock::MasterRecoveryEntryDialog>([&](lock::MasterRecoveryEntryDialog& w) { atDocument(w); });
    fakeModalHook().on<lock::MasterPasswordDialog>([&](lock::MasterPasswordDialog& w) { atDocument(w); });

    application().Event_Open();

    EXPECT_FALSE(ranDuringSettings);
    EXPECT_EQ(modalWindowsStarted(),
              (QStringList { QStringLiteral("QNServerDialog"), QString::fromLatin1(p.expectedModal) }));
    EXPECT_TRUE(menusOpenAtDocument);
    EXPECT_EQ(store::state().PrefsFile, p.expectOpenedFile ? other : prefsFile());
    EXPECT_FALSE(application().newDocumentEventPending());
    // When both came, only New Document ran; the other stays marked.
    EXPECT_EQ(application().openDocumentEventPending(), p.newDocument && p.openDocument);
    expectLastStepsDone();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Launch, EarlyDocumentEvents,
    ::testing::Values(EarlyEvents{ "NewDocument", true, false, "MasterRecoveryEntryDialog", false },
                      EarlyEvents{ "OpenDocument", false, true, "MasterPasswordDialog", true },
                      EarlyEvents{ "Both", true, true, "MasterRecoveryEntryDialog", false }),
    [](const ::testing::TestParamInfo<EarlyEvents>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(AppTest, QuitChosenHoldsBackADocumentEventThatArrivedMeanwhile)
{
    writeDataFile();
    fakeModalHook().on<server::QNServerDialog>([&](server::QNServerDialog& w) {
        application().NewDocument();
        w.DoneButton->push();
    });
    application().Event_Open();
    // The framework delivers its own New Document after the Open event.
    application().Event_NewDocument();

    EXPECT_EQ(modalWindowsStarted(), QStringList { QStringLiteral("QNServerDialog") });
    EXPECT_TRUE(store::state().PrefsFile.isNil());
    EXPECT_EQ(store::state().MasterNameValuePairs.count(), 0);
    expectQuitAfter100ms();
}

TEST_F(AppTest, EachLaunchAppendsItsLineToTheActivityLog)
{
    writeServerSettings();
    closeMasterPasswordEditor();
    application().Event_Open();
    const fw::FolderItem log = dataFolder().child(QStringLiteral("DistributionLog.txt"));
    const QRegularExpression line(QStringLiteral("^Quendrel launch date: 9:30:0\\d(am|AM) \\S.*2024$"));

    QStringList lines = QString::fromUtf8(log.readAll()).split(QChar(13));
    ASSERT_EQ(lines.size(), 2) << lines.join(u'|').toStdString();
    EXPECT_TRUE(line.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QString());

    // A second run of the program: an empty line, then its own line.
    application().QNMutex.reset();
    application().DataFolderLock.reset();
    testenv::destroyAllWindows();
    resetProgramState();
    app::wireProgram();
    fakeModalHook().started.clear();
    app::App second;
    second.Event_Open();
    lines = QString::fromUtf8(log.readAll()).split(QChar(13));
    ASSERT_EQ(lines.size(), 4) << lines.join(u'|').toStdString();
    EXPECT_TRUE(line.match(lines[0]).hasMatch());
    EXPECT_EQ(lines[1], QString());
    EXPECT_TRUE(line.match(lines[2]).hasMatch()) << lines[2].toStdString();
    EXPECT_EQ(lines[3], QString());
    testenv::destroyAllWindows();
}

// An unreadable data file is kept aside and the user is asked: a new account
// starts only when the user says so; otherwise the program quits and writes
// no data file. The damaged bytes are in the backup folder either way.
class UnreadableDataFileTest : public AppTest {
protected:
    const QByteArray damaged_ { "AAAAdamaged-base64-that-does-not-decrypt====\r" };

    // Launches on a damaged data file with `answer` scripted for the
    // question; true when the damaged bytes are in the backup folder.
    bool launchAnswering(int answer)
    {
        writeServerSettings();
        QFile f(prefsFile().path());
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(damaged_);
        f.close();
        closeMasterPasswordEditor();
        fakeMessageBox().answer(answer);
        launch();
        EXPECT_EQ(fakeMessageBox().texts().size(), 1);
        EXPECT_TRUE(fakeMessageBox().texts().value(0).contains(QStringLiteral("could not be read")));
        bool kept = false;
        for (const fw::FolderItem& item : dataFolder().child(QStringLiteral("Backups")).trueItems())
            kept = kept || item.readAll() == damaged_;
        return kept;
    }
};

TEST_F(UnreadableDataFileTest, ANewAccountStartsWhenTheUserSaysSo)
{
    EXPECT_TRUE(launchAnswering(1));
    // The account starts afresh: the master-password editor.
    EXPECT_EQ(modalWindowsStarted(), QStringList { QStringLiteral("MasterRecoveryEntryDialog") });
}

TEST_F(UnreadableDataFileTest, OtherwiseTheProgramQuitsAndWritesNoDataFile)
{
    const int before = loopExitCount();
    EXPECT_TRUE(launchAnswering(0));
    EXPECT_TRUE(modalWindowsStarted().isEmpty());
    ASSERT_TRUE(app::state().QuitTimer);
    EXPECT_EQ(app::state().QuitTimer->mode(), fw::Timer::Single);
    fakeTime().advance(100);
    EXPECT_EQ(loopExitCount(), before + 1);
    EXPECT_FALSE(prefsFile().exists());
}

TEST_F(AppTest, ControlAndShiftHeldAtLaunchShowTheMonitorWithAnEmptyLog)
{
    writeServerSettings();
    testenv::fakeKeyboard()->controlDown = true;
    testenv::fakeKeyboard()->shiftDown = true;
    app::MonitorDialog& monitor = app::monitorDialogInstance();
    monitor.show();
    monitor.WriteMessage(true, QStringLiteral("old line"));
    monitor.hide();

    application().Event_Open();
    testenv::fakeKeyboard()->controlDown = false;
    testenv::fakeKeyboard()->shiftDown = false;

    EXPECT_TRUE(monitor.isVisible());
    EXPECT_EQ(monitor.MsgField()->text(), QString());
}

TEST_F(AppTest, PlainLaunchLeavesTheMonitorHidden)
{
    writeServerSettings();
    application().Event_Open();
    EXPECT_FALSE(app::monitorDialogInstance().isVisible());
    EXPECT_TRUE(prefs::preferencesDialogInstance().TransparencySlider().isHidden());
    EXPECT_TRUE(prefs::preferencesDialogInstance().AutoSyncCheckBox().isHidden());
    EXPECT_TRUE(info::quickStartDialogInstance().LaunchInfoText().isHidden());
    EXPECT_TRUE(info::quickStartDialogInstance().GetNewsOnLaunchCheckBox().isHidden());
    ASSERT_TRUE(lock::state().OnlineSyncStampByAccount.hasKey(QStringLiteral("Default")));
    EXPECT_EQ(lock::state().OnlineSyncStampByAccount.value(QStringLiteral("Default")), 0);
    EXPECT_EQ(application().PathSeparator, QStringLiteral(":"));
    EXPECT_TRUE(info::state().SharedMessageDialog);
}

} // namespace
} // namespace apptest

namespace apptest {
namespace {

TEST_F(AppTest, OpeningADocumentWhileUnlockedSavesTheDataInMemoryFirst)
{
    writeServerSettings();
    writeDataFile(QStringLiteral("first"));
    const fw::FolderItem other = root().child(QStringLiteral("Other.txt"));
    ASSERT_TRUE(prefsFile().copyFileTo(other));
    closeUnlockWindow();
    application().Event_Open();

    // As after an unlock and an edit: the data in memory is the user's.
    store::StoreState& s = store::state();
    s.PrefsFile = prefsFile();
    s.MasterPassword = QStringLiteral("first");
    const QString x = QStringLiteral("x");
    s.Services.append({ .ServiceName = QStringLiteral("Added Meanwhile"),
                        .ServiceCategory = QStringLiteral("Unsorted"),
                        .ServiceLastUseTime = x,
                        .ServiceNotes = x,
                        .ServicePassword = x,
                        .ServiceSubCategory = x,
                        .ServiceType = x,
                        .ServiceUpdateTime = QStringLiteral("3800000000"),
                        .ServiceUseCount = 0,
                        .ServiceUsername = x,
                        .ServiceWebAddress = x });
    s.ServiceDataChanged = true;
    s.StartupComplete = true;
    lock::state().DataUnlocked = true;
    const QByteArray before = prefsFile().readAll();

    application().Event_OpenDocument(other);

    EXPECT_EQ(store::state().PrefsFile, other);
    // The file now holds the data as it was in memory (its services lie
    // inside the enciphered core block).
    EXPECT_NE(prefsFile().readAll(), before);
    EXPECT_FALSE(store::readDataFile(prefsFile()).isEmpty());
}

TEST_F(AppTest, OpeningADocumentWhileLockedSavesNothing)
{
    writeServerSettings();
    writeDataFile(QStringLiteral("first"));
    const QByteArray before = prefsFile().readAll();
    const fw::FolderItem other = root().child(QStringLiteral("Other.txt"));
    ASSERT_TRUE(prefsFile().copyFileTo(other));
    closeUnlockWindow();
    launch();
    ASSERT_FALSE(lock::state().DataUnlocked);
    store::state().ServiceDataChanged = true;

    application().Event_OpenDocument(other);
    EXPECT_EQ(prefsFile().readAll(), before);
}

TEST_F(AppTest, ATagInsideAnotherStoredValueDoesNotRedirectTheServer)
{
    if (!dataFolder().exists()) {
        ASSERT_TRUE(dataFolder().createAsFolder());
    }
    server::ServerState& s = server::state();
    s.QNServerSettingsFile = dataFolder().child(QStringLiteral("QNServer.txt"));
    s.QNServerOrganisation = QStringLiteral("<QNServerIPAddress>10.9.8.7</QNServerIPAddress>");
    s.QNServerIPAddress = QStringLiteral("127.0.0.1");
    server::saveQNServerPrefs();
    server::resetState();

    application().Event_Open();
    EXPECT_TRUE(server::state().isQNServerMode);
    EXPECT_EQ(server::state().QNServerIPAddress, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(modalWindowsStarted().isEmpty());
}

} // namespace
} // namespace apptest
