#include "server/data_replies.h"

#include <algorithm>

#include "crypto/data_file_cipher.h"
#include "crypto/distribution_cipher.h"
#include "crypto/kit/base64.h"
#include "framework/files/atomic_replace.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "server/command_envelope.h"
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

// The server's copy merged into the services, under the job and the
// password of the request that brought it; the upload follows a merge, and
// also a master-password mismatch (the local data then replaces the copy
// the server could not give).
void synchronise(const QNSRequestContext& request, const QString& data)
{
    JobsLink& jobs = *links().jobs;
    const store::StoreState& s = store::state();
    const QString job = QStringLiteral("QNServer");
    RequestJob run { request.jobName, request.jobType, request.jobPassword };
    // A read that is no job's (the settings window's) takes the copy in as
    // the download does, under the master password it holds.
    if (run.name.isEmpty()) {
        run.name = QStringLiteral("XXXQNServerSyncDownloadXXX");
        run.type = QStringLiteral("Import");
        run.password = s.MasterPassword;
    }
    QString result = jobs.autoImportFolderItem(data, job, run);
    if (eq(result, u"ErrorMasterPasswordMismatch") && !s.MasterPasswordLast.isEmpty()) {
        monitorLine(QStringLiteral(
            "QNServerSync - Trying older 'Master Password' to decrypt import file (it was recently changed)."));
        run.password = s.MasterPasswordLast;
        result = jobs.autoImportFolderItem(data, job, run);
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

// The data file's cipher text inside the server's copy ("qndd", CR, a
// 12-digit stamp, CR and the distribution layer under the built-in
// password); empty when the copy is not in that form or does not open to a
// data file.
QByteArray restoredCipherText(const QString& data)
{
    const QByteArray text = data.toUtf8();
    if (!text.startsWith("qndd\r"))
        return {};
    const QByteArray rest = text.mid(5);
    const qsizetype cr = rest.indexOf('\r');
    const QByteArray stamp = cr < 0 ? rest : rest.left(cr);
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (stamp.size() != 12 || !std::all_of(stamp.begin(), stamp.end(), digit))
        return {};
    const QByteArray inner = crypto::decryptForDistribution(rest.mid(13), builtInDistributionPassword());
    if (inner.isEmpty() || crypto::decryptPreferences(inner, false).isEmpty())
        return {};
    return inner;
}

// The server's copy becomes the data file of this new installation, which
// the start-up reads once the window is left. A copy that does not open, or
// a file that cannot be written, leaves the folder as it was and says so;
// once written, later reads of the run merge like any other download.
void restore(const QString& data)
{
    SettingsWindowLink& window = *links().settingsWindow;
    const QByteArray inner = restoredCipherText(data);
    const fw::FolderItem folder = links().shell->prefFolder();
    const fw::FolderItem file = folder.isNil() ? fw::FolderItem() : folder.child(QStringLiteral("Prefs.txt"));
    if (inner.isEmpty() || file.isNil() || !fw::atomicReplace(file, kit::base64Encode(inner) + '\r')) {
        window.setStatusLabel(QStringLiteral("User data could not be restored from QN Server"));
        return;
    }
    state().isQNServerRestoreMode = false;
    links().shell->setDataFolderExisted();
    window.setDoneCaption(QStringLiteral("Done"));
    window.setStatusLabel(QStringLiteral("User data restored from QN Server"));
}

} // namespace

void handleQNSReadReply(const QNSRequestContext& request, const QString& reply, const QString& status)
{
    const QString data = getXMLValue(reply, QStringLiteral("QNSData"));
    takeSyncPeriod(getXMLValue(reply, QStringLiteral("QNSNextSyncPeriod")));
    releaseQueueEntry();
    if (!eq(status, u"ReadSuccess")) {
        tellAnsweredWithoutSuccess(status);
        return;
    }
    if (data.isEmpty()) {
        // The server holds no copy yet, so there is nothing to restore: the
        // new installation starts empty, and a copy that comes later merges
        // like any download instead of being written over its data file.
        state().isQNServerRestoreMode = false;
        links().settingsWindow->setStatusLabel(QStringLiteral("User details updated successfully"));
        links().settingsWindow->setDoneCaption(QStringLiteral("Done"));
        if (!store::state().Services.isEmpty())
            links().jobs->appendJobQueueEntry(uploadEntry());
        return;
    }
    if (state().isQNServerRestoreMode)
        restore(data);
    else
        synchronise(request, data);
}

void handleQNSWriteReply(const QNSRequestContext&, const QString& reply, const QString& status)
{
    takeSyncPeriod(getXMLValue(reply, QStringLiteral("QNSNextSyncPeriod")));
    releaseQueueEntry();
    if (!eq(status, u"WriteSuccess")) {
        tellAnsweredWithoutSuccess(status);
        return;
    }
    store::state().MasterPasswordLast.clear();
    monitorLine(links().jobs->distributionJobLogPrefix(QStringLiteral("XXXQNServerSync"))
                + QStringLiteral("Uploaded synced data file to QN Server. Data synchronized successfully."));
}

} // namespace server
