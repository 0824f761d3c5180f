#include "transfer/job_runner.h"

#include <optional>

#include "crypto/framed_cipher.h"
#include "distribution/job_list.h"
#include "framework/exceptions.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "store/data_file.h"
#include "store/data_text_writer.h"
#include "store/store_state.h"
#include "transfer/activity_log.h"
#include "transfer/distribution_import.h"
#include "transfer/job_lookup.h"
#include "transfer/job_queue.h"
#include "transfer/job_socket.h"
#include "transfer/links.h"
#include "transfer/online_sync_jobs.h"
#include "transfer/transfer_state.h"

namespace transfer {

namespace t = fw::text;

namespace {

// The central server's command codes for its two data commands.
constexpr int32_t kReadDataCommand = 5;
constexpr int32_t kWriteDataCommand = 6;

// One run: the job, where it goes, the password its data is keyed with
// (the job's, or for the online sync the Encryption PIN's key), the queue
// entry it owes (when it was started from the queue), and whether a request
// it sent has taken the entry over. A request it sends takes the job's
// name, type and password along: its answer is handled with them whatever
// runs meanwhile.
struct Run {
    distribution::DistributionJob job;
    QString kind;
    QString target;
    QString password;
    std::optional<QString> queueEntry;
    bool entryHandedOver = false;

