#pragma once

// A job's six fields joined by "|", for comparing lists of jobs in the
// distribution tests (logic and window).

#include <QString>
#include <QStringList>

#include "distribution/job_list.h"

namespace disttest {

inline QString jobRow(const distribution::DistributionJob& j)
{
    return QStringList { j.name, j.type, j.every, j.password, j.location, j.categories }.join(u'|');
}

// The saved list's jobs.
inline QStringList savedJobRows()
{
    QStringList rows;
    for (long i = 0; i < distribution::jobCount(); ++i)
        rows.append(jobRow(*distribution::savedJob(i)));
    return rows;
}

} // namespace disttest
