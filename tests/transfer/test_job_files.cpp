// File jobs through real files in a temporary folder: the export writes the
// distribution file of its categories and the deleted services on every
// run, replaces an old file whole or keeps it when the write fails; the
// file import hands the file to the distribution import.
#include "job_test.h"

#include <QDir>

#include "crypto/core_block.h"
#include "crypto/data_file_cipher.h"
#include "crypto/distribution_cipher.h"
#include "framework/files/streams.h"
#include "store/store_state.h"
#include "support/service_records.h"
#include "transfer/job_lookup.h"
#include "transfer/job_queue.h"
#include "transfer/job_runner.h"
#include "transfer/transfer_state.h"

namespace {

using jobtest::addJob;
using transfer::jobQueue;

void addService(const QString& name, const QString& category, const QString& updateTime = QStringLiteral("3800000000"))
{
    store::ServiceRecordClass r = testenv::plainService(name, QStringLiteral("user"), QStringLiteral("pass"));
    r.ServiceCategory = category;
    r.ServiceUpdateTime = updateTime;
    store::state().Services.append(r);
}

// The data text inside a distribution file written under `password`.
QString openDistributionFile(const fw::FolderItem& file, const QString& password, QString* stamp)
{
    const QList<QByteArray> lines = file.readAll().split('\r');
    if (lines.size() < 3 || lines.at(0) != "qndd")
        return {};
    *stamp = QString::fromLatin1(lines.at(1));
    const QByteArray layer = file.readAll().mid(lines.at(0).size() + lines.at(1).size() + 2);
    const QString text =
        QString::fromUtf8(crypto::decryptPreferences(crypto::decryptForDistribution(layer, password), false));
    // The services travel in the core block, under the same password.
    for (const QString& line : text.split(u'\r'))
        if (line.startsWith(QStringLiteral("xCoreVaultx ")))
            return text
                   + QString::fromUtf8(crypto::decryptCoreBlock(line.mid(12), crypto::hashMasterPassword(password)));
    return text;
}

class JobFilesTest : public jobtest::JobTest {
protected:
    void SetUp() override
    {
        jobtest::JobTest::SetUp();
        store::state().MasterPassword = QStringLiteral("master");
        addService(QStringLiteral("Bank"), QStringLiteral("Web"));
        addService(QStringLiteral("Inbox"), QStringLiteral("Mail"));
        addService(QStringLiteral("Diary"), QStringLiteral("Private"));
        addService(QStringLiteral("Old shop"), QStringLiteral("Deleted"), QStringLiteral("-3700000000"));
        store::state().CategoryNameArray = { QStringLiteral("Web"), QStringLiteral("Mail"), QStringLiteral("Private"),
                                             QStringLiteral("Deleted") };
        target_ = file(QStringLiteral("team.qnd"));
        addJob(QStringLiteral("Team export"), QStringLiteral("Export"), QStringLiteral("Every 60"),
               transfer::jobFileLocation(target_), QStringLiteral("Web\tMail"));
    }

    fw::FolderItem target_;
};

TEST_F(JobFilesTest, AnExportWritesItsCategoriesAndTheDeletedServicesAndReportsTheCount)
{
    transfer::appendJobQueueEntry(QStringLiteral("Export Team export"));
    transfer::appendJobQueueEntry(QStringLiteral("Import Next"));
    transfer::runDistributionJob(0, true, true);

    QString stamp;
    const QString text = openDistributionFile(target_, QStringLiteral("jobpass"), &stamp);
    EXPECT_EQ(stamp.size(), 12);
    EXPECT_TRUE(text.contains(QStringLiteral("Bank")));
    EXPECT_TRUE(text.contains(QStringLiteral("Inbox")));
    EXPECT_TRUE(text.contains(QStringLiteral("Old shop")));
    EXPECT_FALSE(text.contains(QStringLiteral("Diary")));
    // The job's password is the data set's master password.
    EXPECT_TRUE(text.contains(QStringLiteral("xMasterPasswordx jobpass")));

    const QStringList& lines = jobtest::monitorLines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.at(0), QString());
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("Auto-export 'Team export' completed at ")));
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral(" (3 services exported)")));
    EXPECT_EQ(lines.at(2), QStringLiteral("Auto-Distribution - Exported 3 services under 'Team export'"));
    EXPECT_EQ(jobtest::windows().autoDistributionStatus,
              QStringList { QStringLiteral("Success: 3 services exported") });
    EXPECT_EQ(jobtest::windows().indicators, QStringList { QStringLiteral("export") });
    // Its own entry left the queue; the next one is the head now.
    EXPECT_EQ(jobQueue().DistributionJobQueue.count(), 1);
    EXPECT_EQ(jobQueue().DistributionJobQueue.at(0), QStringLiteral("Import Next"));
    EXPECT_TRUE(transfer::isDistributionJobMarked(QStringLiteral("Team export")));
}

TEST_F(JobFilesTest, AnExportReplacesTheOldFileEvenWhenNoChangeIsRecorded)
{
    ASSERT_FALSE(store::state().ServiceDataChanged);
    target_.createBinaryFile()->write("an older export");
    transfer::runDistributionJob(0, true);
    QString stamp;
    EXPECT_TRUE(openDistributionFile(target_, QStringLiteral("jobpass"), &stamp).contains(QStringLiteral("Bank")));
}

