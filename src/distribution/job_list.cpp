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

} // namespace distribution
