#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include "framework/loop/timer.h"
#include "framework/net/http_socket.h"

// The central-server request channel: one secure HTTP socket that posts
// each command's envelope as the form field "Data" to /qns.cmd, its two
// timers (the command's time-out and the resend after an empty answer), and
// the socket's event handlers. The reply itself is handled by
// QNServerSocket_PageReceived (reply_handling.h).
//
// The socket and its two timers are the main window's QNServerSocket,
// QNServerTimeoutTimer and QNServerResendTimer; this channel object holds
// them and binds their events, and the main window reaches them through
// qnServerChannel(). The job engine's ImportTimeoutTimer, which ends every
// job request, is reached through JobsLink::startImportTimeout and
// stopImportTimeout; when it ends a central-server request the job engine
// calls ImportTimeoutTimer_Action here.
namespace server {

// What the request in flight owes the job queue: the queue entry of the
// job that posted it (when the job came from the queue), removed once, and
// only while it is still the head; and how often an empty answer (HTTP
// status 0) made it post again.
struct QNSRequestContext {
    std::optional<QString> queueEntry;
    bool queueEntryReleased = false;
    int emptyAnswerReposts = 0;
};

// Re-posts after empty answers before the request counts as failed.
inline constexpr int kMaxEmptyAnswerReposts = 3;
// The channel's time-outs and the port used when the address names none.
inline constexpr int kShortTimeoutMs = 2000;
inline constexpr int kLongTimeoutMs = 120000;
inline constexpr int kResendDelayMs = 1000;
inline constexpr const char* kDefaultQNServerPort = "11400";

class QNServerChannel : public QObject {
    Q_OBJECT
public:
    QNServerChannel();
    ~QNServerChannel() override;

    fw::HttpSocket& QNServerSocket() { return *socket_; }
    fw::Timer& QNServerTimeoutTimer() { return *timeoutTimer_; }
    fw::Timer& QNServerResendTimer() { return *resendTimer_; }

    QNSRequestContext& request() { return request_; }

    // Socket events (the page goes to QNServerSocket_PageReceived).
    void QNServerSocket_Connected();
    void QNServerSocket_HeadersReceived(const fw::HttpHeaders& headers, int httpStatus);
    void QNServerSocket_Error(int code);
    // After a Connect that failed on a certificate nothing vouches for:
    // shows its fingerprint and asks whether to trust it for the address.
    // Trusted, the pin is kept and the validate command goes out again.
    void offerCertificatePin(const QString& address, const QByteArray& digest);
    // Timer actions.
    void QNServerTimeoutTimer_Action();
    void QNServerResendTimer_Action();
    // What the job engine's time-out does for a central-server command:
    // the request is over, it gives back its queue entry, the
    // auto-distribution status says so.
    void ImportTimeoutTimer_Action();

private:
    fw::HttpSocket* socket_;
    fw::Timer* timeoutTimer_;
    fw::Timer* resendTimer_;
    QNSRequestContext request_;
};

// The one channel, made on first use.
QNServerChannel& qnServerChannel();
// Ends the channel (the program's end; tests between cases).
void destroyQNServerChannel();

// Sets up the socket: secure, and the five request headers in their order.
void configureQNServerSocket();

// Sends one command to the address (n.n.n.n or n.n.n.n:port). False, and
// nothing else, when the address is not a valid server address; false also
// when a command that has fields could not be made (a write without data to
// upload), which has been reported. Otherwise posts and returns true.
bool doQNSCommand(int code, const QString& address, bool shortTimeout);

// The request in flight gives back its job's queue entry: removed from
// DistributionJobQueue once, and only while it is still the head. The
// reply, socket-error and time-out handlers of the job engine and of this
// channel call it instead of removing the head themselves.
void releaseQueueEntry();

// The URL of a valid server address: "https://" host ":" port "/qns.cmd".
QString qnsRequestURL(const QString& address);

} // namespace server
