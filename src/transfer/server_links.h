#pragma once

#include <memory>

#include "server/links.h"
#include "transfer/links.h"

// The seam between the job engine and the central-server client, which
// lies below it: the client reaches the job engine only through
// server::JobsLink, which the job engine implements here, and the job engine
// reaches the client through its own ServerLink, made here over the
// client's routines. The wiring (app::wireProgram) plugs the first into
// server::links().jobs and the second into transfer::links().server.
namespace transfer {

class JobsForServer : public server::JobsLink {
public:
    void releaseQueueEntry(const QString& entry) override;
    void logAutoImportError(const QString& jobName, const QString& message) override;
    void reportFailedJob(const QString& type, const QString& jobName, const QString& why) override;
    QString distributionJobLogPrefix(const QString& jobName) const override;
    QString timeDateStamp() const override;
    QString autoImportFolderItem(const QString& text, const QString& jobName, const server::RequestJob& job) override;
    int32_t autoImportErrorCode(const QString& word) const override;
    void appendJobQueueEntry(const QString& entry) override;
    void handleWhenNoImportRuns(std::function<void()> handle) override;
};

std::shared_ptr<server::JobsLink> jobsForServer();

// The client's commands, its in-flight flag and its traffic monitor.
std::shared_ptr<ServerLink> serverForJobs();

} // namespace transfer
