// A data file that exists but yields no text is never taken for a first
// start on its own: the file is moved aside before anything can write the
// data file, and the user is told and chooses between a new account and
// quitting.
#include "store_test.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "framework/files/file_rights.h"
#include "store/unreadable_data_file.h"
#include "support/fakes_core.h"
#include "support/scoped_umask.h"
#include "support/scratch_disk.h"
#include "support/traced_child.h"

using namespace store;
using namespace storetest;

namespace {

class UnreadableFile : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        file_ = fw::FolderItem(dir_.filePath("Prefs.txt"));
    }
    void write(const QByteArray& bytes)
    {
        QFile f(file_.path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir_;
    fw::FolderItem file_;
};

} // namespace

TEST_F(UnreadableFile, IsMovedIntoBackupsAndTheUserIsTold)
{
    const QByteArray damaged("not a data file\r");
    write(damaged);
    fw::FolderItem keptAs;
    testenv::fakeMessageBox().answer(1);
    EXPECT_EQ(setAsideUnreadableDataFile(file_, QString(), &keptAs), UnreadableDataFile::SetAside);

    EXPECT_FALSE(file_.exists());
    ASSERT_FALSE(keptAs.isNil());
    EXPECT_EQ(keptAs.parent().name(), "Backups");
    EXPECT_TRUE(keptAs.name().startsWith("Prefs unreadable 2024-03-15 09-30-")) << keptAs.name().toStdString();
    EXPECT_TRUE(keptAs.name().endsWith(".txt"));
    EXPECT_EQ(keptAs.readAll(), damaged);

    const QStringList shown = testenv::fakeMessageBox().texts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("The data file \"Prefs.txt\" could not be read.\r\r"));
    EXPECT_TRUE(shown[0].contains(keptAs.name()));
    EXPECT_EQ(testenv::fakeMessageBox().beeps, 1);

    // A second unreadable file in the same second gets a name of its own.
    write("again");
    fw::FolderItem second;
    testenv::fakeMessageBox().answer(1);
    EXPECT_EQ(setAsideUnreadableDataFile(file_, QByteArray(), &second), UnreadableDataFile::SetAside);
    EXPECT_NE(second, keptAs);
    EXPECT_EQ(keptAs.readAll(), damaged);
    EXPECT_EQ(second.readAll(), "again");
}

// The question's answers: only "Start New Account" lets the caller go on as a
// first start; quitting is the default, and a box closed without a button
// quits too. The file is in the backup folder whatever the answer.
TEST_F(UnreadableFile, OnlyTheUsersConsentStartsANewAccount)
{
    struct Case {
        int answer;
        UnreadableDataFile outcome;
    };
    for (const Case& c : { Case { 1, UnreadableDataFile::SetAside }, Case { 0, UnreadableDataFile::SetAsideAndQuit },
                           Case { -1, UnreadableDataFile::SetAsideAndQuit } }) {
        SCOPED_TRACE(c.answer);
        testenv::resetCoreFakes();
        write("damaged");
        fw::FolderItem keptAs;
        testenv::fakeMessageBox().answer(c.answer);
        EXPECT_EQ(setAsideUnreadableDataFile(file_, QString(), &keptAs), c.outcome);
        EXPECT_FALSE(file_.exists());
        EXPECT_EQ(keptAs.readAll(), "damaged");
        ASSERT_EQ(testenv::fakeMessageBox().shown.size(), 1u);
        const fw::MessageBoxRequest& box = testenv::fakeMessageBox().shown[0];
        EXPECT_EQ(box.buttons, QStringList({ kQuitAnswer, kStartNewAccountAnswer }));
        EXPECT_TRUE(box.text.endsWith("Start with a new, empty account, or quit?"));
    }
}

TEST_F(UnreadableFile, NothingToDoForMissingEmptyOrReadableFiles)
{
    EXPECT_EQ(setAsideUnreadableDataFile(file_, QString()), UnreadableDataFile::NotApplicable);
    write("");
    EXPECT_EQ(setAsideUnreadableDataFile(file_, QString()), UnreadableDataFile::NotApplicable);
    write("data");
    EXPECT_EQ(setAsideUnreadableDataFile(file_, QString("xVersionx 2.0\r")), UnreadableDataFile::NotApplicable);
    EXPECT_EQ(setAsideUnreadableDataFile(file_, QByteArray("xVersionx 2.0\r")), UnreadableDataFile::NotApplicable);
    EXPECT_TRUE(file_.exists());
    EXPECT_FALSE(QDir(dir_.filePath("Backups")).exists());
    EXPECT_TRUE(testenv::fakeMessageBox().texts().isEmpty());
}

