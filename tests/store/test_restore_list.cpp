// Which files of the "Backups" folder the restore window offers: the open
// account's automatic backups, oldest first, and never a temporary file
// that a backup killed part-way left, which holds only part of a data file.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "framework/files/atomic_replace.h"
#include "framework/files/file_rights.h"
#include "store/restore_list.h"
#include "support/killed_save.h"

namespace {

// "name @stamp" of each backup offered, in order.
std::vector<std::string> offered(const fw::FolderItem& backups, const QString& account)
{
    std::vector<std::string> names;
    for (const store::RestorableBackup& b : store::restorableBackups(backups.items(), account))
        names.push_back((b.file.name() + QStringLiteral(" @") + QString::number(b.stamp, 'f', 0)).toStdString());
    return names;
}

TEST(RestoreList, OffersTheAccountsBackupsOldestFirstAndNoTemporaryOfAKilledBackup)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fw::FolderItem data(dir.path());
    const fw::FolderItem backups = data.child(QStringLiteral("Backups"));
    ASSERT_TRUE(backups.createAsFolder());
    fw::setOwnerOnlyFolder(data);

    const char* const names[] = {
        "PrefsDOW-Default-3800000000.txt",
        "PrefsDOW-Default-3700000000.txt",
        "prefsdow-default-3750000000.TXT", // names compare ignoring case
        "PrefsDOW-Other-3800000001.txt",
        "Prefs-Default- Backup 0905 3Mar2026.txt",
        // What a backup killed by an older build left: the backup's name, a
        // dot and six letters or digits.
        "PrefsDOW-Default-3900000000.txt.a1B2c3",
        "PrefsDOW-Default-3900000000.txt.ZZZZZZ",
        "PrefsDOW-Other-3900000000.txt.Ab12Cd",
        // And by this one, under its mark.
        ".quendrel-save.PrefsDOW-Default-3900000000.txt.a1B2c3",
    };
    for (const char* name : names) {
        QFile file(backups.child(QString::fromLatin1(name)).path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a data file");
    }
    // A backup killed before its rename, as this build writes it.
    const QStringList killed =
        testenv::leaveKilledSave(backups.child(QStringLiteral("PrefsDOW-Default-3950000000.txt")));
    ASSERT_EQ(killed.size(), 1);

    EXPECT_EQ(offered(backups, QStringLiteral("Default")),
              (std::vector<std::string> { "PrefsDOW-Default-3700000000.txt @3700000000",
                                          "prefsdow-default-3750000000.TXT @3750000000",
                                          "PrefsDOW-Default-3800000000.txt @3800000000" }));
    EXPECT_EQ(offered(backups, QStringLiteral("Other")),
              std::vector<std::string> { "PrefsDOW-Other-3800000001.txt @3800000001" });
}

} // namespace
