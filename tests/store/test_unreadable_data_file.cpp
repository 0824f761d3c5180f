// A data file that exists but yields no text is never taken for a first
// start: the user is told and the file is moved aside before anything can
// write the data file.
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
    EXPECT_EQ(setAsideUnreadableDataFile(file_, QString(), &second), UnreadableDataFile::SetAside);
    EXPECT_NE(second, keptAs);
    EXPECT_EQ(keptAs.readAll(), damaged);
    EXPECT_EQ(second.readAll(), "again");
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
