#include "server/request_channel.h"

#include <QPointer>

#include "framework/loop/dispatch.h"
#include "framework/net/tls.h"
#include "framework/platform.h"
#include "framework/system/message_box.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "server/address_checks.h"
#include "server/links.h"
#include "server/reply_handling.h"
#include "server/server_state.h"
#include "server/settings_file.h"

namespace server {

namespace {

std::unique_ptr<QNServerChannel>& channelSlot()
{
    static std::unique_ptr<QNServerChannel> channel;
    return channel;
}

int& longTimeout()
{
    static int ms = kLongTimeoutMs;
    return ms;
}

// Serials run on across channels (a channel made anew after the program's
// or a test's end of the last one), so an answer held for a request of an
// earlier channel can never be taken for one of a later.
uint64_t nextSerial()
{
    static uint64_t last = 0;
    if (++last == 0)
        ++last;
    return last;
}

// The user's Connect is asking whether to trust the server's certificate.
bool& certificateQuestionOpen()
{
    static bool open = false;
    return open;
}

bool hasFields(int code)
{
    return code == kQNSValidate || code == kQNSUserLogin || code == kQNSReadData || code == kQNSWriteData
           || code == kQNSPing;
}

// The certificate digest trusted for an address; empty when none is.
QByteArray pinFor(const QString& address)
{
    const ServerState& s = state();
    if (s.QNServerCertificatePin.isEmpty() || !fw::text::eq(address, s.QNServerPinnedAddress))
        return {};
    return QByteArray::fromHex(s.QNServerCertificatePin.toLatin1());
}

void writeTrafficLine(const QString& text)
{
    links().trafficMonitor->writeTrafficLine(text);
}

// What a socket error of a request that is no job's says in its status
// line or its log line.
QString socketErrorWords(int code, bool pinMismatch, const QString& sslError)
{
    // Never trusted in its place: the user finds out, nothing is sent.
    if (pinMismatch)
        return QStringLiteral("QN Server certificate changed: connection refused");
    // The server's certificate did not verify (or the handshake failed): no
    // command went out, and the user is told why.
    if (code == fw::kHttpTlsFailed)
        return sslError.isEmpty() ? QStringLiteral("Secure connection to QN Server failed")
                                  : QStringLiteral("QN Server certificate not verified");
    if (code == fw::kHttpUnreachable)
        return QStringLiteral("QN Server is unreachable...");
    return QStringLiteral("Could not connect to QN Server");
}

// Posts the open request (a new one with its envelope, or without one its
// resend, which sends the envelope the socket holds, unchanged): the
// in-flight flag, both time-outs from now, the monitor line, and the post
// to its URL.
void post(QNServerChannel& channel, const fw::FormPairs* form, bool shortTimeout)
{
    ServerState& s = state();
    const QNSRequestContext& request = channel.request();
    s.isRequestInFlight = true;
    channel.ImportTimeoutTimer().setPeriod(longTimeout());
    channel.ImportTimeoutTimer().setMode(fw::Timer::Single);
    channel.QNServerTimeoutTimer().setPeriod(shortTimeout ? kShortTimeoutMs : longTimeout());
    channel.QNServerTimeoutTimer().setMode(fw::Timer::Single);
    s.currentQNSCommandName = request.commandName;
    writeTrafficLine(QStringLiteral("-------------- doQNSCommand( ") + request.commandName
                     + QStringLiteral(" ) --------------"));
    s.lastQNSRequestURL = request.url;
    s.lastQNSRequestAddress = request.address;
    channel.QNServerSocket().setPinnedCertificate(pinFor(request.address));
    if (form)
        channel.QNServerSocket().setFormData(*form);
    channel.QNServerSocket().post(request.url);
}

// A new request with the given context, to its address. Refused (nothing
// changes) for an address that is not a server's, while another request is
// out, and for a command that could not be made.
QNSSent postRequest(QNSRequestContext context)
{
    if (!isValidServerAddress(context.address))
        return QNSSent::InvalidAddress;
    QNServerChannel& channel = qnServerChannel();
    // One request at a time: a command that comes while another is out is
    // refused, never queued and never put in the other's place.
    if (channel.isBusy())
        return QNSSent::Busy;
    const QString envelope = buildQNSCommand(context.code);
    if (envelope.isEmpty() && hasFields(context.code))
        return QNSSent::NotMade;

    context.commandName = qnsCommandName(context.code);
    // As the socket names it in its answers.
    context.url = fw::HttpSocket::requestUrl(qnsRequestURL(context.address), true).toString();
    const bool shortTimeout = context.shortTimeout;
    channel.beginRequest(std::move(context));
    const fw::FormPairs form { { QStringLiteral("Data"), envelope } };
    post(channel, &form, shortTimeout);
    return QNSSent::Sent;
}

// The server details a registration at this address stores: those of the
// Connect that answered for it, or for the stored server the stored ones
// (left empty, so they stay). False when the window holds no details of
// that server: registering there would store another server's.
bool registrationDetails(const QString& address, QNSRegistration* r)
{
    const ServerState& s = state();
    if (!s.QNSConnectAddress.isEmpty() && fw::text::eq(address, s.QNSConnectAddress)) {
        r->organisation = s.QNSConnectOrganization;
        r->computerName = s.QNSConnectComputerName;
        r->computerSignature = s.QNSConnectComputerSignature;
        r->syncPeriod = s.QNSConnectNextSyncPeriod;
        return true;
    }
    if (!s.QNServerIPAddress.isEmpty() && fw::text::eq(address, s.QNServerIPAddress)) {
        r->syncPeriod = s.QNServerNextSyncPeriod;
        return true;
    }
    return false;
}

QString refusalStatus(QNSSent sent)
{
    switch (sent) {
    case QNSSent::InvalidAddress: return QStringLiteral("Invalid IP address entered");
    case QNSSent::Busy: return qnServerBusyStatus();
    case QNSSent::NotConnected: return QStringLiteral("Connect to this QN Server before registering");
    case QNSSent::NotMade:
    case QNSSent::Sent: break;
    }
    return QStringLiteral("Command not sent to QN Server");
}

// The user's Connect: the details the window holds are the answer's to
// come, so none of another server stays beside the typed address.
void clearConnectDetails()
{
    ServerState& s = state();
    s.QNSConnectAddress.clear();
    s.QNSConnectOrganization.clear();
    s.QNSConnectIPAddress.clear();
    s.QNSConnectComputerName.clear();
    s.QNSConnectComputerSignature.clear();
    s.QNSConnectNextSyncPeriod.clear();
    links().settingsWindow->showServerDetails(s);
}

} // namespace

QString qnsRequestURL(const QString& address)
{
    const qsizetype colon = address.indexOf(u':');
    const QString host = colon < 0 ? address : address.left(colon);
    const QString port = colon < 0 ? QString::fromLatin1(kDefaultQNServerPort) : address.mid(colon + 1);
    return QStringLiteral("https://") + host + u':' + port + QStringLiteral("/qns.cmd");
}

QNServerChannel::QNServerChannel()
    : socket_(new fw::HttpSocket(true, this))
    , timeoutTimer_(new fw::Timer(this, QStringLiteral("MainWindow.QNServerTimeoutTimer")))
    , resendTimer_(new fw::Timer(this, QStringLiteral("MainWindow.QNServerResendTimer")))
    , requestTimeoutTimer_(new fw::Timer(this, QStringLiteral("QNServerChannel.ImportTimeoutTimer")))
{
    timeoutTimer_->setPeriod(kLongTimeoutMs);
    timeoutTimer_->setAction([this](fw::Timer&) { QNServerTimeoutTimer_Action(); });
    resendTimer_->setPeriod(kResendDelayMs);
    resendTimer_->setAction([this](fw::Timer&) { QNServerResendTimer_Action(); });
    requestTimeoutTimer_->setPeriod(longTimeout());
    requestTimeoutTimer_->setAction([this](fw::Timer&) { ImportTimeoutTimer_Action(); });

    // Socket events reach the handlers through the framework's dispatch, so
    // an exception in one never leaves Qt's slot. The answer to the open
    // request (a page or an error) stops its time-outs as it comes; while
    // an import is taking services into the table its handling waits until
    // the import has ended, and is dropped if the request was ended
    // meanwhile. An empty answer (status 0) is no answer: it only posts the
    // request again, and touches no service.
    connect(socket_, &fw::HttpSocket::connected, this, [this] {
        fw::dispatch(QStringLiteral("MainWindow.QNServerSocket_Connected"), [this] { QNServerSocket_Connected(); });
    });
    connect(socket_, &fw::HttpSocket::headersReceived, this, [this](const fw::HttpHeaders& headers, int status) {
        fw::dispatch(QStringLiteral("MainWindow.QNServerSocket_HeadersReceived"),
                     [&] { QNServerSocket_HeadersReceived(headers, status); });
    });
    const QPointer<QNServerChannel> self(this);
    connect(socket_, &fw::HttpSocket::pageReceived, this,
            [self](const QString& url, int status, const fw::HttpHeaders& headers, const QByteArray& content) {
                if (!self)
                    return;
                const auto handle = [self, url, status, headers, content](uint64_t serial) {
                    self->handleAnswer(QStringLiteral("MainWindow.QNServerSocket_PageReceived"), serial, [&] {
                        QNServerSocket_PageReceived(*self->socket_, url, status, headers, content);
                    });
                };
                if (status == 0) {
                    if (self->request_.open && !self->request_.answered && url == self->request_.url)
                        handle(self->request_.serial);
                    return;
                }
                uint64_t serial = 0;
                if (!self->takeAnswer(url, &serial))
                    return;
                links().jobs->handleWhenNoImportRuns([self, serial, handle] {
                    if (self && self->isOpen(serial))
                        handle(serial);
                });
            });
    connect(socket_, &fw::HttpSocket::error, this, [self](int code) {
        uint64_t serial = 0;
        if (!self || !self->takeAnswer(self->request_.url, &serial))
            return;
        links().jobs->handleWhenNoImportRuns([self, serial, code] {
            if (self && self->isOpen(serial))
                self->handleAnswer(QStringLiteral("MainWindow.QNServerSocket_Error"), serial,
                                   [&] { self->QNServerSocket_Error(code); });
        });
    });
}

QNServerChannel::~QNServerChannel() = default;

void QNServerChannel::beginRequest(QNSRequestContext context)
{
    request_ = std::move(context);
    request_.open = true;
    request_.answered = false;
    request_.resent = false;
    request_.serial = nextSerial();
}

void QNServerChannel::beginResend()
{
    request_.resent = true;
    request_.answered = false;
}

bool QNServerChannel::takeAnswer(const QString& url, uint64_t* serial)
{
    // Only the request out takes an answer, and only from where it went.
    if (!request_.open || request_.answered || url != request_.url) {
        writeTrafficLine(QStringLiteral("QN Server answer dropped: its request is over"));
        return false;
    }
    request_.answered = true;
    stopTimers();
    *serial = request_.serial;
    return true;
}

bool QNServerChannel::isOpen(uint64_t serial) const
{
    return request_.open && request_.serial == serial;
}

void QNServerChannel::handleAnswer(const QString& handler, uint64_t serial, const std::function<void()>& handle)
{
    fw::dispatch(handler, [&] {
        try {
            handle();
        } catch (...) {
            // Settled before the failure is reported, so that nothing waits
            // on a request whose handling will never end it. The handling
            // may have closed its request before it failed (the error
            // handler does so first): it is still this request, unless the
            // handling began a new one.
            if (request_.serial == serial)
                endFailedAnswer();
            throw;
        }
    });
}

void QNServerChannel::endFailedAnswer()
{
    endRequest();
    links().settingsWindow->hideProgressWheels();
    const QString why = QStringLiteral("The QN Server's reply could not be handled");
    writeTrafficLine(why + QStringLiteral(" (") + request_.commandName + u')');
    links().otherWindows->setAutoDistributionStatus(QStringLiteral("Error: ") + why);
    if (!request_.jobName.isEmpty())
        links().jobs->logAutoImportError(request_.jobName, why);
    releaseQueueEntry();
}

void QNServerChannel::stopTimers()
{
    requestTimeoutTimer_->setMode(fw::Timer::Off);
    timeoutTimer_->setMode(fw::Timer::Off);
    resendTimer_->setMode(fw::Timer::Off);
}

void QNServerChannel::close()
{
    stopTimers();
    request_.open = false;
    request_.answered = false;
    state().isRequestInFlight = false;
}

void QNServerChannel::endRequest()
{
    socket_->close();
    close();
}

void QNServerChannel::settleAnswered()
{
    releaseQueueEntry();
    close();
}

void QNServerChannel::tellUnanswered(const QString& why, const QString& reason)
{
    const QNSRequestContext& r = request_;
    writeTrafficLine(why + QStringLiteral(" (") + r.commandName + u')');
    switch (r.asker) {
    case QNSAsker::Job:
        // In the job's own words: its status line, the activity log and the
        // monitor, each once.
        links().jobs->reportFailedJob(r.jobType, r.jobName, reason);
        return;
    case QNSAsker::SettingsWindow:
        links().settingsWindow->setStatusLabel(why);
        links().settingsWindow->hideProgressWheels();
        break;
    case QNSAsker::News:
    case QNSAsker::Background: break;
    }
    links().jobs->logAutoImportError(QStringLiteral("QNServer"), why + QStringLiteral(" (") + r.commandName + u')');
}

void QNServerChannel::QNServerSocket_Connected()
{
    links().otherWindows->setAutoDistributionStatus(QStringLiteral("Status: Connected to QN Server..."));
    const QString& job = request_.jobName;
    if (fw::text::eq(job, u"XXXQNServerSyncDownloadXXX"))
        links().otherWindows->setOnlineSyncStatus(QStringLiteral("Status: Downloading data..."));
    else if (fw::text::eq(job, u"XXXQNServerSyncUploadXXX"))
        links().otherWindows->setOnlineSyncStatus(QStringLiteral("Status: Uploading synchronized data..."));
}

void QNServerChannel::QNServerSocket_HeadersReceived(const fw::HttpHeaders&, int) {}

void QNServerChannel::QNServerSocket_Error(int code)
{
    socket_->close();
    close();

    const bool pinMismatch = code == fw::kHttpTlsFailed && socket_->lastPinMismatch();
    writeTrafficLine(QStringLiteral("QN Server socket error: ") + fw::str(int64_t(code)));
    if (code == fw::kHttpTlsFailed && !socket_->lastSslError().isEmpty())
        writeTrafficLine(QStringLiteral("QN Server certificate not verified: ") + socket_->lastSslError());
    releaseQueueEntry();
    if (code == fw::kHttpPeerClosed) {
        tellUnanswered(QStringLiteral("QN Server closed the connection without answering"),
                       QStringLiteral("the QN Server closed the connection without answering"));
    } else if (request_.asker == QNSAsker::Job) {
        // In the job's own words, once: its status line, the activity log
        // and the monitor.
        const QString reason =
            pinMismatch                    ? QStringLiteral("the QN Server's certificate has changed")
            : code == fw::kHttpTlsFailed   ? QStringLiteral("the secure connection to the QN Server failed")
            : code == fw::kHttpUnreachable ? QStringLiteral("the QN Server could not be reached")
                                           : QStringLiteral("the QN Server could not be connected to");
        links().jobs->reportFailedJob(request_.jobType, request_.jobName, reason);
    } else {
        const QString why = socketErrorWords(code, pinMismatch, socket_->lastSslError());
        if (request_.asker == QNSAsker::SettingsWindow) {
            // The window's own command: its status line says why. Only
            // there: a job's or a background validate's end never
            // overwrites how the user's last command ended (a Connect
            // answered by the server the user typed, say).
            SettingsWindowLink& window = *links().settingsWindow;
            window.setStatusLabel(why);
            window.hideProgressWheels();
            links().jobs->logAutoImportError(QStringLiteral("QNServer"),
                                             QStringLiteral("Could not connect to QN Server"));
        } else {
            // Nobody waits on it: the activity log says why.
            links().jobs->logAutoImportError(QStringLiteral("QNServer"),
                                             why + QStringLiteral(" (") + request_.commandName + u')');
        }
    }
    // Only the user's own Connect may trust a certificate, and only for a
    // server that has none trusted yet.
    if (code == fw::kHttpTlsFailed && !pinMismatch && request_.isConnect
        && !socket_->lastPeerCertificateDigest().isEmpty() && socket_->pinnedCertificate().isEmpty())
        offerCertificatePin(request_.address, socket_->lastPeerCertificateDigest());
}

void QNServerChannel::offerCertificatePin(QString address, QByteArray digest)
{
    const QString fingerprint = fw::certificateFingerprint(digest);
    writeTrafficLine(QStringLiteral("QN Server certificate offered for trust: SHA-256 ") + fingerprint);
    fw::MessageBoxRequest question;
    question.title = QStringLiteral("QN Server Certificate");
    question.text = QStringLiteral("The QN Server at ") + address
                    + QStringLiteral(" presented a certificate that this computer cannot verify.\r\r"
                                     "SHA-256 fingerprint:\r")
                    + fingerprint
                    + QStringLiteral("\r\rTrust it only if this fingerprint is the one your administrator "
                                     "gave you. From then on only this certificate is accepted for this "
                                     "server.");
    question.buttons = { QStringLiteral("Cancel"), QStringLiteral("Trust Certificate") };
    // The Connect goes on through its question: the job steps wait while it
    // is open (fw::askUser), so the channel is free for it afterwards.
    certificateQuestionOpen() = true;
    const int answer = fw::askUser(question);
    certificateQuestionOpen() = false;
    if (answer != 1) {
        links().settingsWindow->setStatusLabel(QStringLiteral("QN Server certificate not trusted"));
        return;
    }
    ServerState& s = state();
    s.QNServerPinnedAddress = address;
    s.QNServerCertificatePin = QString::fromLatin1(digest.toHex());
    // A client already set up keeps the trust from now on; a first start
    // stores it with the registration.
    if (s.isQNServerMode)
        saveQNServerPrefs();
    writeTrafficLine(QStringLiteral("QN Server certificate trusted: SHA-256 ") + fingerprint);
    // The same Connect, to the address it was asked for, even if the field
    // has been edited meanwhile.
    QNSRequestContext connect;
    connect.code = kQNSValidate;
    connect.address = address;
    connect.shortTimeout = true;
    connect.asker = QNSAsker::SettingsWindow;
    connect.isConnect = true;
    connect.resendAllowed = true;
    const QNSSent sent = postRequest(std::move(connect));
    links().settingsWindow->setStatusLabel(
        sent == QNSSent::Sent ? QStringLiteral("Attempting to connect to QN Server...") : refusalStatus(sent));
}

void QNServerChannel::QNServerTimeoutTimer_Action()
{
    timedOut();
}

void QNServerChannel::ImportTimeoutTimer_Action()
{
    timedOut();
}

void QNServerChannel::timedOut()
{
    // A request that is settled, or whose answer has come, is not sent again.
    if (!request_.open || request_.answered)
        return;
    socket_->close();
    if (request_.resendAllowed && !request_.resent) {
        // The same request again, where it went, as it went: it keeps its
        // job, its entry and its serial, and a second answer to it is
        // dropped.
        beginResend();
        post(*this, nullptr, false);
        writeTrafficLine(QStringLiteral("QNServerTimeoutTimer (") + request_.commandName
                         + QStringLiteral(") - Timeout occurred on QNServerSocket ++++++++++++++++++++++"));
        return;
    }
    // Settled by its time-out: nothing of it arrives or goes out again.
    close();
    releaseQueueEntry();
    tellUnanswered(QStringLiteral("QN Server did not answer in time"),
                   QStringLiteral("the QN Server did not answer in time"));
}

void QNServerChannel::QNServerResendTimer_Action()
{
    if (!request_.open || request_.answered)
        return;
    socket_->close();
    socket_->post(request_.url);
}

QNServerChannel& qnServerChannel()
{
    auto& slot = channelSlot();
    if (!slot)
        slot = std::make_unique<QNServerChannel>();
    return *slot;
}

void destroyQNServerChannel()
{
    channelSlot().reset();
    certificateQuestionOpen() = false;
}

void configureQNServerSocket()
{
    fw::HttpSocket& socket = qnServerChannel().QNServerSocket();
    socket.setSecure(true);
    socket.clearRequestHeaders();
    socket.setRequestHeader(QStringLiteral("Accept-Encoding"), QStringLiteral("gzip, deflate"));
    socket.setRequestHeader(QStringLiteral("Connection"), QStringLiteral("keep-alive"));
    socket.setRequestHeader(QStringLiteral("Accept"),
                            QStringLiteral("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));
    socket.setRequestHeader(QStringLiteral("User-Agent"), QStringLiteral("Quendrel client 8.2.5"));
    socket.setRequestHeader(QStringLiteral("Accept-Language"), QStringLiteral("en-us"));
}

bool doQNSCommand(int code, const QString& address, bool shortTimeout)
{
    QNSRequestContext context;
    context.code = code;
    context.address = address;
    context.shortTimeout = shortTimeout;
    // The news asked for goes with the next validate sent, and with that one
    // only: a validate refused leaves nothing waiting for another's answer.
    if (code == kQNSValidate)
        context.showsNews = std::exchange(state().isQNServerNewsRequested, false);
    return postRequest(std::move(context)) == QNSSent::Sent;
}

QNSSent sendSettingsWindowCommand(int code, bool shortTimeout, const QString& sentStatus)
{
    SettingsWindowLink& window = *links().settingsWindow;
    QNSRequestContext context;
    context.code = code;
    context.address = window.addressField();
    context.shortTimeout = shortTimeout;
    context.asker = QNSAsker::SettingsWindow;
    context.isConnect = code == kQNSValidate;
    context.resendAllowed = true;
    QNServerChannel& channel = qnServerChannel();
    QNSSent sent = QNSSent::Sent;
    if (!isValidServerAddress(context.address)) {
        sent = QNSSent::InvalidAddress;
    } else if (code == kQNSUserLogin) {
        QNSRegistration& r = context.registration;
        // While a Connect is out, the user waits for it: the channel is busy.
        if (!registrationDetails(context.address, &r))
            sent = channel.isBusy() ? QNSSent::Busy : QNSSent::NotConnected;
        r.userName = window.userNameField();
        r.emailAddress = window.emailAddressField();
        r.department = window.departmentField();
        r.address = context.address;
    }
    // Connect again while the user's own Connect waits: the later one
    // replaces it (a typo corrected, another server), also during its
    // resend; an answer already in hand is not thrown away.
    if (sent == QNSSent::Sent && context.isConnect && channel.isBusy() && channel.request().isConnect
        && !channel.request().answered)
        channel.endRequest();
    if (sent == QNSSent::Sent && context.isConnect && !channel.isBusy())
        clearConnectDetails();
    if (sent == QNSSent::Sent)
        sent = postRequest(std::move(context));
    if (sent == QNSSent::Sent) {
        window.setStatusLabel(sentStatus);
        return sent;
    }
    // Nothing goes out later in its place, and nothing of it stays pending.
    window.hideProgressWheels();
    window.setStatusLabel(refusalStatus(sent));
    return sent;
}

QNSSent sendNewsCommand()
{
    QNSRequestContext context;
    context.code = kQNSValidate;
    context.address = state().QNServerIPAddress;
    context.shortTimeout = true;
    context.asker = QNSAsker::News;
    context.showsNews = true;
    context.resendAllowed = true;
    // Without a usable address the wish stays: the next validate sent (the
    // unlock's, once an address is stored) brings the news to the window.
    state().isQNServerNewsRequested = false;
    const QNSSent sent = postRequest(std::move(context));
    if (sent == QNSSent::InvalidAddress)
        state().isQNServerNewsRequested = true;
    return sent;
}

bool isQNServerBusy()
{
    return channelSlot() && channelSlot()->isBusy();
}

QString qnServerBusyStatus()
{
    return QStringLiteral("QN Server is busy with another request; try again in a moment");
}

bool isQNServerConnectPending()
{
    if (certificateQuestionOpen())
        return true;
    return channelSlot() && channelSlot()->isBusy() && channelSlot()->request().isConnect;
}

void endQNServerRequest()
{
    QNServerChannel* channel = channelSlot().get();
    if (!channel) {
        state().isRequestInFlight = false;
        return;
    }
    // The settings window's own command is the installation's, not the
    // account's: the window says it stopped rather than waiting for good.
    const bool windowsOwn = channel->isBusy() && channel->request().asker == QNSAsker::SettingsWindow;
    channel->endRequest();
    if (windowsOwn)
        channel->tellUnanswered(QStringLiteral("Request stopped: another account was opened"),
                                QStringLiteral("another account was opened"));
}

int longTimeoutMs()
{
    return longTimeout();
}

void setLongTimeoutMs(int ms)
{
    longTimeout() = ms > 0 ? ms : kLongTimeoutMs;
}

bool doQNSJobCommand(int code, const QNSJob& job)
{
    QNSRequestContext context;
    context.code = code;
    context.address = state().QNServerIPAddress;
    context.asker = QNSAsker::Job;
    context.jobName = job.name;
    context.jobType = job.type;
    context.jobPassword = job.password;
    context.queueEntry = job.queueEntry;
    // The scheduler's run may be sent once more; a run outside the queue
    // (Export Now) has its window to be asked again from.
    context.resendAllowed = job.queueEntry.has_value();
    return postRequest(std::move(context)) == QNSSent::Sent;
}

void releaseQueueEntry()
{
    QNSRequestContext& request = qnServerChannel().request();
    if (!request.queueEntry || request.queueEntryReleased)
        return;
    request.queueEntryReleased = true;
    links().jobs->releaseQueueEntry(*request.queueEntry);
}

} // namespace server
