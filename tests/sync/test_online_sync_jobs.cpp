// The Encryption PIN's rule and key, and the two reserved jobs that a sync
// puts in the job list and queue.
#include <gtest/gtest.h>

#include <QStringList>

#include "distribution/job_list.h"
#include "store/store_state.h"
#include "transfer/job_queue.h"
#include "transfer/online_sync_jobs.h"
#include "transfer/transfer_state.h"

namespace {

struct PinCase {
    const char* pin;
    bool valid;
};

void PrintTo(const PinCase& c, std::ostream* os)
{
    *os << '"' << c.pin << '"';
}

class EncryptionPin : public ::testing::TestWithParam<PinCase> {};

// Every PIN the check accepts has a key, and every one it refuses has none,
// so a sync that passed the check never reaches the server without a key.
TEST_P(EncryptionPin, TheCheckAndTheKeyAgree)
{
    const QString pin = QString::fromUtf8(GetParam().pin);
    EXPECT_EQ(transfer::isValidEncryptionPIN(pin), GetParam().valid);
    const QString key = transfer::encryptionPINToKey(pin);
    if (GetParam().valid) {
        EXPECT_EQ(key.size(), 32);
        EXPECT_EQ(key, key.toUpper());
    } else {
        EXPECT_TRUE(key.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EncryptionPin,
                         ::testing::Values(PinCase { "1,2,3,4,5,6,7,8", true },
                                           PinCase { "1, 2, 3, 4, 5, 6, 7, 8", true },
                                           PinCase { " 0 ,65535,0,65535,0,65535,0,65535 ", true },
                                           PinCase { "1,2,3,4,5,6,7", false }, PinCase { "1,2,3,4,5,6,7,8,9", false },
                                           PinCase { "1,2,3,4,5,6,7,8,", false }, PinCase { "1,2,,3,4,5,6,7", false },
                                           PinCase { "1,2,3,4,5,6,7,65536", false },
                                           PinCase { "1,2,3,4,5,6,7,-1", false }, PinCase { "", false },
                                           PinCase { "a,b,c,d,e,f,g,h", false }, PinCase { "1.5,2,3,4,5,6,7,8", false },
                                           PinCase { "1,2,3,4,5,6,7,000065536", false }));

TEST(EncryptionPinKey, TheSameNumbersGiveTheSameKeyWithOrWithoutBlanks)
{
    const QString key = transfer::encryptionPINToKey(QStringLiteral("10,4095,4096,65535,0,1,171,43981"));
    EXPECT_EQ(key, QStringLiteral("000A0FFF1000FFFF00000001 00ABABCD").remove(u' '));
    EXPECT_EQ(transfer::encryptionPINToKey(QStringLiteral("10, 4095, 4096, 65535, 0, 1, 171, 43981")), key);
    EXPECT_NE(transfer::encryptionPINToKey(QStringLiteral("4095,10,4096,65535,0,1,171,43981")), key);
}

class OnlineSyncJobs : public ::testing::Test {
protected:
    void SetUp() override
    {
        store::resetState();
        transfer::resetState();
        distribution::resetJobs();
        store::state().MasterPassword = QStringLiteral("master1");
    }
    void TearDown() override
    {
        distribution::resetJobs();
        transfer::resetState();
        store::resetState();
    }

    static void addUserJob(const QString& name)
    {
        distribution::appendJob({ name, QStringLiteral("Import"), QStringLiteral("Every 60"), QStringLiteral("pw"),
                                  QStringLiteral("http://example.org/a.qnd"), QString() });
    }
    static QStringList names()
    {
        QStringList out;
        for (const QString& n : distribution::jobs().ImportExportNameArray)
            out.append(n);
        return out;
    }
    static QStringList queued()
    {
        QStringList out;
        for (const QString& e : transfer::jobQueue().DistributionJobQueue)
            out.append(e);
        return out;
    }
};

TEST_F(OnlineSyncJobs, TheFirstStartAddsBothJobsAndEveryStartQueuesOneDownload)
{
    store::state().CategoryNameArray = {
        QStringLiteral("All"),      QStringLiteral("Bookmark"),       QStringLiteral("Textclip"),
        QStringLiteral("Unsorted"), QStringLiteral("DAVoruziredive"), QStringLiteral("Work")
    };
    addUserJob(QStringLiteral("Nightly"));
    transfer::addOnlineSyncJobs();

    EXPECT_EQ(names(), (QStringList { QStringLiteral("Nightly"), QStringLiteral("XXXOnlineSyncDownloadXXX"),
                                      QStringLiteral("XXXOnlineSyncUploadXXX") }));
    const std::optional<distribution::DistributionJob> down = distribution::savedJob(1);
    const std::optional<distribution::DistributionJob> up = distribution::savedJob(2);
    EXPECT_EQ(down->type, QStringLiteral("Import"));
    EXPECT_EQ(up->type, QStringLiteral("Export"));
    for (const auto& job : { *down, *up }) {
        EXPECT_EQ(job.every, QStringLiteral("Manually"));
        EXPECT_EQ(job.location, QStringLiteral("BrindlecoteServer"));
        EXPECT_EQ(job.password, QStringLiteral("master1"));
        EXPECT_EQ(job.categories, QStringLiteral("Bookmark\tTextclip\tUnsorted\tWork\t"));
    }
    EXPECT_EQ(queued(), QStringList { QStringLiteral("Import XXXOnlineSyncDownloadXXX") });

    // A second start before the first has run: the same two jobs, refreshed,
    // and a second download waiting.
    store::state().MasterPassword = QStringLiteral("changed2");
    store::state().CategoryNameArray.clear();
    transfer::addOnlineSyncJobs();
    EXPECT_EQ(names().size(), 3);
    EXPECT_EQ(distribution::savedJob(1)->password, QStringLiteral("changed2"));
    EXPECT_EQ(distribution::savedJob(2)->password, QStringLiteral("changed2"));
    EXPECT_EQ(distribution::savedJob(2)->categories, QString());
    EXPECT_EQ(queued(), (QStringList { QStringLiteral("Import XXXOnlineSyncDownloadXXX"),
                                       QStringLiteral("Import XXXOnlineSyncDownloadXXX") }));
}

TEST_F(OnlineSyncJobs, AListHoldingOnlyTheUploadIsRefreshedWithoutAddingTheDownload)
{
    distribution::appendJob({ QStringLiteral("xxxonlinesyncuploadxxx"), QStringLiteral("Export"),
                              QStringLiteral("Manually"), QStringLiteral("old"), QStringLiteral("BrindlecoteServer"),
                              QStringLiteral("Old\t") });
    transfer::addOnlineSyncJobs();
    EXPECT_EQ(names(), QStringList { QStringLiteral("xxxonlinesyncuploadxxx") });
    EXPECT_EQ(distribution::savedJob(0)->password, QStringLiteral("master1"));
    EXPECT_EQ(queued(), QStringList { QStringLiteral("Import XXXOnlineSyncDownloadXXX") });
}

TEST_F(OnlineSyncJobs, RemovingTakesOutEveryReservedJobWhereverItStandsAndKeepsTheOthersInOrder)
{
    addUserJob(QStringLiteral("First"));
    transfer::addOnlineSyncJobs();
    addUserJob(QStringLiteral("Second"));
    distribution::appendJob({ QStringLiteral("XXXOnlineSyncOther"), QStringLiteral("Import"),
                              QStringLiteral("Manually"), QString(), QStringLiteral("BrindlecoteServer"), QString() });
    addUserJob(QStringLiteral("Third"));

    transfer::removeOnlineSyncJobs();
    const QStringList kept { QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third") };
    EXPECT_EQ(names(), kept);
    for (const auto* column :
         { &distribution::jobs().ImportExportTypeArray, &distribution::jobs().ImportExportEveryArray,
           &distribution::jobs().ImportExportPasswordArray, &distribution::jobs().ImportExportFilePathURLArray,
           &distribution::jobs().ImportExportCategoriesArray })
        EXPECT_EQ(column->count(), 3);
    EXPECT_EQ(distribution::savedJob(1)->location, QStringLiteral("http://example.org/a.qnd"));
    // The queue is not the remover's.
    EXPECT_EQ(queued(), QStringList { QStringLiteral("Import XXXOnlineSyncDownloadXXX") });

    transfer::removeOnlineSyncJobs();
    EXPECT_EQ(names(), kept);
}

} // namespace
