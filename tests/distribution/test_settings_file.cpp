// The settings file "ImportExportPrefs.txt": the 2.0 layout written and read
// back, the 1.0 layout and the older cipher read, backed up and rewritten,
// counts that disagree with the jobs, and files that do not open.
#include "distribution_test.h"

#include "crypto/core_block.h"
#include "distribution/job_list_cipher.h"
#include "distribution/job_list_file.h"
#include "framework/files/atomic_replace.h"
#include "store/store_state.h"

namespace {

using distribution::PrefsLoad;

// Lets a test reach the file from outside the load and save it checks: writeFile puts bytes in
// place without the job list, plainText deciphers what a save left there, and recordBackups stands
// in for the shell's backup step.
class SettingsFile : public disttest::DistributionTest {
protected:
    // Writes the file's content as it stands.
    void writeFile(const QByteArray& content) { ASSERT_TRUE(fw::atomicReplace(prefsFile(), content)); }
    // The file's plain outer text under the current master password.
    QString plainText() const
    {
        // Text that does not open comes back empty, so a check on its start then fails.
        return QString::fromUtf8(distribution::decryptImportExportPrefs(prefsFile().readAll()));
    }

    // A backup routine that records its calls and copies the file as the
    // shell does.
    distribution::BackupRoutine recordBackups()
    {
        // The routine holds a pointer to the fixture and must not be kept beyond the test. The
        // time stamp is fixed, so a test can name the copy in advance: the prefix is followed by "
        // 1200 5Mar2024.txt".
        return [this](const fw::FolderItem& file, const QString& prefix) {
            backups_.append(prefix);
            file.copyFileTo(fw::FolderItem(dir_.filePath(prefix + QStringLiteral(" 1200 5Mar2024.txt"))));
        };
    }

    // Each job is given as a row of jobRow's form and must have all six fields, because they are
    // taken by position; a row ending in "|" has an empty last field. The keys carry no job
    // number, so only their order tells the jobs apart. The count is passed separately and need
    // not equal the number of rows.
    static QString version1Text(const QStringList& jobs, const QString& count)
    {
        QString text = QStringLiteral("xVersionx 1.0\rxCountx ") + count + QLatin1Char('\r');
        for (const QString& job : jobs) {
            const QStringList f = job.split(u'|');
            text += QStringLiteral("xNamex ") + f.at(0) + QStringLiteral("\rxTypex ") + f.at(1)
                    + QStringLiteral("\rxEveryx ") + f.at(2) + QStringLiteral("\rxPasswordx ") + f.at(3)
                    + QStringLiteral("\rxFilePathURLx ") + f.at(4) + QStringLiteral("\rxCategoriesx ") + f.at(5)
                    + QLatin1Char('\r');
        }
        return text;
    }