TEST_F(JobFilesTest, AFailedWriteKeepsWhatWasThereSaysSoAndLeavesTheJobUnmarked)
{
    // A folder stands where the file should go: it cannot be replaced.
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("team.qnd/inside")));
    transfer::appendJobQueueEntry(QStringLiteral("Export Team export"));
    transfer::runDistributionJob(0, true, true);

    EXPECT_TRUE(target_.isDirectory());
    EXPECT_TRUE(target_.child(QStringLiteral("inside")).exists());
    EXPECT_EQ(jobtest::windows().autoDistributionStatus,
              QStringList { QStringLiteral("Error: Could not overwrite QND export file") });
    EXPECT_TRUE(jobtest::windows().indicators.isEmpty());
    EXPECT_FALSE(transfer::isDistributionJobMarked(QStringLiteral("Team export")));
    ASSERT_GE(jobtest::monitorLines().size(), 2);
    EXPECT_TRUE(jobtest::monitorLines().at(1).startsWith(QStringLiteral("Auto-export 'Team export' failed at ")));
    EXPECT_TRUE(jobQueue().DistributionJobQueue.isEmpty());
}

TEST_F(JobFilesTest, AnExportRunOutsideTheQueueLeavesTheQueueAlone)
{
    transfer::appendJobQueueEntry(QStringLiteral("Import Someone else"));
    transfer::runDistributionJob(0, true);
    EXPECT_TRUE(target_.exists());
    ASSERT_EQ(jobQueue().DistributionJobQueue.count(), 1);
    EXPECT_EQ(jobQueue().DistributionJobQueue.at(0), QStringLiteral("Import Someone else"));
}

TEST_F(JobFilesTest, TheAutoDistributionWindowsWorkingCopyIsExportedWithItsOwnPasswordAndCategories)
{
    jobtest::windows().workingJobs.append({ QStringLiteral("Draft"), QStringLiteral("Export"),
                                            QStringLiteral("Manually"), QStringLiteral("draftpass"),
                                            transfer::jobFileLocation(target_), QStringLiteral("Private") });
    transfer::runDistributionJob(0, false);
    QString stamp;
    const QString text = openDistributionFile(target_, QStringLiteral("draftpass"), &stamp);
    EXPECT_TRUE(text.contains(QStringLiteral("Diary")));
    EXPECT_FALSE(text.contains(QStringLiteral("Bank")));
}

TEST_F(JobFilesTest, AFileImportHandsTheFileOverAndGivesBackItsEntryWhateverTheOutcome)
{
    addJob(QStringLiteral("Team import"), QStringLiteral("Import"), QStringLiteral("Manually"),
           transfer::jobFileLocation(file(QStringLiteral("missing.qnd"))));
    transfer::appendJobQueueEntry(QStringLiteral("Import Team import"));
    transfer::runDistributionJob(1, true, true);
    EXPECT_EQ(jobQueue().CurrentJobType, QStringLiteral("Import"));
    EXPECT_EQ(jobQueue().CurrentJobName, QStringLiteral("Team import"));
    EXPECT_EQ(store::state().DistributionPassword, QStringLiteral("jobpass"));
    EXPECT_TRUE(jobQueue().DistributionJobQueue.isEmpty());
    EXPECT_FALSE(jobQueue().isRequestInFlight);
}

// The whole road of a distribution file: one installation's export job
// writes it, another's import job with the same job password merges it.
TEST_F(JobFilesTest, AFileTheExportWroteIsMergedByTheImportOfAnotherInstallation)
{
    transfer::runDistributionJob(0, true);
    ASSERT_TRUE(target_.exists());

    // The importing installation: an older copy of Bank, a service of its own.
    store::StoreState& s = store::state();
    s.Services.clear();
    addService(QStringLiteral("bank"), QStringLiteral("Web"), QStringLiteral("3600000000"));
    addService(QStringLiteral("Own"), QStringLiteral("Mail"));
    s.MasterPassword = QStringLiteral("another master");
    addJob(QStringLiteral("Team import"), QStringLiteral("Import"), QStringLiteral("Manually"),
           transfer::jobFileLocation(target_));
    transfer::runDistributionJob(1, true);

    const auto held = [&s] {
        QStringList names;
        for (const store::ServiceRecordClass& r : s.Services)
            names << r.ServiceName + u'/' + r.ServiceCategory + u'/' + r.ServiceUpdateTime + u'/' + r.ServicePassword;
        names.sort();
        return names;
    };
    const QStringList names = held();
    // Matched by name whatever its case, the later copy wins and the held
    // name stays; Inbox and the deletion mark come in; the unchosen category
    // Private stays behind.
    EXPECT_EQ(names, (QStringList {
                         QStringLiteral("Inbox/Mail/3800000000/pass"), QStringLiteral("Old shop/Deleted/-3700000000/O"),
                         QStringLiteral("Own/Mail/3800000000/pass"), QStringLiteral("bank/Web/3800000000/pass") }));
    EXPECT_EQ(s.MasterPassword, QStringLiteral("another master"));

    // The same file again: its time stamp was taken in, nothing changes.
    transfer::runDistributionJob(1, true);
    EXPECT_EQ(held(), names);
}

} // namespace
