#include "transfer/job_queue.h"

namespace transfer {

JobQueueState& jobQueue()
{
    static JobQueueState s;
    return s;
}

void resetJobQueue()
{
    jobQueue() = JobQueueState();
}

QString jobQueueEntry(const QString& type, const QString& name)
{
    return type + u' ' + name;
}

QString jobQueueEntryType(const QString& entry)
{
    return entry.left(6);
}

QString jobQueueEntryName(const QString& entry)
{
    return entry.mid(7);
}

void appendJobQueueEntry(const QString& entry)
{
    jobQueue().DistributionJobQueue.append(entry);
}

void removeJobQueueHead()
{
    fw::Array<QString>& queue = jobQueue().DistributionJobQueue;
    if (!queue.isEmpty())
        queue.remove(0);
}

void releaseJobQueueEntry(const QString& entry)
{
    fw::Array<QString>& queue = jobQueue().DistributionJobQueue;
    if (!queue.isEmpty() && queue.at(0) == entry)
        queue.remove(0);
}

} // namespace transfer