TEST_F(UnreadableFile, StaysInPlaceWhenItCannotBeMoved)
{
    write("damaged");
    QFile blocker(dir_.filePath("Backups")); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(setAsideUnreadableDataFile(file_, QString()), UnreadableDataFile::CouldNotSetAside);
    EXPECT_EQ(file_.readAll(), "damaged");
    const QStringList shown = testenv::fakeMessageBox().texts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("could not be moved aside"));
}

// The Backups folder a link onto another disk: the file arrives there
// whole and the user's only, or, on a disk too full for it, stays in place
// whole and the user is told that it could not be moved aside.
TEST_F(UnreadableFile, ABackupFolderOnAnotherDiskTakesTheWholeFileOrLeavesItInPlace)
{
    testenv::ScopedUmask umask(022);
    fw::setOwnerOnlyFolder(fw::FolderItem(dir_.path()));
    QTemporaryDir diskFolder;
    ASSERT_TRUE(diskFolder.isValid());
    testenv::ScratchDisk disk(diskFolder.path(), QStringLiteral("64k"));
    if (!disk.mounted())
        GTEST_SKIP() << "no small disk can be mounted here";
    ASSERT_TRUE(QFile::link(diskFolder.path(), dir_.filePath("Backups")));
    const struct {
        qsizetype size;
        UnreadableDataFile outcome;
    } rows[] = {
        { 20 * 1024, UnreadableDataFile::SetAside },
        { 100 * 1024, UnreadableDataFile::CouldNotSetAside },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size);
        testenv::resetCoreFakes();
        fw::setOwnerOnlyFolder(fw::FolderItem(dir_.path()));
        const QByteArray damaged(row.size, 'd');
        write(damaged);
        const auto onDisk = [&] {
            return QDir(diskFolder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System).join(u'|');
        };
        const QString before = onDisk();
        fw::FolderItem keptAs;
        testenv::fakeMessageBox().answer(1);
        EXPECT_EQ(setAsideUnreadableDataFile(file_, QString(), &keptAs), row.outcome);
        const QStringList shown = testenv::fakeMessageBox().texts();
        ASSERT_EQ(shown.size(), 1);
        if (row.outcome == UnreadableDataFile::SetAside) {
            EXPECT_FALSE(file_.exists());
            EXPECT_EQ(keptAs.readAll(), damaged);
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(keptAs.path()).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0600u);
            EXPECT_TRUE(shown[0].contains(keptAs.name()));
        } else {
            EXPECT_EQ(file_.readAll(), damaged);
            EXPECT_EQ(onDisk().toStdString(), before.toStdString());
            EXPECT_TRUE(shown[0].contains("could not be moved aside"));
        }
    }
}

// A move whose flush of the Backups folder the disk does not confirm has
// moved the file all the same: the user is told where it is, not that it
// stayed in place.
TEST_F(UnreadableFile, AMoveTheDiskDidNotConfirmIsToldAsTheMoveItWas)
{
    write("damaged");
    const QString backups = dir_.filePath("Backups");
    ASSERT_TRUE(QDir().mkdir(backups));
    bool failed = false;
    const testenv::TracedRun run = testenv::traceChild(
        [&] {
            testenv::fakeMessageBox().answer(1);
            fw::FolderItem keptAs;
            const UnreadableDataFile outcome = setAsideUnreadableDataFile(file_, QString(), &keptAs);
            return QByteArray::number(int(outcome)) + '|' + keptAs.name().toUtf8() + '|'
                   + testenv::fakeMessageBox().texts().join(u'|').toUtf8();
        },
        testenv::failFirst(testenv::flushOf(backups), failed));
    if (!run.traced)
        GTEST_SKIP() << "system calls cannot be traced here";
    ASSERT_TRUE(failed) << "the Backups folder was not flushed";
    const QList<QByteArray> said = run.result.split('|');
    ASSERT_GE(said.size(), 3) << run.result.toStdString();
    EXPECT_EQ(said[0].toInt(), int(UnreadableDataFile::SetAside)) << run.result.toStdString();
    EXPECT_FALSE(file_.exists());
    EXPECT_EQ(fw::FolderItem(backups).child(QString::fromUtf8(said[1])).readAll(), "damaged");
    EXPECT_TRUE(said[2].contains("It has been kept unchanged as \"" + said[1] + "\"")) << run.result.toStdString();
}
