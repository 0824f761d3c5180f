// The job queue has one owner, the job engine: against the loopback central
// server, with the program's own job engine, runner and queue, which entry
// the end of each kind of request gives back; and a reply that comes while
// an import is taking services into the table waits until the import has
// ended.

#include <QFile>
#include <QJsonObject>

#include <optional>
#include <ostream>

#include "distribution/job_list.h"
#include "framework/text/text.h"
#include "mainwindow/ui/main_window.h"
#include "server/command_envelope.h"
#include "server/request_channel.h"
#include "server/server_state.h"
#include "server/sync_jobs.h"
#include "server_test_support.h"
#include "store/data_text_writer.h"
#include "store/service_table.h"
#include "store/store_state.h"
#include "support/fake_links.h"
#include "support/fake_time.h"
#include "support/service_records.h"
#include "support/ui/fakes_ui.h"
#include "transfer/job_queue.h"
#include "transfer/job_runner.h"
#include "transfer/links.h"
#include "transfer/server_links.h"
#include "transfer/text_transfers.h"
#include "transfer/transfer_state.h"

namespace servertest {
namespace {

using server::state;

const QString kDownload = QStringLiteral("Import XXXQNServerSyncDownloadXXX");
const QString kUpload = QStringLiteral("Export XXXQNServerSyncUploadXXX");

QStringList queue()
{
    const fw::Array<QString>& q = transfer::jobQueue().DistributionJobQueue;
    return QStringList(q.begin(), q.end());
}

class QueueOwnerTest : public LoopbackServerTest {
protected:
    void SetUp() override
    {
        LoopbackServerTest::SetUp();
        server::links().jobs = transfer::jobsForServer();
        transfer::resetState();
        distribution::resetJobs();
        store::state().MasterPassword = QStringLiteral("master one");
        state().QNServerIPAddress = peer->address();
        state().isQNServerMode = true;
        // Download at index 0, upload at 1.
        server::addQNServerSyncJobs();
    }
    void TearDown() override
    {
        transfer::resetState();
        distribution::resetJobs();
        LoopbackServerTest::TearDown();
    }

