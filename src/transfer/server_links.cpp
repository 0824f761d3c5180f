#include "transfer/server_links.h"

#include "server/links.h"
#include "server/request_channel.h"
#include "server/server_state.h"
#include "transfer/distribution_import.h"
#include "transfer/import_hold.h"
#include "transfer/job_lookup.h"
#include "transfer/job_queue.h"
#include "transfer/job_runner.h"

namespace transfer {

void JobsForServer::releaseQueueEntry(const QString& entry)
{
    releaseJobQueueEntry(entry);
}

void JobsForServer::logAutoImportError(const QString& jobName, const QString& message)
{
    transfer::logAutoImportError(jobName, message);
}

void JobsForServer::reportFailedJob(const QString& type, const QString& jobName, const QString& why)
{
    transfer::reportFailedJob(type, jobName, false, why);
}

QString JobsForServer::distributionJobLogPrefix(const QString& jobName) const
{
    return transfer::distributionJobLogPrefix(jobName);
}

QString JobsForServer::timeDateStamp() const
{
    return transfer::timeDateStamp();
}

QString JobsForServer::autoImportFolderItem(const QString& text, const QString& jobName, const server::RequestJob& job)
{
    return transfer::autoImportFolderItem(nullptr, text, jobName, importContextOf(job.name, job.password));
}

int32_t JobsForServer::autoImportErrorCode(const QString& word) const
{
    return transfer::autoImportErrorCode(word);
}

void JobsForServer::appendJobQueueEntry(const QString& entry)
{
    transfer::appendJobQueueEntry(entry);
}

void JobsForServer::handleWhenNoImportRuns(std::function<void()> handle)
{
    transfer::handleWhenNoImportRuns(std::move(handle));
}

std::shared_ptr<server::JobsLink> jobsForServer()
{
    return std::make_shared<JobsForServer>();
}

namespace {

class ServerForJobs : public ServerLink {
public:
    bool sendCommand(int32_t code, bool fast) override
    {
        return server::doQNSCommand(code, server::state().QNServerIPAddress, fast);
    }
    bool sendJobCommand(const JobCommand& command) override
    {
        return server::doQNSJobCommand(command.code, server::QNSJob { command.jobName, command.jobType,
                                                                      command.password, command.queueEntry });
    }
    bool isRequestInFlight() const override { return server::state().isRequestInFlight; }
    bool isBusy() const override { return server::isQNServerBusy(); }
    void endRequest() override { server::endQNServerRequest(); }
    void writeTrafficLine(const QString& text) override { server::links().trafficMonitor->writeTrafficLine(text); }
};

} // namespace

std::shared_ptr<ServerLink> serverForJobs()
{
    return std::make_shared<ServerForJobs>();
}

} // namespace transfer
