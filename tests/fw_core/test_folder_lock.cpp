// The lock a program holds on its data folder: one holder at a time,
// whatever process or session asks; gone with its holder however that ends;
// never taken through something planted in the lock file's place.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/files/folder_lock.h"
#include "posix_mode.h"
#include "support/failing_locks.h"
#include "support/folder_snapshot.h"
#include "support/scratch_disk.h"

using fw::FolderLock;
using State = fw::FolderLock::State;

namespace {

// A child process that takes the folder's lock and then waits to be
// killed, as another program on the folder does.
class HoldingChild {
public:
    explicit HoldingChild(const QString& folder)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            FolderLock lock(folder);
            const char held = lock.tryLock() == State::Held ? 'y' : 'n';
            (void)!::write(ready[1], &held, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char held = 'n';
        held_ = pid_ > 0 && ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
    }
    ~HoldingChild() { kill(); }

    bool holds() const { return held_; }
    pid_t pid() const { return pid_; }
    // As kill -9 ends a program: no handler of its own runs.
    void kill()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

class FolderLockTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString folder() const { return dir_.path(); }
    QString lockPath() const { return dir_.filePath(QString::fromLatin1(FolderLock::kFileName)); }

    QTemporaryDir dir_;
};

TEST_F(FolderLockTest, OneHolderAtATimeAndAKilledHolderBlocksNothing)
{
    FolderLock mine(folder());
    {
        HoldingChild other(folder());
        ASSERT_TRUE(other.holds());
        EXPECT_EQ(mine.tryLock(), State::HeldByAnother);
        EXPECT_FALSE(mine.isHeld());
        EXPECT_EQ(mine.holder(), QStringLiteral("process %1 on %2").arg(other.pid()).arg(QSysInfo::machineHostName()));
        // The file is the program's own: regular and owner-only.
        EXPECT_EQ(posixMode(lockPath()), 0600);
        EXPECT_TRUE(testenv::describeEntry(lockPath()).startsWith(QStringLiteral("file")));

        // Killed: its file stays behind, and the lock went with it.
        other.kill();
        ASSERT_TRUE(QFile::exists(lockPath()));
    }
    EXPECT_EQ(mine.tryLock(), State::Held);
    EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList { QString::fromLatin1(FolderLock::kFileName) });

    // A second lock of this very process is refused as well: each program
    // opens the file for itself.
    FolderLock second(folder());
    EXPECT_EQ(second.tryLock(), State::HeldByAnother);
    // The folder under another name (a link to it, as a QUENDREL_DATA_DIR
    // may name it) is the same folder.
    const QString alias = dir_.filePath(QStringLiteral("alias"));
    ASSERT_TRUE(QFile::link(folder(), alias));
    EXPECT_EQ(FolderLock(alias).tryLock(), State::HeldByAnother);
    EXPECT_EQ(second.holder(), QStringLiteral("process %1 on %2").arg(::getpid()).arg(QSysInfo::machineHostName()));
    mine.unlock();
    EXPECT_EQ(second.tryLock(), State::Held);
}

// A program the holder starts (a browser opened on an address, the
// desktop's launcher) does not inherit the lock: it lives only as long as
// the holder.
TEST_F(FolderLockTest, AProgramTheHolderStartsDoesNotHoldTheLockAfterIt)
{
    FolderLock mine(folder());
    ASSERT_EQ(mine.tryLock(), State::Held);
    // A started program lets go of the descriptors it must not keep a moment
    // after its starter goes on: the lock is looked at once it runs.
    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    posix_spawn_file_actions_t actions;
    ASSERT_EQ(::posix_spawn_file_actions_init(&actions), 0);
    ASSERT_EQ(::posix_spawn_file_actions_adddup2(&actions, started[1], STDOUT_FILENO), 0);
    pid_t sleeper = -1;
    char shell[] = "sh";
    char command[] = "-c";
    char script[] = "echo started; exec sleep 60";
    char* argv[] = { shell, command, script, nullptr };
    ASSERT_EQ(::posix_spawnp(&sleeper, "sh", &actions, nullptr, argv, environ), 0);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(started[1]);
    char said[8] = {};
    EXPECT_EQ(::read(started[0], said, 7), 7);
    ::close(started[0]);
    mine.unlock();
    FolderLock next(folder());
    EXPECT_EQ(next.tryLock(), State::Held);
    ::kill(sleeper, SIGKILL);
    ::waitpid(sleeper, nullptr, 0);
}

