#include "transfer/job_socket.h"

#include <QPointer>

#include <memory>

#include "framework/loop/dispatch.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "store/store_state.h"
#include "transfer/distribution_import.h"
#include "transfer/import_hold.h"
#include "transfer/job_lookup.h"
#include "transfer/job_queue.h"
#include "transfer/job_runner.h"
#include "transfer/links.h"

namespace transfer {

namespace t = fw::text;

namespace {

std::unique_ptr<JobChannel>& channelSlot()
{
    static std::unique_ptr<JobChannel> channel;
    return channel;
}

int& requestTimeout()
{
    static int ms = kJobRequestTimeoutMs;
    return ms;
}

bool isOnlineDownload(const QString& name)
{
    return t::eq(name, u"XXXOnlineSyncDownloadXXX");
}

bool isOnlineSyncJob(const QString& name)
{
    return isOnlineDownload(name) || t::eq(name, u"XXXOnlineSyncUploadXXX");
}

// The distribution import's words for a text that did not open under the
// key it was given (for the online file, the Encryption PIN's).
bool isDecipherFailure(const QString& result)
{
    return t::eq(result, u"ErrorDecryptForDistribution") || t::eq(result, u"ErrorDecryptPreferences");
}

// Who a job's request went to, in its failure's words.
QString serverOf(const QString& jobName)
{
    return isOnlineSyncJob(jobName) ? QStringLiteral("the online server") : QStringLiteral("the web server");
}

// The monitor lines' prefix for the request's own job.
QString prefix(const QString& jobName)
{
    return distributionJobLogPrefix(jobName);
}

// Removes the first queued online upload, wherever it stands.
void removeQueuedOnlineUpload()
{
    fw::Array<QString>& queue = jobQueue().DistributionJobQueue;
    for (long i = 0; i < queue.count(); ++i) {
        if (t::eq(jobQueueEntryName(queue.at(i)), u"XXXOnlineSyncUploadXXX")) {
            queue.remove(i);
            return;
        }
    }
}

struct ReplyWord {
    const char16_t* word;
    const char16_t* monitorLine; // after the prefix; null for none
    const char16_t* status;
};

// The maker's scripts answer with one of these words; each ends the sync.
constexpr ReplyWord kReplyWords[] = {
    { u"SyncUploadSuccessful",
      u"Uploaded the updated online file to the server. Data synchronized successfully for user: ",
      u"Status: Data synchronized successfully." },
    { u"WrongUsernameOrPassword", u"Username or password incorrect for user: ",
      u"Status: Username or password incorrect." },
    { u"PWFileWriteError", nullptr, u"Status: File write failure." },
    { u"PWFileReadError", nullptr, u"Status: File read failure." },
    { u"InvalidParameterSize", nullptr, u"Status: Username/Password invalid." },
};

} // namespace

JobChannel::JobChannel()
    : socket_(new fw::HttpSocket(false, this))
    , timeoutTimer_(new fw::Timer(this, QStringLiteral("MainWindow.ImportTimeoutTimer")))
{
    timeoutTimer_->setPeriod(requestTimeout());
    timeoutTimer_->setAction([this](fw::Timer&) { ImportTimeoutTimer_Action(); });

    // Socket events reach the handlers through the framework's dispatch, so
    // an exception in one never leaves Qt's slot. The answer to the open
    // request (a page or an error) stops its time-out as it comes; while an
    // import is taking services into the table its handling waits until the
    // import has ended, and is dropped if the request was ended meanwhile.
    connect(socket_, &fw::HttpSocket::connected, this, [this] {
        fw::dispatch(QStringLiteral("MainWindow.ImportHTTPSocket_Connected"), [this] { ImportHTTPSocket_Connected(); });
    });
    const QPointer<JobChannel> self(this);
    connect(socket_, &fw::HttpSocket::pageReceived, this,
            [self](const QString& url, int status, const fw::HttpHeaders&, const QByteArray& content) {
                uint64_t serial = 0;
                if (!self || !self->takeAnswer(url, &serial))
                    return;
                handleWhenNoImportRuns([self, serial, status, content] {
                    if (self && self->isOpen(serial))
                        self->handleAnswer(QStringLiteral("MainWindow.ImportHTTPSocket_PageReceived"),
                                           [&] { self->ImportHTTPSocket_PageReceived(status, content); });
                });
            });
    connect(socket_, &fw::HttpSocket::error, this, [self](int code) {
        uint64_t serial = 0;
        if (!self || !self->takeAnswer(self->request_.url, &serial))
            return;
        handleWhenNoImportRuns([self, serial, code] {
            if (self && self->isOpen(serial))
                self->handleAnswer(QStringLiteral("MainWindow.ImportHTTPSocket_Error"),
                                   [&] { self->ImportHTTPSocket_Error(code); });
        });
    });
}

JobChannel::~JobChannel() = default;

void JobChannel::beginRequest(const QString& address, const JobRequestContext& job)
{
    request_ = JobRequest();
    request_.url = fw::HttpSocket::requestUrl(address, false).toString();
    request_.jobName = job.jobName;
    request_.jobType = job.jobType;
    request_.password = job.password;
    request_.queueEntry = job.queueEntry;
    request_.open = true;
    request_.serial = ++lastSerial_;
    jobQueue().isRequestInFlight = true;
    timeoutTimer_->setPeriod(requestTimeout());
    timeoutTimer_->setMode(fw::Timer::Single);
}

bool JobChannel::sendGet(const QString& address, const JobRequestContext& job)
{
    if (isBusy())
        return false;
    socket_->yield();
    beginRequest(address, job);
    socket_->get(address);
    return true;
}

bool JobChannel::sendForm(const QString& address, const fw::FormPairs& form, const JobRequestContext& job)
{
    if (isBusy())
        return false;
    beginRequest(address, job);
    socket_->setFormData(form);
    socket_->post(address);
    return true;
}

bool JobChannel::takeAnswer(const QString& url, uint64_t* serial)
{
    // Only the request out takes an answer, and only from where it went.
    if (!request_.open || request_.answered || url != request_.url) {
        links().server->writeTrafficLine(QStringLiteral("ImportHTTPSocket - answer dropped: its request is over"));
        return false;
    }
    request_.answered = true;
    timeoutTimer_->setMode(fw::Timer::Off);
    *serial = request_.serial;
    return true;
}

void JobChannel::settle()
{
    timeoutTimer_->setMode(fw::Timer::Off);
    request_.open = false;
    request_.answered = false;
    jobQueue().isRequestInFlight = false;
}

void JobChannel::endRequest()
{
    socket_->close();
    settle();
}

void JobChannel::handleAnswer(const QString& handler, const std::function<void()>& handle)
{
    const uint64_t serial = request_.serial;
    fw::dispatch(handler, [&] {
        try {
            handle();
        } catch (...) {
            // The handling settles its request as it begins; one that fails
            // half-way still ends its job, once, before the failure is
            // reported.
            if (request_.serial == serial)
                endFailedAnswer(jobFailureReason());
            throw;
        }
    });
}

// Another run begun meanwhile keeps its name.
void JobChannel::forgetCurrentJob()
{
    JobQueueState& q = jobQueue();
    if (q.CurrentJobName == request_.jobName)
        q.CurrentJobName.clear();
}

void JobChannel::endFailedAnswer(const QString& why)
{
    settle();
    forgetCurrentJob();
    const bool onlineSync = isOnlineSyncJob(request_.jobName);
    if (onlineSync)
        removeQueuedOnlineUpload();
    reportFailedJob(request_.jobType, request_.jobName, onlineSync, why);
    releaseQueueEntry();
}

void JobChannel::releaseQueueEntry()
{
    if (!request_.queueEntry || request_.queueEntryReleased)
        return;
    request_.queueEntryReleased = true;
    if (*request_.queueEntry == failingEntry_) {
        failingEntry_.clear();
        failedAttempts_ = 0;
    }
    releaseJobQueueEntry(*request_.queueEntry);
}

void JobChannel::retryOrRelease(const QString& why)
{
    // A run outside the queue is not run again: it ends here.
    if (!request_.queueEntry) {
        endUnanswered(why);
        return;
    }
    if (request_.queueEntryReleased)
        return;
    if (*request_.queueEntry == failingEntry_) {
        ++failedAttempts_;
    } else {
        failingEntry_ = *request_.queueEntry;
        failedAttempts_ = 1;
    }
    if (failedAttempts_ < kMaxJobRequestAttempts)
        return;
    writeJobMonitorLine(prefix(request_.jobName) + QStringLiteral("Giving up after ")
                        + fw::str(int32_t(failedAttempts_)) + QStringLiteral(" attempts"));
    // A job whose server keeps failing ends rather than leaving its window
    // waiting.
    endUnanswered(why);
}

void JobChannel::endUnanswered(const QString& why)
{
    releaseQueueEntry();
    // Told once, in the job's words: its status line (and an online sync's
    // window, whose sync ends), the activity log and the monitor.
    const bool onlineSync = isOnlineSyncJob(request_.jobName);
    if (onlineSync)
        removeQueuedOnlineUpload();
    reportFailedJob(request_.jobType, request_.jobName, onlineSync, why);
}

void JobChannel::endOnlineSync(const QString& why)
{
    removeQueuedOnlineUpload();
    links().windows->setOnlineSyncStatus(why);
    links().windows->endOnlineSync();
}

void JobChannel::ImportHTTPSocket_Connected()
{
    JobWindowsLink& windows = *links().windows;
    windows.setAutoDistributionStatus(QStringLiteral("Status: Connected to Web server..."));
    const QString& job = request_.jobName;
    if (isOnlineDownload(job))
        windows.setOnlineSyncStatus(QStringLiteral("Status: Downloading data..."));
    else if (t::eq(job, u"XXXOnlineSyncUploadXXX"))
        windows.setOnlineSyncStatus(QStringLiteral("Status: Uploading synchronized data..."));
}

void JobChannel::handleReplyWord(const QString& body, bool* handled)
{
    *handled = false;
    for (const ReplyWord& w : kReplyWords) {
        if (!t::eq(body, QStringView(w.word)))
            continue;
        if (w.monitorLine) {
            QString line =
                prefix(request_.jobName) + QStringView(w.monitorLine).toString() + store::state().UserNameAccount;
            if (t::eq(body, u"WrongUsernameOrPassword"))
                line += QStringLiteral(". Terminating sync.");
            writeJobMonitorLine(line);
        }
        links().windows->setOnlineSyncStatus(QStringView(w.status).toString());
        links().windows->endOnlineSync();
        *handled = true;
        return;
    }
}

void JobChannel::handleDownload(const QString& body)
{
    // The request's own job and password, whatever ran since it was sent.
    const QString& job = request_.jobName;
    JobWindowsLink& windows = *links().windows;
    bool good = false;
    QString failure;
    if (t::eq(body, u"PWFileNotExists")) {
        writeJobMonitorLine(prefix(request_.jobName) + QStringLiteral("Online file does not yet exist on server."));
        windows.setOnlineSyncStatus(QStringLiteral("Status: File check in progress..."));
        good = true;
    } else {
        store::StoreState& s = store::state();
        writeJobMonitorLine(prefix(request_.jobName) + QStringLiteral("Online file downloaded from server for user: ")
                            + s.UserNameAccount);
        QString result = autoImportFolderItem(nullptr, body, job, importContextOf(job, request_.password));
        if (t::eq(result, u"ErrorMasterPasswordMismatch") && !s.MasterPasswordLast.isEmpty()) {
            writeJobMonitorLine(
                prefix(request_.jobName)
                + QStringLiteral("Trying older 'Master Password' to decrypt import file (it was recently changed)."));
            result = autoImportFolderItem(nullptr, body, job, importContextOf(job, s.MasterPasswordLast));
            if (!t::eq(result, u"Success"))
                writeJobMonitorLine(
                    prefix(request_.jobName)
                    + QStringLiteral("Decryption of import file with older 'Master Password' unsuccessful."));
        }
        if (t::eq(result, u"Success")) {
            good = true;
            windows.setOnlineSyncStatus(QStringLiteral("Status: File downloaded, now importing..."));
        } else {
            windows.showWarningIndicator();
            failure = result;
            if (isOnlineDownload(job) && isDecipherFailure(result))
                windows.showSyncDecryptionError();
        }
    }
    if (!isOnlineDownload(job))
        return;
    // The user's Stop ends the sync before its upload, whatever the
    // download brought.
    if (windows.onlineSyncStopRequested()) {
        windows.setOnlineSyncStatus(QStringLiteral("Status: User stopped synchronization."));
        windows.endOnlineSync();
        return;
    }
    if (good) {
        appendJobQueueEntry(QStringLiteral("Export XXXOnlineSyncUploadXXX"));
        return;
    }
    // Only a file the PIN does not open is the PIN's fault; the advice to
    // clear the online file is given for that alone, since clearing wipes
    // the only online copy.
    if (isDecipherFailure(failure)) {
        writeJobMonitorLine(
            QStringLiteral("OnlineSync - 'Encryption PIN' incorrect for the online file. Terminating sync."));
        windows.setOnlineSyncStatus(QStringLiteral(
            "Status: 'Encryption PIN' incorrect for online file!!! Check the PIN and try again, or press "
            "the 'Clear Online File' button (online file may be corrupt, and this will reset it)."));
    } else if (t::eq(failure, u"ErrorDataFileFull")) {
        writeJobMonitorLine(
            QStringLiteral("OnlineSync - The data file has no room for the online file's services. Terminating sync."));
        windows.setOnlineSyncStatus(QStringLiteral("Status: The data file has no room for the online file's services, "
                                                   "so nothing was taken in. The online file is kept as it is."));
    } else {
        writeJobMonitorLine(QStringLiteral("OnlineSync - The online file could not be taken in. Terminating sync."));
        windows.setOnlineSyncStatus(QStringLiteral("Status: The online file could not be taken in, so nothing was "
                                                   "changed. The online file is kept as it is."));
    }
    windows.endOnlineSync();
}

void JobChannel::ImportHTTPSocket_PageReceived(int32_t httpStatus, const QByteArray& content)
{
    settle();
    const QString& job = request_.jobName;

    if (httpStatus == 404) {
        // Refused: told once, in the status line, the activity log and the
        // monitor.
        releaseQueueEntry();
        if (isOnlineSyncJob(job)) {
            // The maker's script is missing, for the download or the upload
            // alike: no second try finds it, so the sync ends and says why.
            const QString why = QStringLiteral("Error: script missing from Brindlecote web server.");
            const QString what = QStringLiteral("Online sync script not found on web server");
            links().windows->setAutoDistributionStatus(why);
            logAutoImportError(job, what);
            writeJobMonitorLine(prefix(job) + what);
            endOnlineSync(why);
            return;
        }
        const QString what = QStringLiteral("Import file not found on web server");
        links().windows->setAutoDistributionStatus(QStringLiteral("Error: ") + what);
        logAutoImportError(job, what);
        writeJobMonitorLine(prefix(job) + what);
        return;
    }
    if (httpStatus != 200) {
        const QString code = fw::str(int32_t(httpStatus));
        links().windows->setAutoDistributionStatus(QStringLiteral("Error: Web server HTTP code: ") + code);
        writeJobMonitorLine(QStringLiteral("OnlineSync - Server returned the error code: ") + code);
        retryOrRelease(serverOf(job) + QStringLiteral(" answered with HTTP status ") + code);
        return;
    }

    const QString body = QString::fromUtf8(content);
    if (!job.isEmpty()) {
        bool handled = false;
        handleReplyWord(body, &handled);
        if (!handled) {
            if (t::eq(request_.jobType, u"Import") && !body.isEmpty())
                handleDownload(body);
            else if (isOnlineSyncJob(job))
                // An empty or unknown answer ends the sync rather than
                // leaving the window waiting.
                links().windows->endOnlineSync();
        }
    }
    forgetCurrentJob();
    releaseQueueEntry();
}

void JobChannel::ImportHTTPSocket_Error(int32_t code)
{
    settle();
    const QString& job = request_.jobName;
    if (code == fw::kHttpPeerClosed) {
        retryOrRelease(serverOf(job) + QStringLiteral(" closed the connection without answering"));
        return;
    }
    writeJobMonitorLine(prefix(request_.jobName) + QStringLiteral("HTTP network error (code: ") + fw::str(int32_t(code))
                        + QStringLiteral(") occurred"));
    endUnanswered(serverOf(job)
                  + (code == fw::kHttpUnreachable ? QStringLiteral(" could not be reached")
                                                  : QStringLiteral(" could not be connected to")));
}

void JobChannel::ImportTimeoutTimer_Action()
{
    // A request whose answer has come is settled by that answer alone.
    if (!request_.open || request_.answered)
        return;
    socket_->close();
    settle();
    links().server->writeTrafficLine(QStringLiteral("ImportTimeoutTimer - Timeout occurred on HTTP import"));
    endUnanswered(serverOf(request_.jobName) + QStringLiteral(" did not answer in time"));
}

JobChannel& jobChannel()
{
    auto& slot = channelSlot();
    if (!slot)
        slot = std::make_unique<JobChannel>();
    return *slot;
}

void destroyJobChannel()
{
    channelSlot().reset();
}

void endJobRequest()
{
    if (channelSlot())
        channelSlot()->endRequest();
    jobQueue().isRequestInFlight = false;
}

int jobRequestTimeoutMs()
{
    return requestTimeout();
}

void setJobRequestTimeoutMs(int ms)
{
    requestTimeout() = ms > 0 ? ms : kJobRequestTimeoutMs;
}

bool isAnyRequestInFlight()
{
    return jobQueue().isRequestInFlight || (links().server && links().server->isRequestInFlight());
}

} // namespace transfer