    // One prefix for each backup call, in order; it grows over several loads until a test clears
    // it.
    QStringList backups_;
};

TEST_F(SettingsFile, SavedJobsComeBackInOrderWithTheirBlanksAndWithoutTheOnlineSyncJobs)
{
    // The blanks around the name and password would be lost if saving or loading trimmed the
    // values.
    distribution::appendJob({ "  Lead", "Export", "Every 30", " pass word ", "file://L3RtcC9hLnFuZA==", "Work\tHome" });
    distribution::appendJob(
        { "XXXOnlineSyncDownloadXXX", "Import", "Manually", "Secret1", "BrindlecoteServer", "Work\t" });
    distribution::appendJob({ "XXXQNServerSyncDownloadXXX", "Import", "Every 120", "Secret1", "QNServer", "Work\t" });
    distribution::appendJob({ "XXXQNServerSyncUploadXXX", "Export", "Manually", "Secret1", "QNServer", "Work\t" });
    distribution::appendJob({ QString::fromUtf8("Caf\u00e9"), "Import", "OnEveryChange", "", "", "" });
    // Taken from the list before saving, so the later comparison is with what was really stored.
    const QStringList saved = jobRows();
    // An empty string means that the save succeeded.
    ASSERT_EQ(distribution::saveImportExportPrefs(), QString());

    // The outer text: three CR-ended lines and nothing after them.
    const QString plain = plainText();
    // The count is 5, so the online sync job is written as well; it is the load that drops it.
    const QString head = QStringLiteral("xVersionx 2.0\rxCountx 5\rxIECoreVaultx ");
    ASSERT_TRUE(plain.startsWith(head)) << plain.toStdString();
    EXPECT_EQ(plain.count(u'\r'), 3);
    EXPECT_TRUE(plain.endsWith(u'\r'));
    // Cuts out the block between the head and the closing CR. decryptCoreBlock is given the hashed
    // password here, while encryptCoreBlock further down is given the password itself.
    const QString inner = QString::fromUtf8(
        crypto::decryptCoreBlock(plain.mid(head.size()).chopped(1), crypto::hashMasterPassword("Secret1")));
    // One of the three blanks before "Lead" separates key and value; the other two belong to the
    // name.
    EXPECT_TRUE(inner.startsWith("xName1x   Lead\rxType1x Export\rxEvery1x Every 30\rxPassword1x  pass word \r"))
        << inner.toStdString();
    // Empty fields are written too, as a key and its blank.
    EXPECT_TRUE(inner.endsWith("xFilePathURL5x \rxCategories5x \r"));

    // Empties the jobs but leaves the file's path set, which the load needs.
    distribution::resetJobList();
    const distribution::PrefsLoadResult r = distribution::loadImportExportPrefs(recordBackups());
    EXPECT_EQ(r.outcome, PrefsLoad::Read);
    EXPECT_FALSE(r.rewritten);
    // Index 1, the online sync job, is the one left out.
    EXPECT_EQ(jobRows(), (QStringList { saved.at(0), saved.at(2), saved.at(3), saved.at(4) }));
    EXPECT_EQ(distribution::jobs().ImportExportPrefsVersion, "2.0");
    // Loading again gives the same list: it is replaced, not appended to.
    distribution::loadImportExportPrefs(recordBackups());
    EXPECT_EQ(jobRows().size(), 4);
    EXPECT_TRUE(backups_.isEmpty());
    EXPECT_TRUE(reported().isEmpty());
}

TEST_F(SettingsFile, AnEmptyListIsStoredAndReadBackEmpty)
{
    ASSERT_EQ(distribution::saveImportExportPrefs(), QString());
    EXPECT_TRUE(plainText().startsWith("xVersionx 2.0\rxCountx 0\rxIECoreVaultx "));
    // A job that is not in the file shows that reading zero jobs still replaces the list.
    distribution::appendJob({ "Stale", "Import", "Manually", "p", "", "" });
    EXPECT_EQ(distribution::loadImportExportPrefs(recordBackups()).outcome, PrefsLoad::Read);
    EXPECT_TRUE(jobRows().isEmpty());
}

TEST_F(SettingsFile, TheCountBoundsTheJobsRead)
{
    // The inner text holds one whole job and a second with only its name and type, so a count can
    // be set above or below what is there.
    const auto fileWithCount = [this](const QString& count) {
        const QString inner = "xName1x A\rxType1x Export\rxEvery1x Manually\rxPassword1x p\rxFilePathURL1x QNServer\r"
                              "xCategories1x Work\rxName2x B\rxType2x Import\r";
        const QString outer = "xVersionx 2.0\rxCountx " + count + "\rxIECoreVaultx "
                              + crypto::encryptCoreBlock(inner.toUtf8(), "Secret1") + "\r";
        writeFile(distribution::encryptImportExportPrefs(outer.toUtf8()));
    };
    // With count 3, job 2 gets empty strings for its absent fields and job 3 is a row of six empty
    // ones. The largest count gives the same three rows, so reading stops after the first job with
    // nothing in the text. An empty, non-numeric or negative count reads no job.
    const struct {
        const char* count;
        QStringList rows;
    } cases[] = {
        { "3", { "A|Export|Manually|p|QNServer|Work", "B|Import||||", "|||||" } },
        { "1", { "A|Export|Manually|p|QNServer|Work" } },
        { "", {} },
        { "none", {} },
        { "-4", {} },
        // A forged count costs no more than the text it comes in.
        { "2000000000", { "A|Export|Manually|p|QNServer|Work", "B|Import||||", "|||||" } },
    };
    for (const auto& c : cases) {
        fileWithCount(QString::fromLatin1(c.count));
        // No reset is needed between the cases, because each load replaces the list.
        distribution::loadImportExportPrefs(recordBackups());
        EXPECT_EQ(jobRows(), c.rows) << c.count;
    }
}

TEST_F(SettingsFile, AVersion1FileIsBackedUpAndRewrittenInTheCurrentLayout)
{
    const QString text = version1Text({ "A|Export|Every 30|pa| file://x|Work\tHome",
                                        "XXXOnlineSyncDownloadXXX|Import|Manually|Secret1|BrindlecoteServer|Work\t",
                                        "B|Import|Manually|pb|http://host/b.qnd|" },
                                      "3");
    const QStringList expected { "A|Export|Every 30|pa| file://x|Work\tHome",
                                 "B|Import|Manually|pb|http://host/b.qnd|" };

    // In the current cipher and in the older one; the older one opens
    // whatever the master password.
    useLegacyKeys();
    // legacyStored needs the keys set above. They stay set for both rounds, so the current file is
    // also read with the older scheme available.
    const struct {
        const char* scheme;
        QByteArray content;
    } files[] = { { "current", distribution::encryptImportExportPrefs(text.toUtf8()) },
                  { "older", legacyStored(text.toUtf8()) } };
    for (const auto& f : files) {
        // The list and the recorded prefixes outlast a round; without this the second would find
        // two prefixes. Both rounds also use the same copy name, so the second copy has to replace
        // the first.
        backups_.clear();
        distribution::resetJobList();
        writeFile(f.content);
        const distribution::PrefsLoadResult r = distribution::loadImportExportPrefs(recordBackups());
        EXPECT_EQ(r.outcome, PrefsLoad::Read) << f.scheme;
        EXPECT_TRUE(r.rewritten) << f.scheme;
        EXPECT_EQ(r.saveError, QString()) << f.scheme;
        EXPECT_EQ(jobRows(), expected) << f.scheme;
        EXPECT_EQ(backups_, QStringList { "ImportExportPrefs-v1.0 Backup" }) << f.scheme;
        // The copy is the old file as it was.
        EXPECT_EQ(fw::FolderItem(dir_.filePath("ImportExportPrefs-v1.0 Backup 1200 5Mar2024.txt")).readAll(), f.content)
            << f.scheme;
        // The new count is 2, since the save writes the list after the online sync job was
        // dropped.
        EXPECT_TRUE(plainText().startsWith("xVersionx 2.0\rxCountx 2\rxIECoreVaultx ")) << f.scheme;
        // The rewritten file reads as 2.0 with the same jobs.
        distribution::resetJobList();
        // Once rewritten, the file must not be converted and backed up again at the next load.
        EXPECT_FALSE(distribution::loadImportExportPrefs(recordBackups()).rewritten) << f.scheme;
        EXPECT_EQ(jobRows(), expected) << f.scheme;
    }
    EXPECT_TRUE(reported().isEmpty());
}

TEST_F(SettingsFile, AMissingFileKeepsTheListAndADamagedOneEmptiesItButStays)
{
    distribution::appendJob({ "Kept", "Import", "Manually", "p", "", "" });
    EXPECT_EQ(distribution::loadImportExportPrefs(recordBackups()).outcome, PrefsLoad::NoFile);
    EXPECT_EQ(jobRows().size(), 1);
    // A file item without a path counts as a missing file when loading, and saving to it does
    // nothing and reports no error.
    distribution::jobs().ImportExportPrefsFile = fw::FolderItem();
    EXPECT_EQ(distribution::loadImportExportPrefs(recordBackups()).outcome, PrefsLoad::NoFile);
    EXPECT_EQ(distribution::saveImportExportPrefs(), QString());
    distribution::jobs().ImportExportPrefsFile = fw::FolderItem(dir_.filePath("ImportExportPrefs.txt"));

    // The first two do not decipher to any text. The other two open correctly but have no version
    // line or a version that is not read, so a good password alone does not make a file usable.
    const QByteArray damaged[] = {
        QByteArray("garbage that is not a settings file"),
        QByteArray(),
        distribution::encryptImportExportPrefs("no version line\r"),
        distribution::encryptImportExportPrefs("xVersionx 3.0\rxCountx 1\rxName1x A\r"),
    };
    for (const QByteArray& content : damaged) {
        // The round before emptied the list, so a job is put back; otherwise the check for an
        // empty list would prove nothing.
        distribution::appendJob({ "Kept", "Import", "Manually", "p", "", "" });
        writeFile(content);
        const distribution::PrefsLoadResult r = distribution::loadImportExportPrefs(recordBackups());
        EXPECT_FALSE(r.rewritten);
        EXPECT_TRUE(jobRows().isEmpty()) << content.constData();
        // The bytes must be unchanged: a save of the emptied list would destroy what might still
        // be recovered.
        EXPECT_EQ(prefsFile().readAll(), content);
    }
    EXPECT_TRUE(backups_.isEmpty());
    EXPECT_TRUE(reported().isEmpty());
}

TEST_F(SettingsFile, AFileSavedUnderTheFormerMasterPasswordIsReadAndSavedUnderTheNewOne)
{
    distribution::appendJob({ "A", "Export", "Manually", "pa", "QNServer", "Work" });
    ASSERT_EQ(distribution::saveImportExportPrefs(), QString());
    const QStringList saved = jobRows();

    store::StoreState& s = store::state();
    // The former password has to be copied before the new one replaces it, as the load falls back
    // on it when the current one does not open the file.
    s.MasterPasswordLast = s.MasterPassword;
    s.MasterPassword = QStringLiteral("Changed2");
    distribution::resetJobList();
    const distribution::PrefsLoadResult r = distribution::loadImportExportPrefs(recordBackups());
    EXPECT_EQ(r.outcome, PrefsLoad::Read);
    // Reading with the former password must also store the file again, or it would be lost once
    // that password is forgotten.
    EXPECT_TRUE(r.rewritten);
    EXPECT_EQ(jobRows(), saved);
    // Now it opens under the new password alone.
    s.MasterPasswordLast.clear();
    // With the former password cleared and the list emptied, the jobs can only come from a file
    // stored under "Changed2".
    distribution::resetJobList();
    EXPECT_EQ(distribution::loadImportExportPrefs(recordBackups()).outcome, PrefsLoad::Read);
    EXPECT_EQ(jobRows(), saved);

    // Under a password it was never saved under, it stays unread.
    s.MasterPassword = QStringLiteral("Other3");
    // Read before the load, to show that a file which does not open is left as it was.
    const QByteArray before = prefsFile().readAll();
    EXPECT_EQ(distribution::loadImportExportPrefs(recordBackups()).outcome, PrefsLoad::Unreadable);
    EXPECT_EQ(prefsFile().readAll(), before);
}

TEST_F(SettingsFile, TheDictionaryKeepsTheLaterValueAndSkipsLinesWithoutAKey)
{
    // A lookup before anything was loaded gives an empty string.
    EXPECT_EQ(distribution::getIEPrefValue("xNamex"), QString());
    // "nokey" has no blank and " leading x" has nothing before its blank, so neither makes an
    // entry. The last line counts although no CR ends it.
    distribution::loadIENameValuePairs("xAx first\rxAx  second value \rnokey\r leading x\rxEmptyx \rxBx b");
    // Only the first blank separates: the others belong to the value.
    EXPECT_EQ(distribution::getIEPrefValue("xAx"), " second value ");
    EXPECT_EQ(distribution::getIEPrefValue("xEmptyx"), QString());
    EXPECT_EQ(distribution::getIEPrefValue("xBx"), "b");
    EXPECT_EQ(distribution::getIEPrefValue("nokey"), QString());
    EXPECT_EQ(distribution::getIEPrefValue(""), QString());
    // Earlier lookups may have set the flag, so it is cleared to show that this one sets it. The
    // flag is what tells an absent key from an empty value, as both return an empty string.
    store::state().PrefKeyMissing = false;
    EXPECT_EQ(distribution::getIEPrefValue("xMissingx"), QString());
    EXPECT_TRUE(store::state().PrefKeyMissing);
    // Each call starts a new dictionary.
    distribution::loadIENameValuePairs("xCx c\r");
    EXPECT_EQ(distribution::getIEPrefValue("xAx"), QString());
}

} // namespace
