#include "server/request_channel.h"

#include <QPointer>

#include "framework/loop/dispatch.h"
#include "framework/net/tls.h"
#include "framework/platform.h"
#include "framework/system/message_box.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "server/address_checks.h"
#include "server/command_envelope.h"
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

// doQNSCommand for a new request with the given context, or (without one)
// the re-send of the open request, which stays the same request.
bool postCommand(int code, const QString& address, bool shortTimeout, std::optional<QNSRequestContext> context)
{
    if (!isValidServerAddress(address))
        return false;
    QNServerChannel& channel = qnServerChannel();
    ServerState& s = state();
    // One request at a time: a command that comes while another is out is
    // refused, never queued and never put in the other's place.
    if (context && channel.isBusy())
        return false;

    const QString envelope = buildQNSCommand(code);
    if (envelope.isEmpty() && hasFields(code))
        return false;
    const fw::FormPairs form { { QStringLiteral("Data"), envelope } };

    if (context)
        channel.beginRequest(std::move(*context));
    else
        channel.beginResend();
    s.isRequestInFlight = true;
    channel.ImportTimeoutTimer().setPeriod(longTimeout());
    channel.ImportTimeoutTimer().setMode(fw::Timer::Single);
    channel.QNServerTimeoutTimer().setPeriod(shortTimeout ? kShortTimeoutMs : longTimeout());
    channel.QNServerTimeoutTimer().setMode(fw::Timer::Single);
    s.currentQNSCommandName = qnsCommandName(code);
    links().trafficMonitor->writeTrafficLine(QStringLiteral("-------------- doQNSCommand( ") + s.currentQNSCommandName
                                             + QStringLiteral(" ) --------------"));
    s.lastQNSRequestURL = qnsRequestURL(address);
    s.lastQNSRequestAddress = address;
    channel.QNServerSocket().setPinnedCertificate(pinFor(address));

    channel.QNServerSocket().setFormData(form);
    channel.QNServerSocket().post(s.lastQNSRequestURL);
    return true;
}

