// Job lookup by name, the export marks, the monitor-line prefix and time
// stamp, the readable target of a job and the activity log's auto-import
// failures.
#include "job_test.h"

#include <ostream>

#include "store/store_state.h"
#include "transfer/job_lookup.h"
#include "transfer/job_queue.h"
#include "transfer/transfer_state.h"

namespace {

using jobtest::addJob;

// Adds nothing to the shared fixture. It gives these tests a suite name of their own and a base
// that the parameterized fixture below can extend.
class JobLookupTest : public jobtest::JobTest {};

// The lookup answers with the job's index in the order of adding, or -1 when no job fits.
TEST_F(JobLookupTest, AJobIsFoundByNameIgnoringCaseTheFirstOfTwoWinning)
{
    EXPECT_EQ(transfer::findDistributionJob(QStringLiteral("Nightly")), -1);
    addJob(QStringLiteral("Nightly"), QStringLiteral("Import"), QStringLiteral("Manually"), QString());
    addJob(QStringLiteral("NIGHTLY"), QStringLiteral("Export"), QStringLiteral("Manually"), QString());
    EXPECT_EQ(transfer::findDistributionJob(QStringLiteral("nightly")), 0);
    EXPECT_EQ(transfer::findDistributionJob(QStringLiteral("NIGHTLY")), 0);
    // The optional second argument narrows the search by job type, again ignoring case. Index 0
    // has the right name but is an import, so the search goes on to index 1.
    EXPECT_EQ(transfer::findDistributionJob(QStringLiteral("Nightly"), QStringLiteral("export")), 1);
    EXPECT_EQ(transfer::findDistributionJob(QStringLiteral("Weekly"), QStringLiteral("Import")), -1);
}

// The return value tells whether the mark was already there: false for the call that sets it, true
// for each repeat. A repeat in other letter case adds no second entry, so three calls leave a
// count of 1.
TEST_F(JobLookupTest, TheExportMarkIsSetOnceAndFoundIgnoringCase)
{
    EXPECT_FALSE(transfer::queueDistributionJob(QStringLiteral("Nightly")));
    EXPECT_TRUE(transfer::queueDistributionJob(QStringLiteral("Nightly")));
    EXPECT_TRUE(transfer::queueDistributionJob(QStringLiteral("NIGHTLY")));
    EXPECT_EQ(transfer::state().ExportedJobNameArray.count(), 1);
    EXPECT_TRUE(transfer::isDistributionJobMarked(QStringLiteral("nightly")));
    EXPECT_FALSE(transfer::isDistributionJobMarked(QStringLiteral("Weekly")));
}

struct PrefixCase {
    const char* name;
    const char* current;
    const char* prefix;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PrefixCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const PrefixCase& c, std::ostream* os)
{
    *os << "'" << c.name << "' current '" << c.current << "'";
}

// WithParamInterface only adds GetParam(). TestWithParam would bring in a second testing::Test
// base beside the one JobLookupTest already has.
class PrefixTable : public JobLookupTest, public ::testing::WithParamInterface<PrefixCase> {};

TEST_P(PrefixTable, ThePrefixFollowsTheReservedBeginningOfTheName)
{
    const PrefixCase& c = GetParam();
    // Must be set before the call, because an empty name makes the prefix follow the current job.
    transfer::jobQueue().CurrentJobName = QString::fromLatin1(c.current);
    EXPECT_EQ(transfer::distributionJobLogPrefix(QString::fromLatin1(c.name)), QString::fromLatin1(c.prefix));
}

// Row two has an empty name, so the current job decides. In the last row the name Nightly is
// given, so the same current job is ignored. XXXQNServer stops short of the reserved beginning and
// gets the general prefix.
INSTANTIATE_TEST_SUITE_P(Names, PrefixTable,
                         ::testing::Values(PrefixCase { "", "", "Auto-Distribution - " },
                                           PrefixCase { "", "XXXOnlineSyncUploadXXX", "OnlineSync - " },
                                           PrefixCase { "xxxqnserversyncdownloadxxx", "", "QNServerSync - " },
                                           PrefixCase { "XXXQNServer", "", "Auto-Distribution - " },
                                           PrefixCase { "Nightly", "XXXOnlineSyncUploadXXX", "Auto-Distribution - " }));

TEST_F(JobLookupTest, TheDisplayPathIsTheFilesPathOrAnImportsWebAddress)
{
    const fw::FolderItem target = file(QStringLiteral("jobs.qnd"));
    addJob(QStringLiteral("FileOut"), QStringLiteral("Export"), QStringLiteral("Manually"),
           transfer::jobFileLocation(target));
    addJob(QStringLiteral("WebIn"), QStringLiteral("Import"), QStringLiteral("Manually"),
           QStringLiteral("http://example.org/team.qnd"));
    // Same address as WebIn, so only the job type can explain the empty path expected for it
    // below.
    addJob(QStringLiteral("WebOut"), QStringLiteral("Export"), QStringLiteral("Manually"),
           QStringLiteral("http://example.org/team.qnd"));
    addJob(QStringLiteral("Server"), QStringLiteral("Import"), QStringLiteral("Manually"), QStringLiteral("QNServer"));
    // Has the file prefix but no decodable reference behind it; the expected answer is an empty
    // path, not a damaged one.
    addJob(QStringLiteral("Broken"), QStringLiteral("Import"), QStringLiteral("Manually"),
           QStringLiteral("file://not base64!"));

    EXPECT_EQ(transfer::distributionJobDisplayPath(QStringLiteral("FileOut")), target.absolutePath());
    EXPECT_EQ(transfer::distributionJobDisplayPath(QStringLiteral("WebIn")),
              QStringLiteral("http://example.org/team.qnd"));
    EXPECT_EQ(transfer::distributionJobDisplayPath(QStringLiteral("WebOut")), QString());
    EXPECT_EQ(transfer::distributionJobDisplayPath(QStringLiteral("Server")), QString());
    EXPECT_EQ(transfer::distributionJobDisplayPath(QStringLiteral("Broken")), QString());
    EXPECT_EQ(transfer::distributionJobDisplayPath(QStringLiteral("Nobody")), QString());
}

TEST_F(JobLookupTest, AStoredFileReferenceComesBackAsTheSameFile)
{
    // The blank, the subfolder and the non-ASCII letter check that encoding and decoding lose
    // nothing of the path.
    const fw::FolderItem target = file(QStringLiteral("Team share/jobs ü.qnd"));
    const QString location = transfer::jobFileLocation(target);
    ASSERT_TRUE(location.startsWith(QStringLiteral("file://")));
    EXPECT_EQ(transfer::jobLocationFile(location.mid(7)), target);
    // A reference that decodes well but holds a relative path gives a nil item.
    EXPECT_TRUE(transfer::jobLocationFile(QStringLiteral("cmVsYXRpdmU=")).isNil()); // "relative"
}

TEST_F(JobLookupTest, AnAutoImportErrorIsAnEmptyEntryAndAStampedLine)
{
    transfer::logAutoImportError(QStringLiteral("Nightly"), QStringLiteral("Could not connect to web server"));
    const QStringList& lines = jobtest::monitorLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0), QString());
    // The time in the middle changes from run to run, so only the text on either side of it is
    // compared.
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("Auto-Import 'Nightly' error at ")));
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral(": Could not connect to web server")));
}

TEST_F(JobLookupTest, TheTimeStampHasNoBlankInItsTimePart)
{
    const QString stamp = transfer::timeDateStamp();
    const qsizetype blank = stamp.indexOf(u' ');
    // Rules out a missing blank (-1), for which left() would return the whole stamp, and a leading
    // one (0), which would leave the time empty.
    ASSERT_GT(blank, 0);
    const QString time = stamp.left(blank);
    EXPECT_EQ(time, time.toLower());
    // Two colons mean hours, minutes and seconds, as in 3:05:07.
    EXPECT_EQ(time.count(u':'), 2);
}

} // namespace
