// The encrypted data file container: the needs-saving guard (which applies
// to saves of the data file only), the normal and distribution forms, and
// replacing a file so that a failed save keeps the old one.
#include "crypto_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "crypto/data_file_cipher.h"
#include "crypto/distribution_cipher.h"
#include "framework/time/date.h"
#include "store/data_file.h"
#include "support/file_size_limit.h"
#include "support/scratch_disk.h"

using cryptotest::CryptoTest;
using store::SaveGuard;
using testenv::FileSizeLimit;

namespace {

class DataFileTest : public CryptoTest {
protected:
    void SetUp() override
    {
        CryptoTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
    }

    fw::FolderItem item(const QString& name) const { return fw::FolderItem(dir_.filePath(name)); }

    static QByteArray contentOf(const fw::FolderItem& f)
    {
        QFile file(f.absolutePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void writeFile(const fw::FolderItem& f, const QByteArray& bytes)
    {
        QFile file(f.absolutePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(DataFileTest, GuardAppliesOnlyToSavesOfTheDataFile)
{
    struct Case {
        bool changed;
        const char* version;
        bool restored;
        SaveGuard guard;
        bool makes;
    } cases[] = {
        // clang-format off
        {true, "2.0", false, SaveGuard::DataFile, true},
        {false, "2.0", false, SaveGuard::DataFile, false},
        {false, "1.0", false, SaveGuard::DataFile, true},
        {true, "1.0", false, SaveGuard::DataFile, true},
        // After a restore over the data file, no save may replace it.
        {true, "2.0", true, SaveGuard::DataFile, false},
        {false, "1.0", true, SaveGuard::DataFile, false},
        // Exports, backups, distribution texts and uploads always make
        // their content.
        {false, "2.0", false, SaveGuard::Always, true},
        {false, "2.0", true, SaveGuard::Always, true},
        {true, "2.0", false, SaveGuard::Always, true},
    };
    // clang-format on
    const QByteArray text = "xVersionx 2.0\rxServiceCountx 0\r";
    const QByteArray old = "old content that must survive\r";
    int n = 0;
    for (const auto& c : cases) {
        for (bool distribution : { false, true }) {
            for (bool withFile : { false, true }) {
                SCOPED_TRACE(testing::Message() << "case " << n << (distribution ? " distribution" : " normal")
                                                << (withFile ? " with file" : " no file"));
                store::state().ServiceDataChanged = c.changed;
                store::state().DataFormatVersion = c.version;
                store::state().DataFileRestored = c.restored;
                const fw::FolderItem file = withFile ? item(QString("f%1.txt").arg(n)) : fw::FolderItem();
                if (withFile)
                    writeFile(file, old);

                QString error = "untouched";
                const QByteArray content = store::saveEncryptedDataFile(file, text, distribution, c.guard, &error);
                EXPECT_EQ(!content.isEmpty(), c.makes);
                EXPECT_TRUE(error.isEmpty());
                if (withFile) {
                    EXPECT_EQ(contentOf(file), c.makes ? content : old);
                }
                // The flag is the caller's to clear.
                EXPECT_EQ(store::state().ServiceDataChanged, c.changed);
                ++n;
            }
        }
    }
    EXPECT_TRUE(reported().isEmpty());
}

TEST_F(DataFileTest, NormalFormRoundTripsAndReplacesTheWholeFile)
{
    const fw::FolderItem file = item("Prefs.txt");
    writeFile(file, QByteArray(4 << 20, 'o')); // a longer old file
    for (const auto& t : cryptotest::roundTripTexts()) {
        SCOPED_TRACE(t.name);
        const QByteArray content = store::saveEncryptedDataFile(file, t.bytes, false, SaveGuard::Always);
        ASSERT_FALSE(content.isEmpty());
        EXPECT_EQ(contentOf(file), content);
        // One Base64 text and one CR.
        EXPECT_TRUE(content.endsWith('\r'));
        EXPECT_EQ(content.count('\r'), 1);
        EXPECT_FALSE(content.contains('\n'));
        EXPECT_EQ(store::readDataFile(file), t.bytes);
    }
    EXPECT_TRUE(reported().isEmpty());
}

TEST_F(DataFileTest, DistributionFormCarriesMarkerAndTwelveDigitStamp)
{
    testenv::fakeTime().setLocalDate(fw::Date::fromTotalSeconds(3600000000.0));
    store::state().DistributionPassword = "c15f3a8d0e26";
    const fw::FolderItem file = item("export.qnd");
    for (const auto& t : cryptotest::roundTripTexts()) {
        SCOPED_TRACE(t.name);
        const QByteArray content = store::saveEncryptedDataFile(file, t.bytes, true, SaveGuard::Always);
        ASSERT_TRUE(content.startsWith("qndd\r003600000000\r"));
        EXPECT_EQ(contentOf(file), content);
        EXPECT_TRUE(content.endsWith('\r'));
        EXPECT_EQ(content.count('\r'), 3);
        // The readers' stack: drop the header, open the outer layer, then
        // the data-file cipher on the raw cipher text.
        const QByteArray inner = crypto::decryptForDistribution(content.mid(18), "c15f3a8d0e26");
        EXPECT_EQ(crypto::decryptPreferences(inner, false), t.bytes);
    }

    EXPECT_EQ(store::distributionStamp(0), QByteArray("000000000000"));
    EXPECT_EQ(store::distributionStamp(3600000000.0), QByteArray("003600000000"));
    EXPECT_EQ(store::distributionStamp(999999999999.0), QByteArray("999999999999"));
    EXPECT_TRUE(reported().isEmpty());
}

TEST_F(DataFileTest, NoFileGivesTheContentAlone)
{
    const QByteArray content =
        store::saveEncryptedDataFile(fw::FolderItem(), "xVersionx 2.0\r", false, SaveGuard::Always);
    EXPECT_EQ(content, crypto::encryptPreferences("xVersionx 2.0\r", true));
    EXPECT_TRUE(QDir(dir_.path()).isEmpty());
}

// The faults a user's disk can have, each on a disk of its own: a save says
// what happened in words, the old data file stays byte for byte.
TEST_F(DataFileTest, ADiskThatIsFullOrReadOnlyOrAFolderInTheFilesPlaceIsReportedInWords)
{
    const QByteArray old = crypto::encryptPreferences("xVersionx 2.0\rxSkinNamex old\r", true);
    // More than the disk holds even compressed.
    QByteArray large;
    for (quint32 x = 12345; large.size() < 512 * 1024;) {
        x = x * 1103515245u + 12345u;
        large += char(x >> 24);
    }
    const struct {
        const char* name;
        const char* words;
    } cases[] = { { "full", "the disk is full" },
                  { "read-only", "the disk is read-only" },
                  { "a folder", "Prefs.txt is a folder" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fw::FolderItem disk = item(QString::fromLatin1(c.name));
        ASSERT_TRUE(disk.createAsFolder());
        testenv::ScratchDisk scratch(disk.path(), "128k");
        if (!scratch.mounted()) {
            GTEST_SKIP() << "no small disk can be mounted here";
        }
        const fw::FolderItem file = disk.child("Prefs.txt");
        const QString name = QString::fromLatin1(c.name);
        if (name == "a folder") {
            ASSERT_TRUE(file.createAsFolder());
        } else {
            writeFile(file, old);
        }
        if (name == "read-only") {
            ASSERT_TRUE(scratch.makeReadOnly());
        }
        QString error;
        EXPECT_TRUE(store::saveEncryptedDataFile(file, large, false, SaveGuard::Always, &error).isEmpty());
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.words))) << error.toStdString();
        EXPECT_TRUE(error.contains("could not be saved")) << error.toStdString();
        if (file.isDirectory()) {
            EXPECT_EQ(QDir(disk.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                      QStringList { "Prefs.txt" });
        } else {
            EXPECT_EQ(contentOf(file), old);
        }
    }
}

TEST_F(DataFileTest, FailedWriteKeepsTheOldFileAndTellsTheCaller)
{
    const fw::FolderItem file = item("Prefs.txt");
    const QByteArray old = crypto::encryptPreferences("xVersionx 2.0\rxSkinNamex old\r", true);
    writeFile(file, old);
    QByteArray big;
    for (int i = 0; big.size() < 200000; ++i)
        big += "xServiceName" + QByteArray::number(i) + "x " + QByteArray::number(i * 104729 % 99991) + '\r';

    {
        FileSizeLimit limit(1024);
        QString error;
        EXPECT_TRUE(store::saveEncryptedDataFile(file, big, false, SaveGuard::Always, &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
        // Without an error to fill, the failure is shown.
        EXPECT_TRUE(store::saveEncryptedDataFile(file, big, false, SaveGuard::Always).isEmpty());
    }
    EXPECT_EQ(contentOf(file), old);
    EXPECT_EQ(store::readDataFile(file), QByteArray("xVersionx 2.0\rxSkinNamex old\r"));
    ASSERT_EQ(reported().size(), 1);
    EXPECT_TRUE(reported().front().contains("Prefs.txt"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList { "Prefs.txt" });

    // A folder that does not exist.
    QString error;
    const fw::FolderItem nowhere = item("missing/Prefs.txt");
    EXPECT_TRUE(store::saveEncryptedDataFile(nowhere, "x", false, SaveGuard::Always, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(nowhere.exists());
}

TEST_F(DataFileTest, TextsTooLongToFrameWriteNothing)
{
    const fw::FolderItem file = item("Prefs.txt");
    writeFile(file, "old\r");
    QString error;
    EXPECT_TRUE(
        store::saveEncryptedDataFile(file, QByteArray(qsizetype(1) << 24, 'a'), false, SaveGuard::Always, &error)
            .isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contentOf(file), QByteArray("old\r"));
}

TEST_F(DataFileTest, ReadingGivesTheEmptyTextForMissingEmptyAndForeignFiles)
{
    const fw::FolderItem empty = item("empty.txt");
    writeFile(empty, {});
    const fw::FolderItem foreign = item("foreign.txt");
    writeFile(foreign, "xVersionx 2.0\rthis file was never enciphered\r");
    const fw::FolderItem folder = item("folder");
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));

    EXPECT_TRUE(store::readDataFile(fw::FolderItem()).isEmpty());
    EXPECT_TRUE(store::readDataFile(item("missing.txt")).isEmpty());
    EXPECT_TRUE(store::readDataFile(empty).isEmpty());
    EXPECT_TRUE(store::readDataFile(foreign).isEmpty());
    EXPECT_TRUE(store::readDataFile(folder).isEmpty());
    EXPECT_TRUE(reported().isEmpty());
}
