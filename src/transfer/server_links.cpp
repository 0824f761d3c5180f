#include "transfer/server_links.h"

#include "transfer/distribution_import.h"
#include "transfer/job_lookup.h"
#include "transfer/job_queue.h"
#include "transfer/job_socket.h"

namespace transfer {

bool JobsForServer::isQueuedJob() const
{
    return jobQueue().isQueuedJob;
}

QString JobsForServer::currentJobName() const
{
    return jobQueue().CurrentJobName;
}

std::optional<QString> JobsForServer::jobQueueHead() const
{
    const fw::Array<QString>& queue = jobQueue().DistributionJobQueue;
    if (queue.isEmpty())
        return std::nullopt;
    return queue.at(0);
}

void JobsForServer::removeJobQueueHead()
{
    transfer::removeJobQueueHead();
}

void JobsForServer::logAutoImportError(const QString& jobName, const QString& message)
{
    transfer::logAutoImportError(jobName, message);
}

QString JobsForServer::distributionJobLogPrefix(const QString& jobName) const
{
    return transfer::distributionJobLogPrefix(jobName);
}

QString JobsForServer::timeDateStamp() const
{
    return transfer::timeDateStamp();
}

void JobsForServer::startImportTimeout()
{
    jobChannel().startCentralServerTimeout();
}

void JobsForServer::stopImportTimeout()
{
    jobChannel().stopTimeout();
}

QString JobsForServer::autoImportFolderItem(const QString& text, const QString& jobName)
{
    return transfer::autoImportFolderItem(nullptr, text, jobName);
}

int32_t JobsForServer::autoImportErrorCode(const QString& word) const
{
    return transfer::autoImportErrorCode(word);
}

void JobsForServer::appendJobQueueEntry(const QString& entry)
{
    transfer::appendJobQueueEntry(entry);
}

std::shared_ptr<server::JobsLink> jobsForServer()
{
    return std::make_shared<JobsForServer>();
}

} // namespace transfer