// Whatever lies where the lock file belongs, the lock goes through nothing
// but a plain file of the user's, and changes nothing else.
TEST_F(FolderLockTest, NothingPlantedInTheLockFilesPlaceIsTakenOrTouched)
{
    const QString target = dir_.filePath(QStringLiteral("Prefs.txt"));
    const auto write = [](const QByteArray& at, const QByteArray& bytes) {
        QFile f(QFile::decodeName(at));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const struct {
        const char* what;
        std::function<void(const QByteArray&)> plant;
        State state;
    } rows[] = {
        { "a link to a file of the user's",
          [&](const QByteArray& at) {
              write(QFile::encodeName(target), "the user's data");
              ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
              ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), at.constData()), 0);
          },
          State::Failed },
        { "a link to nowhere",
          [&](const QByteArray& at) {
              QFile::remove(target);
              ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), at.constData()), 0);
          },
          State::Failed },
        { "a second name of the user's file",
          [&](const QByteArray& at) {
              write(QFile::encodeName(target), "the user's data");
              ASSERT_EQ(::link(QFile::encodeName(target).constData(), at.constData()), 0);
          },
          State::Failed },
        { "a folder", [](const QByteArray& at) { ASSERT_EQ(::mkdir(at.constData(), 0700), 0); }, State::Failed },
        { "a fifo", [](const QByteArray& at) { ASSERT_EQ(::mkfifo(at.constData(), 0600), 0); }, State::Failed },
        { "another user's file",
          [&](const QByteArray& at) {
              write(at, "");
              ASSERT_EQ(::chown(at.constData(), 65534, 65534), 0);
          },
          State::Failed },
        // What an earlier run left is the program's own file.
        { "a file the user's umask opened up",
          [&](const QByteArray& at) {
              write(at, "");
              ASSERT_EQ(::chmod(at.constData(), 0644), 0);
          },
          State::Held },
        { "a file of another text", [&](const QByteArray& at) { write(at, QByteArray(100000, 'x')); }, State::Held },
    };
    const bool mayChown = ::geteuid() == 0;
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (!mayChown && QByteArray(row.what).startsWith("another"))
            continue;
        const QString rowFolder = dir_.filePath(QStringLiteral("row%1").arg(++n));
        ASSERT_TRUE(QDir().mkdir(rowFolder));
        const QString path = rowFolder + QLatin1Char('/') + QLatin1String(FolderLock::kFileName);
        row.plant(QFile::encodeName(path));
        if (HasFatalFailure())
            return;
        const testenv::FolderSnapshot before = testenv::folderSnapshot(fw::FolderItem(rowFolder));
        const std::string targetBefore =
            (testenv::describeEntry(target) + QString::number(posixMode(target))).toStdString();

        FolderLock lock(rowFolder);
        EXPECT_EQ(int(lock.tryLock()), int(row.state));
        EXPECT_EQ((testenv::describeEntry(target) + QString::number(posixMode(target))).toStdString(), targetBefore);
        if (row.state == State::Failed) {
            EXPECT_TRUE(lock.reason().contains(path)) << lock.reason().toStdString();
            EXPECT_EQ(testenv::folderSnapshot(fw::FolderItem(rowFolder)), before);
        } else {
            EXPECT_EQ(posixMode(path), 0600);
            EXPECT_EQ(FolderLock(rowFolder).tryLock(), State::HeldByAnother);
        }
    }
}