    JobRequestContext request(const QString& type) const { return { job.name, type, password, queueEntry }; }
};

void giveBackEntry(const Run& run)
{
    if (run.queueEntry && !run.entryHandedOver)
        releaseJobQueueEntry(*run.queueEntry);
}

// A job that failed by an exception ends as failed: its entry given back
// unless a request it sent holds it, and it is reported.
void failRun(const Run& run, const QString& why)
{
    giveBackEntry(run);
    reportFailedJob(run.job.type, run.job.name, t::eq(run.kind, u"Brindle"), why);
}

// The channel it would use has a request out: the run ends before it
// touches anything, and says so in the window that asked; an entry it owes
// stays at the head for the next queue step.
void refuseWhileBusy(const Run& run)
{
    const QString status = QStringLiteral("Error: Another transfer is still under way; try again when it has ended.");
    links().windows->setAutoDistributionStatus(status);
    if (t::eq(run.kind, u"Brindle")) {
        links().windows->setOnlineSyncStatus(status);
        links().windows->endOnlineSync();
    }
}

void setContext(const Run& run, const QString& type)
{
    JobQueueState& q = jobQueue();
    q.CurrentJobType = type;
    q.CurrentJobName = run.job.name;
}

void exportToFile(const Run& run)
{
    setContext(run, QStringLiteral("Export"));
    const fw::FolderItem file = jobLocationFile(run.target);
    if (file.isNil())
        return;

    store::TextArray categories;
    for (const QString& c : run.job.categories.split(QChar(9)))
        categories.append(c);
    categories.append(QStringLiteral("Deleted"));

    store::StoreState& s = store::state();
    const QString text = store::buildServiceDataText(categories, s.DistributionPassword);
    QString error;
    // Written whatever the needs-saving flag says, through a temporary file
    // renamed over the old one, which stays whole when the write fails.
    if (store::saveEncryptedDataFile(file, text.toUtf8(), true, store::SaveGuard::Always, &error).isEmpty()) {
        links().windows->setAutoDistributionStatus(QStringLiteral("Error: Could not overwrite QND export file"));
        writeLogEntry(QString());
        writeLogEntry(QStringLiteral("Auto-export '") + run.job.name + QStringLiteral("' failed at ") + timeDateStamp()
                      + QStringLiteral(": ") + error);
        writeJobMonitorLine(distributionJobLogPrefix(QString()) + QStringLiteral("Export under '") + run.job.name
                            + QStringLiteral("' failed: ") + error);
        return;
    }
    const QString n = fw::str(s.ExportedServiceCount);
    writeLogEntry(QString());
    writeLogEntry(QStringLiteral("Auto-export '") + run.job.name + QStringLiteral("' completed at ") + timeDateStamp()
                  + QStringLiteral(" (") + n + QStringLiteral(" services exported)"));
    writeJobMonitorLine(distributionJobLogPrefix(QString()) + QStringLiteral("Exported ") + n
                        + QStringLiteral(" services under '") + run.job.name + u'\'');
    links().windows->setAutoDistributionStatus(QStringLiteral("Success: ") + n + QStringLiteral(" services exported"));
    links().windows->showExportIndicator();
    // Marked up to date only now that the file holds the data, so a failed
    // export runs again at its next due time.
    if (t::startsWith(run.job.every, u"Every "))
        queueDistributionJob(run.job.name);
}

void importFromFile(const Run& run)
{
    setContext(run, QStringLiteral("Import"));
    const fw::FolderItem file = jobLocationFile(run.target);
    autoImportFolderItem(file.isNil() ? nullptr : &file, QString(), run.job.name);
}

void importFromWeb(Run& run)
{
    setContext(run, QStringLiteral("Import"));
    links().windows->setAutoDistributionStatus(QStringLiteral("Status: Attempting to connect to Web server..."));
    run.entryHandedOver =
        jobChannel().sendGet(QStringLiteral("http://") + run.target, run.request(QStringLiteral("Import")));
}

// The online sync refused before anything was sent: the reason in the
// online-sync window, the sync over, the entry given back.
void refuseOnlineSync(const Run& run, const QString& status)
{
    links().windows->setOnlineSyncStatus(status);
    links().windows->endOnlineSync();
    giveBackEntry(run);
}

void onlineSync(Run& run, bool upload)
{
    const QString type = upload ? QStringLiteral("Export") : QStringLiteral("Import");
    setContext(run, type);
    store::StoreState& s = store::state();
    run.password = encryptionPINToKey(s.OnlineEncryptSyncPassword);
    s.DistributionPassword = run.password;
    if (run.password.isEmpty()) {
        refuseOnlineSync(run, QStringLiteral("Error: The 'Encryption PIN' must be made up of 8 numbers from 0-65535 "
                                             "separated by commas."));
        return;
    }
    const QString address =
        onlineSyncScriptAddress(upload ? QStringLiteral("/putpwfile.php") : QStringLiteral("/getpwfile.php"));
    if (address.isEmpty()) {
        refuseOnlineSync(run, QStringLiteral("Error: Could not connect to online server."));
        return;
    }
    links().windows->setOnlineSyncStatus(QStringLiteral("Status: Attempting to connect to online server..."));
    fw::FormPairs form { { QStringLiteral("myusername"), s.OnlineSyncUsername },
                         { QStringLiteral("mypassword"), s.OnlineSyncPassword } };
    if (upload) {
        links().windows->showExportIndicator();
        const QString text = store::buildServiceDataText(s.SaveCategoryFilter, run.password);
        QString error;
        const QByteArray data =
            store::saveEncryptedDataFile(fw::FolderItem(), text.toUtf8(), true, store::SaveGuard::Always, &error);
        // An upload without data would replace the online copy with nothing.
        if (data.isEmpty()) {
            refuseOnlineSync(run, QStringLiteral("Error: ") + error);
            return;
        }
        form.append({ QStringLiteral("mydata"), QString::fromLatin1(data) });
    }
    run.entryHandedOver = jobChannel().sendForm(address, form, run.request(type));
}

void centralServerSync(Run& run, bool upload)
{
    const QString type = upload ? QStringLiteral("Export") : QStringLiteral("Import");
    setContext(run, type);
    if (upload)
        links().windows->showExportIndicator();
    JobCommand command;
    command.code = upload ? kWriteDataCommand : kReadDataCommand;
    command.jobName = run.job.name;
    command.jobType = type;
    // The write command keys its outer layer with the built-in distribution
    // password and puts the master password inside: the job's own password
    // has no part in it.
    command.password = upload ? QString() : run.password;
    command.queueEntry = run.queueEntry;
    if (links().server->sendJobCommand(command)) {
        run.entryHandedOver = true;
        return;
    }
    // Nothing went out (no valid server address, or no data to send): the
    // entry leaves the queue so the jobs behind it can run.
    writeJobMonitorLine(distributionJobLogPrefix(QString()) + QStringLiteral("QN Server command not sent under '")
                        + run.job.name + u'\'');
    giveBackEntry(run);
}

} // namespace

void runDistributionJob(int32_t jobIndex, bool useSaved)
{
    runDistributionJob(jobIndex, useSaved, false);
}

void runDistributionJob(int32_t jobIndex, bool useSaved, bool fromQueue)
{
    Run run;
    const fw::Array<QString>& queue = jobQueue().DistributionJobQueue;
    if (fromQueue && !queue.isEmpty())
        run.queueEntry = queue.at(0);

    const std::optional<distribution::DistributionJob> job =
        useSaved ? distribution::savedJob(jobIndex) : links().windows->workingJob(jobIndex);
    if (!job) {
        giveBackEntry(run);
        return;
    }
    run.job = *job;
    run.kind = run.job.location.left(7);
    run.target = run.job.location.mid(7);

    const bool isFile = t::eq(run.kind, u"file://");
    const bool isWeb = t::eq(run.kind, u"http://");
    const bool isOnline = t::eq(run.kind, u"Brindle");
    const bool isCentral = t::eq(run.kind, u"QNServe");
    if (run.target.isEmpty() || !(isFile || isWeb || isOnline || isCentral)) {
        giveBackEntry(run);
        return;
    }

    const bool isExport = t::eq(run.job.type, u"Export");
    if (((isOnline || (isWeb && !isExport)) && jobChannel().isBusy()) || (isCentral && links().server->isBusy())) {
        refuseWhileBusy(run);
        return;
    }
    run.password = run.job.password;
    store::state().DistributionPassword = run.password;
    try {
        if (isCentral) {
            centralServerSync(run, isExport);
        } else if (isOnline) {
            onlineSync(run, isExport);
        } else if (isExport) {
            if (isFile)
                exportToFile(run);
            giveBackEntry(run);
        } else if (isFile) {
            importFromFile(run);
            giveBackEntry(run);
        } else {
            importFromWeb(run);
        }
    } catch (...) {
        // Building a data text that cannot be framed throws (a table past
        // the limit, an internal failure): the job has failed, and the
        // scheduler, an editor's Save and the jobs behind it go on.
        failRun(run, jobFailureReason());
    }
}

QString jobFailureReason()
{
    try {
        throw;
    } catch (const crypto::CipherFailure& e) {
        return QStringLiteral("its data could not be enciphered (") + QString::fromUtf8(e.what())
               + QStringLiteral("), so nothing was sent or written");
    } catch (const fw::RuntimeException& e) {
        return QStringLiteral("an internal error stopped it (") + QString::fromLatin1(e.typeName()) + u')';
    } catch (const std::exception& e) {
        return QStringLiteral("an internal error stopped it (") + QString::fromUtf8(e.what()) + u')';
    } catch (...) {
        return QStringLiteral("an internal error stopped it");
    }
}

void reportFailedJob(const QString& type, const QString& name, bool onlineSync, const QString& why)
{
    const bool isExport = t::eq(type, u"Export");
    const QString failed = (isExport ? QStringLiteral("Export") : QStringLiteral("Import")) + QStringLiteral(" under '")
                           + name + QStringLiteral("' failed: ") + why;
    links().windows->setAutoDistributionStatus(QStringLiteral("Error: ") + failed);
    if (onlineSync) {
        links().windows->setOnlineSyncStatus(QStringLiteral("Error: ") + failed);
        links().windows->endOnlineSync();
    }
    writeLogEntry(QString());
    writeLogEntry((isExport ? QStringLiteral("Auto-export '") : QStringLiteral("Auto-import '")) + name
                  + QStringLiteral("' failed at ") + timeDateStamp() + QStringLiteral(": ") + why);
    writeJobMonitorLine(distributionJobLogPrefix(name) + failed);
}

} // namespace transfer
