// The activity log and the import report: entries on disk as soon as they
// are written, the import result block with no and with several change
// lines, no log at all, and the report with its flags held and released.
#include "transfer_test.h"

#include <QRegularExpression>

#include "transfer/activity_log.h"
#include "transfer/transfer_state.h"

using namespace transfertest;

namespace {

class ActivityLog : public TransferTest {};

TEST_F(ActivityLog, ResultBlocksAreOnDiskAtOnce)
{
    transfer::logImportedServices("'Web Bookmark File' import", 0, 0);
    transfer::MergeResult merge;
    merge.changeLines =
        QStringList { "Service added: A / 1 (x)", "Service added: A / 2 (x)", "Service updated: B / 3 (x)" };
    transfer::takeChangeLines(merge);
    transfer::logImportedServices("'Quendrel (QN data)' import", 2, 1);

    // Read back while the stream is still open: every entry was flushed.
    const QStringList log = logLines();
    ASSERT_EQ(log.size(), 8);
    const QRegularExpression stamp("^\\d{1,2}:\\d\\d:\\d\\d[ap]m [A-Z][a-z]{2} \\d{1,2}, \\d{4}$");
    EXPECT_EQ(log[0], "");
    EXPECT_TRUE(log[1].startsWith("'Web Bookmark File' import completed at "));
    EXPECT_TRUE(stamp.match(log[1].section(" at ", 1).section(" (", 0, 0)).hasMatch()) << log[1].toStdString();
    EXPECT_TRUE(log[1].endsWith(" (0 added, 0 updated)"));
    EXPECT_EQ(log[2], ""); // an empty change log is one empty line
    EXPECT_EQ(log[3], "");
    EXPECT_TRUE(log[4].endsWith(" (2 added, 1 updated)"));
    EXPECT_EQ(log.mid(5), merge.changeLines);
}

TEST_F(ActivityLog, WithoutAStreamNothingIsWritten)
{
    transfer::state().DistributionLogStream.reset();
    transfer::writeLogEntry("lost");
    EXPECT_TRUE(logLines().isEmpty());
    // The monitor still gets the entry, unshown.
    EXPECT_EQ(testenv::fakeTransferShell()->lines, QStringList { "lost" });
    EXPECT_TRUE(testenv::fakeTransferShell()->shownLines.isEmpty());
}

TEST_F(ActivityLog, ReportHoldsTheSchedulerAndIdleLockWhileShown)
{
    transfer::state().ServiceChangeArray = fw::Array<QString> { "Service added: A / 1 (x)" };
    class Watching : public testenv::FakeImportWindows {
    public:
        void showChangeReport(const QStringList& lines) override
        {
            heldWhileShown = transfer::state().isModalDialogOpen && testenv::fakeTransferShell()->autoLockSuspended;
            FakeImportWindows::showChangeReport(lines);
        }
        bool heldWhileShown = false;
    };
    auto windows = std::make_shared<Watching>();
    transfer::links().importWindows = windows;

    transfer::showImportedServices(2, 1);

    EXPECT_TRUE(windows->heldWhileShown);
    EXPECT_EQ(windows->reports, QList<QStringList> { QStringList { "Service added: A / 1 (x)" } });
    EXPECT_EQ(transfer::state().MessageWindowText, "The following changes have been made:" + CR + CR
                                                       + "Services added: 2" + CR + "Services updated: 1" + CR);
    EXPECT_FALSE(transfer::state().isModalDialogOpen);
    EXPECT_FALSE(testenv::fakeTransferShell()->autoLockSuspended);
    EXPECT_EQ(testenv::fakeTransferShell()->autoLockResets, 1);
}

} // namespace
