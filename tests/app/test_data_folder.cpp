// Choosing, migrating and creating the data folder, on temporary folder
// trees standing in for the system's folders.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/ui/data_folder.h"
#include "app/ui/utilities.h"
#include "framework/exceptions.h"

namespace apptest {
namespace {

TEST(DataFolderVersionTest, ReadsTheNumberAfterTheFirst10Dot)
{
    const struct {
        const char* text;
        bool newer;
    } rows[] = {
        // clang-format off
        { "Mac OS X 10.6.8", false }, { "Mac OS X 10.7.5", true }, { "Mac OS X 10.10.5", true },
        { "Mac OS X 10.7", true },    { "Linux", false },          { "", false },
        // No "10.": the number is read from the third character on.
        { "X 9.1", true },
    };
    // clang-format on
    for (const auto& r : rows)
        EXPECT_EQ(app::isSystem107OrLater(QString::fromLatin1(r.text)), r.newer) << r.text;
}

void writeFile(const fw::FolderItem& f, const QByteArray& bytes)
{
    QFile file(f.path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        for (const char* name : { "SystemSupport", "UserSupport", "Preferences" })
            ASSERT_TRUE(root().child(QString::fromLatin1(name)).createAsFolder());
    }

    fw::FolderItem root() const { return fw::FolderItem(dir_.path()); }
    fw::FolderItem preferences() const { return root().child(QStringLiteral("Preferences")); }
    fw::FolderItem olderFolder() const { return preferences().child(QString::fromLatin1(app::kOlderDataFolderName)); }
    fw::FolderItem legacyFolder() const { return preferences().child(QString::fromLatin1(app::kLegacyDataFolderName)); }
    fw::FolderItem machineCopy() const
    {
        return root().child(QStringLiteral("SystemSupport")).child(QString::fromLatin1(app::kBundleIdentifier));
    }
    fw::FolderItem userFolder() const
    {
        return root().child(QStringLiteral("UserSupport")).child(QString::fromLatin1(app::kBundleIdentifier));
    }

    app::DataFolderPlaces places(const char* os) const
    {
        app::DataFolderPlaces p;
        p.osVersionText = QString::fromLatin1(os);
        const fw::FolderItem r = root();
        p.applicationSupport = [r](int domain) {
            return r.child(domain == -32768 ? QStringLiteral("SystemSupport") : QStringLiteral("UserSupport"));
        };
        p.olderDataFolder = olderFolder();
        p.legacyDataFolder = legacyFolder();
        return p;
    }

    // A folder with one file of that content.
    void makeFolderWith(const fw::FolderItem& folder, const QByteArray& content)
    {
        ASSERT_TRUE(folder.createAsFolder());
        writeFile(folder.child(QStringLiteral("Prefs.txt")), content);
    }

private:
    QTemporaryDir dir_;
};

TEST_F(DataFolderTest, BeforeTen7TheOlderFolderIsMadeAndTakesTheFirstGenerationFile)
{
    makeFolderWith(legacyFolder(), "first generation");
    const app::DataFolderOutcome out = app::prepareDataFolder(places("Mac OS X 10.6.8"));
    EXPECT_TRUE(out.failure.isEmpty());
    EXPECT_EQ(out.dataFolder, olderFolder());
    EXPECT_TRUE(olderFolder().isDirectory());
    EXPECT_EQ(olderFolder().child(QStringLiteral("Prefs.txt")).readAll(), QByteArray("first generation"));
    // The copied file is the user's data: it is read, not written over.
    EXPECT_TRUE(out.existed);
    EXPECT_EQ(out.legacyDataFolder, legacyFolder());
}

TEST_F(DataFolderTest, WithoutAnyOlderDataTheFolderIsMadeEmptyAsAFirstStart)
{
    for (const char* os : { "Mac OS X 10.6.8", "Linux", "Mac OS X 10.10.5" }) {
        SCOPED_TRACE(os);
        const app::DataFolderOutcome out = app::prepareDataFolder(places(os));
        EXPECT_TRUE(out.failure.isEmpty());
        EXPECT_FALSE(out.existed);
        EXPECT_TRUE(out.dataFolder.isDirectory());
        EXPECT_EQ(out.dataFolder.count(), 0);
        ASSERT_TRUE(app::deleteFolderTree(out.dataFolder));
    }
}

TEST_F(DataFolderTest, AnExistingFolderIsKeptAsItIs)
{
    makeFolderWith(olderFolder(), "current");
    makeFolderWith(legacyFolder(), "first generation");
    const app::DataFolderOutcome out = app::prepareDataFolder(places("Mac OS X 10.6.8"));
    EXPECT_TRUE(out.existed);
    EXPECT_EQ(olderFolder().child(QStringLiteral("Prefs.txt")).readAll(), QByteArray("current"));
}

TEST_F(DataFolderTest, FromTen7TheMachineWideCopyWinsOverTheOlderFolder)
{
    makeFolderWith(machineCopy(), "machine");
    ASSERT_TRUE(machineCopy().child(QStringLiteral("Skins")).createAsFolder());
    writeFile(machineCopy().child(QStringLiteral("Skins")).child(QStringLiteral("a.pct")), "skin");
    makeFolderWith(olderFolder(), "older");

    const app::DataFolderOutcome out = app::prepareDataFolder(places("Mac OS X 10.7.5"));
    EXPECT_TRUE(out.failure.isEmpty());
    EXPECT_EQ(out.dataFolder, userFolder());
    EXPECT_TRUE(out.existed);
    EXPECT_EQ(userFolder().child(QStringLiteral("Prefs.txt")).readAll(), QByteArray("machine"));
    EXPECT_EQ(userFolder().child(QStringLiteral("Skins")).child(QStringLiteral("a.pct")).readAll(), QByteArray("skin"));
    // Sources stay as they were.
    EXPECT_EQ(machineCopy().child(QStringLiteral("Prefs.txt")).readAll(), QByteArray("machine"));
    EXPECT_EQ(olderFolder().child(QStringLiteral("Prefs.txt")).readAll(), QByteArray("older"));
}

TEST_F(DataFolderTest, FromTen7WithOnlyTheOlderFolderItsContentIsCopiedIn)
{
    makeFolderWith(olderFolder(), "older");
    const app::DataFolderOutcome out = app::prepareDataFolder(places("Mac OS X 10.10.5"));
    EXPECT_EQ(out.dataFolder, userFolder());
    EXPECT_TRUE(out.existed);
    EXPECT_EQ(userFolder().child(QStringLiteral("Prefs.txt")).readAll(), QByteArray("older"));
}

TEST_F(DataFolderTest, AFailedCopyOfOlderDataIsReportedAndLeavesNothingHalfDone)
{
    // A "Prefs.txt" that is a folder cannot be copied as a file.
    ASSERT_TRUE(legacyFolder().createAsFolder());
    ASSERT_TRUE(legacyFolder().child(QStringLiteral("Prefs.txt")).createAsFolder());

    const app::DataFolderOutcome out = app::prepareDataFolder(places("Mac OS X 10.6.8"));
    EXPECT_FALSE(out.failure.isEmpty());
    EXPECT_TRUE(out.failure.contains(legacyFolder().path()));
    // The next launch finds no folder and tries again.
    EXPECT_FALSE(olderFolder().exists());
    EXPECT_TRUE(legacyFolder().child(QStringLiteral("Prefs.txt")).isDirectory());
}

// The launch takes the data folder's lock before it prepares the folder, so
// a missing folder is made for the lock first. Older data still moves into
// a folder that holds nothing but its lock, whoever made it: this start,
// another one at the same moment that lost the lock to this one, or a first
// start killed before it wrote anything. And the lock stays held: the older
// folder's own lock file does not come along over it.
TEST_F(DataFolderTest, OlderDataMovesIntoAFolderThatHoldsOnlyItsLockAndTheLockStaysHeld)
{
    enum class Before { Missing, MadeByAnotherStart, LeftByAKilledStart };
    const struct {
        const char* os;
        fw::FolderItem from;
        fw::FolderItem to;
    } sources[] = {
        { "Mac OS X 10.7.5", machineCopy(), userFolder() },
        { "Mac OS X 10.10.5", olderFolder(), userFolder() },
        { "Mac OS X 10.6.8", legacyFolder(), olderFolder() },
    };
    for (const auto& source : sources) {
        for (const Before before : { Before::Missing, Before::MadeByAnotherStart, Before::LeftByAKilledStart }) {
            SCOPED_TRACE(testing::Message() << source.os << " " << int(before));
            const fw::FolderItem& from = source.from;
            const fw::FolderItem& data = source.to;
            makeFolderWith(from, "older data");
            writeFile(from.child(QString::fromLatin1(fw::FolderLock::kFileName)), "4242\nold desk\n");
            if (before != Before::Missing) {
                ASSERT_TRUE(data.createAsFolder());
            }
            if (before == Before::LeftByAKilledStart)
                writeFile(data.child(QString::fromLatin1(fw::FolderLock::kFileName)), "4243\ndesk\n");

            const app::DataFolderPlaces p = places(source.os);
            const app::DataFolderLockOutcome locked = app::lockDataFolder(p);
            ASSERT_TRUE(locked.lock);
            ASSERT_TRUE(locked.lock->isHeld());
            const app::DataFolderOutcome out = app::prepareDataFolder(p);

            EXPECT_TRUE(out.failure.isEmpty()) << out.failure.toStdString();
            EXPECT_EQ(out.dataFolder, data);
            EXPECT_TRUE(out.existed);
            EXPECT_EQ(data.child(QStringLiteral("Prefs.txt")).readAll(), QByteArray("older data"));
            fw::FolderLock second(data.path());
            EXPECT_EQ(second.tryLock(), fw::FolderLock::State::HeldByAnother);
            EXPECT_EQ(from.child(QStringLiteral("Prefs.txt")).readAll(), QByteArray("older data"));
            ASSERT_TRUE(app::deleteFolderTree(data));
            ASSERT_TRUE(app::deleteFolderTree(from));
        }
    }
}

TEST_F(DataFolderTest, ASystemWithoutApplicationSupportCannotLaunchFromTen7)
{
    app::DataFolderPlaces p = places("Mac OS X 10.9.5");
    p.applicationSupport = [](int) { return fw::FolderItem(); };
    EXPECT_THROW(app::prepareDataFolder(p), fw::RuntimeException);
}

} // namespace
} // namespace apptest
