// The job editor's rules: the two cells of a job's row, new jobs and their
// names, which renames are stored, the period's lower limit, and whole-name
// category matching.
#include <gtest/gtest.h>

#include "distribution/job_editor.h"
#include "distribution/job_list.h"

namespace {

using distribution::DistributionJob;

TEST(JobEditor, ARowShowsKindTimingCategoryCountAndWhetherTheJobIsComplete)
{
    // An export job is complete only with a password, a location and at least one category, and
    // each of the three "incomplete" export rows lacks exactly one of them. An import job shows no
    // category count and is complete without categories, but still needs a location. The type is
    // compared ignoring case, and "Other" is shown as Import. "Every" without a number leaves two
    // blanks in the text, since the number between them is empty.
    const struct {
        DistributionJob job;
        const char* name;
        const char* timing;
    } cases[] = {
        { { "Office", "Export", "Every 30", "pw", "file://x", "A\tB\tC" }, "Office (Export)", "Every 30 Minutes (3)" },
        { { "Office", "export", "OnEveryChange", "pw", "file://x", "A" }, "Office (Export)", "On Every Change (1)" },
        { { "Office", "Export", "manually", "pw", "file://x", "" }, "Office (Export)", "Manually (0) - incomplete" },
        { { "Office", "Export", "Manually", "", "file://x", "A" }, "Office (Export)", "Manually (1) - incomplete" },
        { { "Office", "Export", "Manually", "pw", "", "A" }, "Office (Export)", "Manually (1) - incomplete" },
        // The central-server jobs' lists end in a TAB, which counts a field.
        { { "Up", "Export", "Manually", "pw", "QNServer", "A\tB\t" }, "Up (Export)", "Manually (3)" },
        { { "Untitled", "Import", "Every 60", "pw", "", "" }, "Untitled (Import)", "Every 60 Minutes - incomplete" },
        { { "Web", "Import", "Every 60", "pw", "http://h/f.qnd", "" }, "Web (Import)", "Every 60 Minutes" },
        { { "Odd", "Other", "Every", "pw", "http://h", "" }, "Odd (Import)", "Every  Minutes" },
    };
    // Each check names the row by its other column, so a failure can be traced to its case.
    for (const auto& c : cases) {
        const distribution::JobRowText row = distribution::jobRowText(c.job);
        EXPECT_EQ(row.name, QString::fromLatin1(c.name)) << c.timing;
        EXPECT_EQ(row.timing, QString::fromLatin1(c.timing)) << c.name;
    }
}

TEST(JobEditor, ANewJobTakesTheFirstFreeNumberedName)
{
    // A taken name is matched ignoring case, so "untitled" blocks "Untitled". Gaps are filled:
    // with "Untitled" and "Untitled 2" taken, the result is "Untitled 1", not "Untitled 3".
    const struct {
        QStringList names;
        const char* expected;
    } cases[] = {
        { {}, "Untitled" },
        { { "Untitled" }, "Untitled 1" },
        { { "untitled", "Untitled 1" }, "Untitled 2" },
        { { "Untitled 1" }, "Untitled" },
        { { "Untitled", "Untitled 2" }, "Untitled 1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(distribution::uniqueJobName(c.names, "Untitled"), QString::fromLatin1(c.expected))
            << c.names.join(',').toStdString();

    // The default categories leave out "davoruziredive" and join the others with a TAB, without a
    // TAB at the end.
    const DistributionJob exporter =
        distribution::newExporterJob("Untitled", "master",
                                     distribution::defaultExportCategories({ "Bookmark", "davoruziredive", "Work" }));
    EXPECT_EQ(exporter.type, "Export");
    EXPECT_EQ(exporter.every, "OnEveryChange");
    EXPECT_EQ(exporter.password, "master");
    EXPECT_EQ(exporter.location, QString());
    EXPECT_EQ(exporter.categories, "Bookmark\tWork");
    const DistributionJob importer = distribution::newImporterJob("Untitled 1", "master");
    // Unlike an exporter, a new importer runs on a period and starts with no categories.
    EXPECT_EQ(importer.type, "Import");
    EXPECT_EQ(importer.every, "Every 60");
    EXPECT_EQ(importer.categories, QString());
}

TEST(JobEditor, RenamesToATakenReservedOrEmptyNameAreRefused)
{
    const QStringList names { "Office", "Home" };
    // The index is the job being renamed, whose own name does not count as taken: job 0 may stay
    // "Office", but job 1 may not become "OFFICE". The reserved names are matched ignoring case
    // from their start "XXXOnlineSync", so "XXXOnlineSyn", one letter short, is accepted.
    const struct {
        long index;
        const char* text;
        bool accepted;
    } cases[] = {
        { 0, "Office", true },
        { 0, "Shop", true },
        { 0, "home", false },
        { 1, "OFFICE", false },
        { 0, "", false },
        { 0, "XXXOnlineSyncUpload", false },
        { 0, "xxxonlinesync", false },
        { 0, "XXXQNServerSyncX", true },
        { 0, "XXXOnlineSyn", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(distribution::isAcceptableJobName(names, c.index, QString::fromLatin1(c.text)), c.accepted)
            << c.index << " " << c.text;
    // Also when the job is the only one.
    EXPECT_FALSE(distribution::isAcceptableJobName({ "Solo" }, 0, "XXXOnlineSyncDownloadXXX"));
}

TEST(JobEditor, APeriodBelowTenMinutesIsStoredAsTen)
{
    // The field is free text, and an empty one counts as below the limit. The limit itself passes
    // unchanged: "9" becomes 10 and "10" stays 10.
    const struct {
        const char* field;
        const char* timing;
    } cases[] = { { "5", "Every 10" },  { "", "Every 10" },   { "0", "Every 10" },         { "9", "Every 10" },
                  { "10", "Every 10" }, { "60", "Every 60" }, { "999999", "Every 999999" } };
    for (const auto& c : cases)
        EXPECT_EQ(distribution::periodTiming(QString::fromLatin1(c.field)), QString::fromLatin1(c.timing)) << c.field;
    // The way back from a stored timing to the text of the period field.
    EXPECT_EQ(distribution::timingPeriod("Every 45"), "45");
}

TEST(JobEditor, CategoriesMatchWholeNamesIgnoringCase)
{
    // Only a TAB separates names, so "A Work" is one category and does not match "Work". A TAB at
    // the end of the list does not disturb the match.
    const struct {
        const char* categories;
        const char* name;
        bool carried;
    } cases[] = {
        { "Workshop", "Work", false }, { "Work\tHome", "work", true }, { "Home\tWork\t", "Work", true },
        { "", "Work", false },         { "A Work", "Work", false },    { "Work", "Work", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(distribution::jobCarriesCategory(QString::fromLatin1(c.categories), QString::fromLatin1(c.name)),
                  c.carried)
            << c.categories << " / " << c.name;
}

TEST(JobEditor, RemovingTheOnlineSyncJobsKeepsEveryOtherJobInOrder)
{
    // This test has no fixture to clean up for it, so it empties the shared job list itself, here
    // and at its end.
    distribution::resetJobs();
    // The two jobs to remove stand between others and differ in case. Taking one out moves the
    // later jobs down, so "B" must end at index 1.
    for (const char* name :
         { "A", "XXXOnlineSyncDownloadXXX", "B", "xxxonlinesyncuploadxxx", "XXXQNServerSyncUploadXXX" })
        distribution::appendJob({ QString::fromLatin1(name), "Import", "Manually", "p", "", "" });
    distribution::removeOnlineSyncJobs();
    const auto& names = distribution::jobs().ImportExportNameArray;
    ASSERT_EQ(names.count(), 3);
    EXPECT_EQ(names.at(0), "A");
    EXPECT_EQ(names.at(1), "B");
    EXPECT_EQ(names.at(2), "XXXQNServerSyncUploadXXX");
    // A job's fields lie in parallel arrays, so a removal has to shorten each of them. If one kept
    // its five entries, later jobs would be paired with another job's fields.
    EXPECT_EQ(distribution::jobs().ImportExportCategoriesArray.count(), 3);
    distribution::resetJobs();
}

} // namespace
