#include "server/data_replies.h"

#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "server/links.h"
#include "server/reply_handling.h"
#include "server/request_channel.h"
#include "server/server_state.h"
#include "server/tagged_text.h"
#include "store/store_state.h"

namespace server {

namespace {

using fw::text::eq;

const QString& uploadEntry()
{
    static const QString entry = QStringLiteral("Export XXXQNServerSyncUploadXXX");
    return entry;
}

void monitorLine(const QString& text)
{
    links().shell->writeMonitorMessage(text);
}

// The server's copy merged into the services; the upload follows a merge,
// and also a master-password mismatch (the local data then replaces the
// copy the server could not give).
void synchronise(const QString& data)
{
    JobsLink& jobs = *links().jobs;
    store::StoreState& s = store::state();
    const QString job = QStringLiteral("QNServer");
    QString result = jobs.autoImportFolderItem(data, job);
    if (eq(result, u"ErrorMasterPasswordMismatch") && !s.MasterPasswordLast.isEmpty()) {
        monitorLine(QStringLiteral(
            "QNServerSync - Trying older 'Master Password' to decrypt import file (it was recently changed)."));
        s.DistributionPassword = s.MasterPasswordLast;
        result = jobs.autoImportFolderItem(data, job);
        if (!eq(result, u"Success"))
            monitorLine(
                QStringLiteral("QNServerSync - Decryption of import file with older 'Master Password' unsuccessful."));
    }
    if (eq(result, u"Success")) {
        jobs.appendJobQueueEntry(uploadEntry());
    } else if (eq(result, u"ErrorMasterPasswordMismatch")) {
        monitorLine(QStringLiteral("QNServerSync - 'Master Password' incorrect for data file. No data imported."));
        jobs.appendJobQueueEntry(uploadEntry());
    } else {
        monitorLine(QStringLiteral("QNServerSync - error occurred during sync. Code: ")
                    + fw::format(jobs.autoImportErrorCode(result), u"#"));
    }
}

} // namespace

void handleQNSReadReply(const QString& reply, const QString& status)
{
    const QString data = getXMLValue(reply, QStringLiteral("QNSData"));
    takeSyncPeriod(getXMLValue(reply, QStringLiteral("QNSNextSyncPeriod")));
    releaseQueueEntry();
    if (!eq(status, u"ReadSuccess"))
        return;
    if (data.isEmpty()) {
        links().settingsWindow->setStatusLabel(QStringLiteral("User details updated successfully"));
        links().settingsWindow->setDoneCaption(QStringLiteral("Done"));
        if (!store::state().Services.isEmpty())
            links().jobs->appendJobQueueEntry(uploadEntry());
        return;
    }
    if (state().isQNServerRestoreMode)
        return;
    synchronise(data);
}

void handleQNSWriteReply(const QString& reply, const QString& status)
{
    takeSyncPeriod(getXMLValue(reply, QStringLiteral("QNSNextSyncPeriod")));
    releaseQueueEntry();
    ServerState& s = state();
    s.isQNServerWriteAnswered = true;
    if (!eq(status, u"WriteSuccess"))
        return;
    store::state().MasterPasswordLast.clear();
    monitorLine(links().jobs->distributionJobLogPrefix(QStringLiteral("XXXQNServerSync"))
                + QStringLiteral("Uploaded synced data file to QN Server. Data synchronized successfully."));
}

} // namespace server
