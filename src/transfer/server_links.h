#pragma once

#include <memory>

#include "server/links.h"

// The job engine as the central-server client reaches it. The wiring
// (app::wireProgram) plugs it into server::links().jobs.
namespace transfer {

class JobsForServer : public server::JobsLink {
public:
    bool isQueuedJob() const override;
    QString currentJobName() const override;
    std::optional<QString> jobQueueHead() const override;
    void removeJobQueueHead() override;
    void logAutoImportError(const QString& jobName, const QString& message) override;
    QString distributionJobLogPrefix(const QString& jobName) const override;
    QString timeDateStamp() const override;
    void startImportTimeout() override;
    void stopImportTimeout() override;
    QString autoImportFolderItem(const QString& text, const QString& jobName) override;
    int32_t autoImportErrorCode(const QString& word) const override;
    void appendJobQueueEntry(const QString& entry) override;
};

std::shared_ptr<server::JobsLink> jobsForServer();

} // namespace transfer