    // The run of the job at that index as the scheduler starts it: from the
    // queue when the queue holds its entry at the head.
    static void runJob(int32_t index, bool fromQueue) { transfer::runDistributionJob(index, true, fromQueue); }
};

// --- Which entry each request gives back ---

enum class Sender { UnlockValidate, News, Download, Upload };

struct ReleaseCase {
    const char* what;
    Sender sender;
    // A fault rule of the peer for the request; empty for a plain answer.
    QJsonObject fault;
    // The answer is held back past the request's 120 s time-out (and past
    // its resend's, for a job's run from the queue).
    bool timesOut = false;
};

void PrintTo(const ReleaseCase& c, std::ostream* os)
{
    *os << c.what;
}

class ReleaseTable : public QueueOwnerTest, public ::testing::WithParamInterface<ReleaseCase> {};

// For a queue holding no job, one job and two: a job's request (run from the
// queue when its entry is the head) gives back exactly its own entry,
// whatever the answer; a user's command (the unlock's validate, the news)
// gives back none, also after the jobs ran from the queue before.
TEST_P(ReleaseTable, EachRequestGivesBackOnlyItsOwnEntry)
{
    const ReleaseCase& c = GetParam();
    const bool isJob = c.sender == Sender::Download || c.sender == Sender::Upload;
    const QString own = c.sender == Sender::Upload ? kUpload : kDownload;
    const QString other = c.sender == Sender::Upload ? kDownload : kUpload;
    for (int jobs = 0; jobs <= 2; ++jobs) {
        SCOPED_TRACE(testing::Message() << jobs << " job(s) queued");
        peer->reset();
        // A synchronisation ran from the queue before.
        transfer::appendJobQueueEntry(kDownload);
        runJob(0, true);
        ASSERT_TRUE(waitForAnswer());
        ASSERT_TRUE(queue().isEmpty());

        QStringList before;
        if (jobs >= 1)
            before.append(own);
        if (jobs == 2)
            before.append(other);
        for (const QString& entry : before)
            transfer::appendJobQueueEntry(entry);
        // A job's run from the queue is sent once more after its time-out.
        const int sends = c.timesOut && isJob && jobs > 0 ? 2 : 1;
        if (!c.fault.isEmpty()) {
            QJsonObject rule = c.fault;
            rule["count"] = sends;
            peer->control(rule);
        }

        switch (c.sender) {
        case Sender::UnlockValidate:
            ASSERT_TRUE(server::doQNSCommand(server::kQNSValidate, state().QNServerIPAddress, false));
            break;
        case Sender::News: mainwindow::mainWindowInstance().HelpNews_Action(); break;
        case Sender::Download: runJob(0, jobs > 0); break;
        case Sender::Upload: runJob(1, jobs > 0); break;
        }
        ASSERT_TRUE(state().isRequestInFlight);
        if (c.timesOut) {
            for (int sent = 1; sent <= sends; ++sent) {
                ASSERT_TRUE(testenv::waitUntil([&] { return peer->controlState()["held"].toInt() == sent; }));
                testenv::fakeTime().advance(server::kLongTimeoutMs - 1);
                EXPECT_EQ(queue(), before);
                EXPECT_TRUE(state().isRequestInFlight);
                testenv::fakeTime().advance(1);
            }
            EXPECT_FALSE(state().isRequestInFlight);
            for (int sent = 1; sent <= sends; ++sent)
                peer->control({ { "release", true } });
        }
        ASSERT_TRUE(waitForAnswer());

        QStringList after = before;
        if (isJob && jobs > 0)
            after.removeFirst();
        EXPECT_EQ(queue(), after);
        transfer::jobQueue().DistributionJobQueue.clear();
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Replies, ReleaseTable, ::testing::Values(
    ReleaseCase { "validate of the unlock", Sender::UnlockValidate, {} },
    ReleaseCase { "news", Sender::News, {} },
    ReleaseCase { "read of the download", Sender::Download, {} },
    ReleaseCase { "write of the upload", Sender::Upload, {} },
    ReleaseCase { "read refused", Sender::Download, { { "status", "ReadRefused" } } },
    ReleaseCase { "validate refused", Sender::UnlockValidate, { { "status", "ValidateRefused" } } },
    ReleaseCase { "404 to the read", Sender::Download, { { "status404", true } } },
    ReleaseCase { "404 to the news", Sender::News, { { "status404", true } } },
    ReleaseCase { "read timed out", Sender::Download, { { "hold", true } }, true },
    ReleaseCase { "validate timed out", Sender::UnlockValidate, { { "hold", true } }, true }));
// clang-format on

// --- A reply during an import ---

// The import window as the bookmark import sees it: when the import first
// reports taking in its links (its look-ups of the held services are made
// by then), the server's held answer to a download is let go and the socket
// receives it, there, in the middle of the import, as it would in the
// import's yield to the event loop.
class ReleasingHost : public transfer::TextTransferHost {
public:
    explicit ReleasingHost(QnsPeer& peer)
        : peer_(peer)
    {
    }
    QString separatorRow() const override { return QStringLiteral(","); }
    QList<transfer::FieldRow> fieldRows() const override { return {}; }
    transfer::ImportCounts& counts() override { return counts_; }
    void hideWindow() override {}
    void showProgress(int32_t, int32_t) override
    {
        // Reading the file reports progress too; the links' count is set
        // once it is read, before the look-ups.
        if (counts_.RecordsCheckedCount == 0 || released)
            return;
        released = true;
        bool received = false;
        const QMetaObject::Connection spy =
            QObject::connect(&server::qnServerChannel().QNServerSocket(), &fw::HttpSocket::pageReceived,
                             [&received](const QString&, int, const fw::HttpHeaders&, const QByteArray&) {
                                 received = true;
                             });
        peer_.control({ { "release", true } });
        pageArrived = testenv::waitUntil([&] { return received; });
        QObject::disconnect(spy);
        servicesWhenArrived = store::state().Services.count();
    }

    bool released = false;
    bool pageArrived = false;
    long servicesWhenArrived = -1;

private:
    QnsPeer& peer_;
    transfer::ImportCounts counts_;
};

// A download's answer that arrives while a bookmark import takes in its
// links is handled once the import has ended: the import adds the bookmark
// it found missing, and the download then merges the server's copy of the
// same service into it by name. Merged in the middle, the server's copy
// would be added behind the import's look-up, and the import would add a
// second service of that name.
TEST_F(QueueOwnerTest, ADownloadAnsweredDuringAnImportWaitsUntilTheImportHasEnded)
{
    // The server's copy holds the bookmark another installation added.
    store::StoreState& s = store::state();
    store::ServiceRecordClass bookmark = testenv::plainService("Example", "NoUsername", "NoPassword");
    bookmark.ServiceCategory = QString::fromUtf16(store::kCategoryBookmark);
    bookmark.ServiceWebAddress = QStringLiteral("https://example.org/");
    bookmark.ServiceUpdateTime = QStringLiteral("3800000100");
    s.Services.append(bookmark);
    ASSERT_TRUE(server::doQNSCommand(server::kQNSWriteData, state().QNServerIPAddress, false));
    ASSERT_TRUE(waitForAnswer());
    s.Services = store::ServiceTable();
    s.Services.append(testenv::plainService("Mail", "ann", "pw"));

    // The download goes out; its answer is held at the server.
    peer->control({ { "hold", true }, { "command", "QNReadData" }, { "count", 1 } });
    transfer::appendJobQueueEntry(kDownload);
    runJob(0, true);
    ASSERT_TRUE(testenv::waitUntil([&] { return peer->controlState()["held"].toInt() == 1; }));

    // The bookmark file holds the same link.
    const QString file = dataDir.filePath(QStringLiteral("bookmarks.html"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("<H1>Bookmarks</H1>\n<DL><p>\n<DT><A HREF=\"https://example.org/\">Example</A>\n</DL><p>\n");
    }
    transfer::links().importWindows = std::make_shared<testenv::FakeImportWindows>();
    testenv::fakeFileChooser().answer(file);
    ReleasingHost host(*peer);
    transfer::importAsWebBookmarks(host);
    ASSERT_TRUE(host.pageArrived);
    // Nothing but the import changed the table while it ran.
    EXPECT_EQ(host.servicesWhenArrived, 1);
    EXPECT_EQ(host.counts().NewCount, 1);

    // The download's answer is handled at the next turn of the event loop:
    // merged by name into the import's service, and the upload queued
    // after it.
    ASSERT_TRUE(waitForAnswer());
    long examples = 0;
    for (const store::ServiceRecordClass& r : s.Services)
        examples += fw::text::eq(r.ServiceName, u"Example") ? 1 : 0;
    EXPECT_EQ(examples, 1);
    EXPECT_EQ(s.Services.count(), 2);
    EXPECT_EQ(queue(), QStringList { kUpload });
}

} // namespace
} // namespace servertest
