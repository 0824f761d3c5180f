// The central server's two jobs in the distribution job list: the download
// falls due on the server's period, the upload runs only when queued.

#include "distribution/job_list.h"
#include "server/server_state.h"
#include "server/sync_jobs.h"
#include "server_test_support.h"
#include "store/store_state.h"

namespace servertest {
namespace {

using server::state;

class SyncJobsTest : public ServerTest {
protected:
    static distribution::DistributionJob job(int32_t index) { return *distribution::savedJob(index); }
};

TEST_F(SyncJobsTest, DownloadPeriodIsTheServersHoursInMinutes)
{
    // clang-format off
    const struct { const char* hours; const char* every; } cases[] = {
        { "2", "Every 120" },
        { "1.5", "Every 90" },
        { "24", "Every 1440" },
        { "3 hours", "Every 180" },
        { "0.05", "Every 3" },
        // A period under a minute is one minute: under half a minute it
        // would round to 0, which falls due once and never again.
        { "0.005", "Every 1" },
        { "0.008", "Every 1" },
        { "0.01", "Every 1" },
        // No minute count at all: the pattern writes no digit for 0.
        { "0", "Every " },
        { "", "Every " },
        { "soon", "Every " },
        { "-2", "Every " },
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hours);
        state().QNServerNextSyncPeriod = QString::fromUtf8(c.hours);
        server::addQNServerSyncJobs();
        ASSERT_EQ(distribution::jobCount(), 2);
        EXPECT_EQ(job(0).every, QString::fromUtf8(c.every));
        EXPECT_EQ(job(1).every, QStringLiteral("Manually"));
    }
}

TEST_F(SyncJobsTest, TheListHoldsExactlyTheTwoJobsWithTheMasterPasswordAndCategories)
{
    store::StoreState& s = store::state();
    s.MasterPassword = QStringLiteral("master");
    s.CategoryNameArray = { QStringLiteral("All"), QStringLiteral("Bank"), QStringLiteral("DAVoruziredive"),
                            QStringLiteral("Web mail") };
    state().QNServerNextSyncPeriod = QStringLiteral("2");
    distribution::appendJob({ "Mine", "Export", "Every 5", "pw", "file://", "Web" });
    server::addQNServerSyncJobs();
    server::addQNServerSyncJobs();

    ASSERT_EQ(distribution::jobCount(), 2);
    const distribution::DistributionJob download = job(0);
    const distribution::DistributionJob upload = job(1);
    EXPECT_EQ(download.name, QStringLiteral("XXXQNServerSyncDownloadXXX"));
    EXPECT_EQ(download.type, QStringLiteral("Import"));
    EXPECT_EQ(upload.name, QStringLiteral("XXXQNServerSyncUploadXXX"));
    EXPECT_EQ(upload.type, QStringLiteral("Export"));
    for (const distribution::DistributionJob& j : { download, upload }) {
        EXPECT_EQ(j.password, QStringLiteral("master"));
        EXPECT_EQ(j.location, QStringLiteral("QNServer"));
        EXPECT_EQ(j.categories, QStringLiteral("Bank\tWeb mail\t"));
    }

    // Only reserved categories and no master password: both fields empty.
    s.MasterPassword.clear();
    s.CategoryNameArray = { QStringLiteral("All"), QStringLiteral("DAVoruziredive") };
    server::addQNServerSyncJobs();
    ASSERT_EQ(distribution::jobCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(job(i).password.isEmpty());
        EXPECT_TRUE(job(i).categories.isEmpty());
    }
}

} // namespace
} // namespace servertest
