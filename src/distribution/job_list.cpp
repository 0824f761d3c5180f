#include "distribution/job_list.h"

namespace distribution {

JobListState& jobs()
{
    static JobListState s;
    return s;
}

void resetJobs()
{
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
    return DistributionJob { j.ImportExportNameArray.at(index),     field(j.ImportExportTypeArray),
                             field(j.ImportExportEveryArray),       field(j.ImportExportPasswordArray),
                             field(j.ImportExportFilePathURLArray), field(j.ImportExportCategoriesArray) };
}

void resetJobList()
{
    JobListState& j = jobs();
    const fw::FolderItem file = j.ImportExportPrefsFile;
    j = JobListState();
    j.ImportExportPrefsFile = file;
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

} // namespace distribution
