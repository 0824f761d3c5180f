/*
 * Keeps the one job list of the process and changes it through functions that treat six parallel
 * arrays as one table. Index i means the same job in each array, so an append or removal has to
 * touch all six. The name array sets the list's length and decides which jobs are removed.
 */
#include "distribution/job_list.h"

#include <array>

#include "framework/text/text.h"

namespace distribution {

namespace {

// Gives pointers, so callers change the arrays themselves and not copies. Another per-job array
// has to be added here and also in appendJob and savedJob.
std::array<fw::Array<QString>*, 6> allArrays(JobListState& j)
{
    return { &j.ImportExportNameArray,     &j.ImportExportTypeArray,        &j.ImportExportEveryArray,
             &j.ImportExportPasswordArray, &j.ImportExportFilePathURLArray, &j.ImportExportCategoriesArray };
}

} // namespace

// Made on the first call and kept until the program ends. resetJobs assigns into the same object,
// so references obtained earlier stay valid but see the emptied state.
JobListState& jobs()
{
    static JobListState s;
    return s;
}

void resetJobs()
{
    // Also clears the settings file's reference, version and pairs, which resetJobList keeps.
    jobs() = JobListState();
}

long jobCount()
{
    return jobs().ImportExportNameArray.count();
}

std::optional<DistributionJob> savedJob(long index)
{
    const JobListState& j = jobs();
    if (index < 0 || index >= j.ImportExportNameArray.count())
        return std::nullopt;
    // A list whose arrays fell out of step gives empty fields rather than a
    // job made of two jobs' halves.
    const auto field = [index](const fw::Array<QString>& a) { return index < a.count() ? a.at(index) : QString(); };
    // The values follow the order in which DistributionJob declares its fields; all are strings,
    // so a swap would still compile.
    return DistributionJob { j.ImportExportNameArray.at(index),     field(j.ImportExportTypeArray),
                             field(j.ImportExportEveryArray),       field(j.ImportExportPasswordArray),
                             field(j.ImportExportFilePathURLArray), field(j.ImportExportCategoriesArray) };
}

void resetJobList()
{
    JobListState& j = jobs();
    for (fw::Array<QString>* a : allArrays(j))
        *a = fw::Array<QString>();
}

void appendJob(const DistributionJob& job)
{
    JobListState& j = jobs();
    j.ImportExportNameArray.append(job.name);
    j.ImportExportTypeArray.append(job.type);
    j.ImportExportEveryArray.append(job.every);
    j.ImportExportPasswordArray.append(job.password);
    j.ImportExportFilePathURLArray.append(job.location);
    j.ImportExportCategoriesArray.append(job.categories);
}

bool isOnlineSyncJobName(const QString& name)
{
    return fw::text::startsWith(name, u"XXXOnlineSync");
}

void removeOnlineSyncJobs()
{
    JobListState& j = jobs();
    // Last to first, so a removal shifts no job not yet looked at.
    for (long i = j.ImportExportNameArray.count() - 1; i >= 0; --i) {
        if (!isOnlineSyncJobName(j.ImportExportNameArray.at(i)))
            continue;
        // The name array comes first in this list, so the name at i must be tested before the
        // loop; the length check skips an array too short to hold an entry for this job.
        for (fw::Array<QString>* a : allArrays(j))
            if (i < a->count())
                a->remove(i);
    }
}

} // namespace distribution