// A folder that cannot be written: a lock file made earlier is locked all
// the same; without one, none can be made, and the program that runs there
// holds the folder itself locked: a second one is refused, also once the
// folder can be written again and the second could make the lock file.
TEST_F(FolderLockTest, AReadOnlyFolderIsLockedThroughAnEarlierFileOrSaysItCannotBeWritten)
{
    const QString mount = dir_.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkdir(mount));
    testenv::ScratchDisk disk(mount, QStringLiteral("1M"));
    if (!disk.mounted())
        GTEST_SKIP() << "no small disk can be mounted here";
    ASSERT_TRUE(disk.makeReadOnly());
    FolderLock none(mount);
    EXPECT_EQ(none.tryLock(), State::NotWritable);
    EXPECT_FALSE(QFile::exists(none.path()));
    EXPECT_EQ(FolderLock(mount).tryLock(), State::HeldByAnother);

    ASSERT_TRUE(disk.makeWritable());
    EXPECT_EQ(FolderLock(mount).tryLock(), State::HeldByAnother);
    EXPECT_FALSE(QFile::exists(none.path()));
    none.unlock();
    {
        FolderLock first(mount);
        ASSERT_EQ(first.tryLock(), State::Held);
    }
    ASSERT_TRUE(disk.makeReadOnly());
    FolderLock mine(mount);
    EXPECT_EQ(mine.tryLock(), State::Held);
    FolderLock other(mount);
    EXPECT_EQ(other.tryLock(), State::HeldByAnother);
}

// A full disk cannot take even an empty lock file: as in a read-only
// folder, the program runs, so that the user can still open the data, and
// holds the folder itself locked, so that a second one started once there
// is room again is refused. An earlier lock file is locked as ever.
TEST_F(FolderLockTest, AFullDiskIsLockedThroughAnEarlierFileOrSaysItCannotBeWritten)
{
    const QString mount = dir_.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkdir(mount));
    // Room for the disk's own folder and two files, no more.
    testenv::ScratchDisk disk(mount, QStringLiteral("1M,nr_inodes=3"));
    if (!disk.mounted())
        GTEST_SKIP() << "no small disk can be mounted here";
    const auto fill = [&](const QString& name) {
        QFile f(mount + QLatin1Char('/') + name);
        return f.open(QIODevice::WriteOnly);
    };
    ASSERT_TRUE(fill(QStringLiteral("Prefs.txt")));
    ASSERT_TRUE(fill(QStringLiteral("QNServer.txt")));
    ASSERT_FALSE(fill(QStringLiteral("one more")));
    FolderLock none(mount);
    EXPECT_EQ(none.tryLock(), State::NotWritable);

    ASSERT_TRUE(QFile::remove(mount + QStringLiteral("/QNServer.txt")));
    EXPECT_EQ(FolderLock(mount).tryLock(), State::HeldByAnother);
    none.unlock();
    {
        FolderLock first(mount);
        ASSERT_EQ(first.tryLock(), State::Held);
    }
    ASSERT_FALSE(fill(QStringLiteral("one more")));
    FolderLock mine(mount);
    EXPECT_EQ(mine.tryLock(), State::Held);
    EXPECT_EQ(FolderLock(mount).tryLock(), State::HeldByAnother);
}

// A network file system that locks (NFS) takes an exclusive lock only
// through a descriptor open for writing, and a folder's lock is not seen
// from another computer: where nothing can be written, the lock file made
// earlier is held all the same, so that the data still opens, and a
// program that may write is kept off, also once the folder can be written
// again.
TEST_F(FolderLockTest, OnANetworkFileSystemAReadOnlyFolderIsLockedThroughAnEarlierFile)
{
    const QString mount = dir_.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkdir(mount));
    testenv::ScratchDisk disk(mount, QStringLiteral("1M"));
    if (!disk.mounted())
        GTEST_SKIP() << "no small disk can be mounted here";
    testenv::NetworkLocks network;
    {
        FolderLock first(mount);
        ASSERT_EQ(first.tryLock(), State::Held);
    }
    ASSERT_TRUE(disk.makeReadOnly());
    FolderLock reader(mount);
    EXPECT_EQ(reader.tryLock(), State::Held) << reader.reason().toStdString();
    ASSERT_TRUE(disk.makeWritable());
    EXPECT_EQ(FolderLock(mount).tryLock(), State::HeldByAnother);
    reader.unlock();
    EXPECT_EQ(FolderLock(mount).tryLock(), State::Held);
}

// A file system that cannot lock says so: nobody can tell whether another
// program holds the folder.
TEST_F(FolderLockTest, AFileSystemWithoutLocksIsToldApart)
{
    testenv::FailingLocks noLocks(ENOLCK);
    FolderLock lock(folder());
    EXPECT_EQ(lock.tryLock(), State::Unsupported);
    EXPECT_FALSE(lock.isHeld());
    EXPECT_FALSE(lock.reason().isEmpty());
}

} // namespace
