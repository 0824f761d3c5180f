// A data file that exists but yields no text is never taken for a first
// start on its own: the file is moved aside before anything can write the
// data file, and the user is told and chooses between a new account and
// quitting.
#include "store_test.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "store/unreadable_data_file.h"
#include "support/fakes_core.h"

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
    EXPECT_EQ(setAsideUnreadableDataFile(file_, QString(), &second), UnreadableDataFile::SetAside);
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
    EXPECT_EQ(setAsideUnreadableDataFile(file_, "xVersionx 2.0\r"), UnreadableDataFile::NotApplicable);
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