// The code of a command name the time-out may send again; -1 for others.
int resendableCode(const QString& name)
{
    for (const int code : { kQNSPing, kQNSValidate, kQNSUserLogin, kQNSReadData, kQNSWriteData })
        if (fw::text::eq(name, qnsCommandName(code)))
            return code;
    return -1;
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
                    if (self->request_.open && !self->request_.answered)
                        handle(self->request_.serial);
                    return;
                }
                uint64_t serial = 0;
                if (!self->takeAnswer(&serial))
                    return;
                links().jobs->handleWhenNoImportRuns([self, serial, handle] {
                    if (self && self->isOpen(serial))
                        handle(serial);
                });
            });
    connect(socket_, &fw::HttpSocket::error, this, [self](int code) {
        uint64_t serial = 0;
        if (!self || !self->takeAnswer(&serial))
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
    // A request still open that nothing can answer any more (its command
    // time-out closed the socket and sent nothing again) ends here, and
    // gives back what it holds.
    if (request_.open)
        releaseQueueEntry();
    request_ = std::move(context);
    request_.open = true;
    request_.answered = false;
    request_.serial = ++lastSerial_;
}

void QNServerChannel::beginResend()
{
    request_.open = true;
    request_.answered = false;
}

bool QNServerChannel::isBusy() const
{
    return request_.open && (socket_->isBusy() || request_.answered || resendTimer_->mode() != fw::Timer::Off);
}

bool QNServerChannel::takeAnswer(uint64_t* serial)
{
    if (!request_.open || request_.answered) {
        links().trafficMonitor->writeTrafficLine(QStringLiteral("QN Server answer dropped: its request is over"));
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
    links().trafficMonitor->writeTrafficLine(why + QStringLiteral(" (") + state().currentQNSCommandName + u')');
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

void QNServerChannel::endRequest()
{
    socket_->close();
    stopTimers();
    request_.open = false;
    request_.answered = false;
    state().isRequestInFlight = false;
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
    ServerState& s = state();
    socket_->close();
    stopTimers();
    request_.open = false;
    s.isRequestInFlight = false;

    SettingsWindowLink& window = *links().settingsWindow;
    const bool pinMismatch = code == fw::kHttpTlsFailed && socket_->lastPinMismatch();
    if (pinMismatch) {
        // Never trusted in its place: the user finds out, nothing is sent.
        window.setStatusLabel(QStringLiteral("QN Server certificate changed: connection refused"));
        window.hideProgressWheels();
    } else if (code == fw::kHttpTlsFailed) {
        // The server's certificate did not verify (or the handshake
        // failed): no command went out, and the user is told why.
        window.setStatusLabel(socket_->lastSslError().isEmpty()
                                  ? QStringLiteral("Secure connection to QN Server failed")
                                  : QStringLiteral("QN Server certificate not verified"));
        window.hideProgressWheels();
    } else if (code == fw::kHttpUnreachable) {
        window.setStatusLabel(QStringLiteral("QN Server is unreachable..."));
        window.hideProgressWheels();
    }
    links().trafficMonitor->writeTrafficLine(QStringLiteral("QN Server socket error: ") + fw::str(int64_t(code)));
    if (code == fw::kHttpTlsFailed && !socket_->lastSslError().isEmpty())
        links().trafficMonitor->writeTrafficLine(QStringLiteral("QN Server certificate not verified: ")
                                                 + socket_->lastSslError());
    releaseQueueEntry();
    if (code != fw::kHttpPeerClosed)
        links().jobs->logAutoImportError(QStringLiteral("QNServer"), QStringLiteral("Could not connect to QN Server"));
    // Only the user's own Connect may trust a certificate, and only for a
    // server that has none trusted yet.
    if (code == fw::kHttpTlsFailed && !pinMismatch && s.isQNServerConnectPending
        && !socket_->lastPeerCertificateDigest().isEmpty() && socket_->pinnedCertificate().isEmpty())
        offerCertificatePin(s.lastQNSRequestAddress, socket_->lastPeerCertificateDigest());
}

void QNServerChannel::offerCertificatePin(const QString& address, const QByteArray& digest)
{
    const QString fingerprint = fw::certificateFingerprint(digest);
    links().trafficMonitor->writeTrafficLine(QStringLiteral("QN Server certificate offered for trust: SHA-256 ")
                                             + fingerprint);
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
    const auto& box = fw::platform().messageBox;
    if (!box || box->show(question) != 1) {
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
    links().trafficMonitor->writeTrafficLine(QStringLiteral("QN Server certificate trusted: SHA-256 ") + fingerprint);
    links().settingsWindow->setStatusLabel(QStringLiteral("Attempting to connect to QN Server..."));
    doQNSCommand(kQNSValidate, address, true);
}

void QNServerChannel::QNServerTimeoutTimer_Action()
{
    // A request that is settled, or whose answer has come, is not sent again.
    if (!request_.open || request_.answered)
        return;
    ServerState& s = state();
    socket_->close();
    if (!s.isQNSTimeoutRetryAllowed)
        return;
    const QString name = s.currentQNSCommandName;
    const int code = resendableCode(name);
    if (code < 0)
        return;
    s.isQNSTimeoutRetryAllowed = false;
    // The same request again: it keeps its job, its entry and its serial,
    // and a second answer to it is dropped.
    postCommand(code, s.QNServerIPAddress, false, std::nullopt);
    links().trafficMonitor->writeTrafficLine(
        QStringLiteral("QNServerTimeoutTimer (") + qnsCommandName(code)
        + QStringLiteral(") - Timeout occurred on QNServerSocket ++++++++++++++++++++++"));
}

void QNServerChannel::QNServerResendTimer_Action()
{
    if (!request_.open || request_.answered)
        return;
    socket_->close();
    socket_->post(state().lastQNSRequestURL);
}

void QNServerChannel::ImportTimeoutTimer_Action()
{
    if (!request_.open || request_.answered)
        return;
    // Settled by its time-out: nothing of it arrives or goes out again.
    socket_->close();
    stopTimers();
    request_.open = false;
    state().isRequestInFlight = false;
    links().trafficMonitor->writeTrafficLine(QStringLiteral("ImportTimeoutTimer - Timeout occurred on HTTP import"));
    releaseQueueEntry();
    links().otherWindows->setAutoDistributionStatus(QStringLiteral("Error: Could not download QND file (timeout)"));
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
    return postCommand(code, address, shortTimeout, QNSRequestContext());
}

bool isQNServerBusy()
{
    return channelSlot() && channelSlot()->isBusy();
}

QString qnServerBusyStatus()
{
    return QStringLiteral("QN Server is busy with another request; try again in a moment");
}

void endQNServerRequest()
{
    if (channelSlot())
        channelSlot()->endRequest();
    else
        state().isRequestInFlight = false;
}

int longTimeoutMs()
{
    return longTimeout();
}

void setLongTimeoutMs(int ms)
{
    longTimeout() = ms > 0 ? ms : kLongTimeoutMs;
}

bool doQNSJobCommand(int code, const QString& jobName, const std::optional<QString>& queueEntry)
{
    QNSRequestContext context;
    context.jobName = jobName;
    context.queueEntry = queueEntry;
    return postCommand(code, state().QNServerIPAddress, false, std::move(context));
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
