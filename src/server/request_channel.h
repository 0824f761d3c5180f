#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "framework/loop/timer.h"
#include "framework/net/http_socket.h"

// The central-server request channel: one secure HTTP socket that posts
// each command's envelope as the form field "Data" to /qns.cmd, its timers
// (the command's time-out, the resend after an empty answer, and the 120 s
// time-out that ends a request the server never answers), and the socket's
// event handlers. The reply itself is handled by
// QNServerSocket_PageReceived (reply_handling.h).
//
// The socket and its first two timers are the main window's
// QNServerSocket, QNServerTimeoutTimer and QNServerResendTimer; this channel
// object holds them and binds their events, and the main window reaches
// them through qnServerChannel().
//
// The channel knows nothing of the job queue. A job's command is handed
// the queue entry its run owes (doQNSJobCommand) and the end of that
// request gives it back through JobsLink::releaseQueueEntry; every other
// command (the user's Connect, Register and news, the validate of the
// unlock and of the scheduler) carries no entry and gives none back.
namespace server {

// The request in flight: the job whose run sent it (empty for a command
// that is no job's), the queue entry that run owes (when it was started
// from the queue), whether it was given back (once only), and how often an
// empty answer (HTTP status 0) made it post again.
//
// A request is settled once: by the handling of its answer (a page or a
// socket error), by its 120 s time-out, or by an account switch, whichever
// comes first. An answer that has come stops both time-outs at once, also
// while it waits for an import to end; anything that comes for a request
// that is settled or answered already is dropped. A resend after the
// command's time-out is the same request (the same serial).
struct QNSRequestContext {
    QString jobName;
    std::optional<QString> queueEntry;
    bool queueEntryReleased = false;
    int emptyAnswerReposts = 0;
    // Posted and not settled yet.
    bool open = false;
    // Its answer has come; its handling may be waiting for an import.
    bool answered = false;
    // Tells the request from the ones before and after it.
    uint64_t serial = 0;
};

// Re-posts after empty answers before the request counts as failed.
inline constexpr int kMaxEmptyAnswerReposts = 3;
// The channel's time-outs and the port used when the address names none.
// The long one is the request's own time-out too; the start-up may shorten
// it (setLongTimeoutMs), which the end-to-end tests do.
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
    // The job engine's time-out of a central-server request (120000 ms
    // after the last post), kept with the request it ends.
    fw::Timer& ImportTimeoutTimer() { return *requestTimeoutTimer_; }

    QNSRequestContext& request() { return request_; }

    // Another request is out: on the wire, its answer waiting for an
    // import, or its empty answer about to be posted again. A request
    // whose command time-out closed the socket without a resend can no
    // longer be answered: it does not count.
    bool isBusy() const;
    // Ends the open request without handling anything and without giving
    // back its entry (the account it belonged to is left): the socket
    // closed, the three timers off, the in-flight flag clear; an answer that
    // waits for an import, or comes later, is dropped.
    void endRequest();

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
    // The request was not answered in 120 s: it is over, it gives back its
    // queue entry, the auto-distribution status says so.
    void ImportTimeoutTimer_Action();

    // Used by the posting: a new request's context, and the resend that
    // keeps it.
    void beginRequest(QNSRequestContext context);
    void beginResend();

private:
    // The socket's answer to the open request has come: false (and the
    // answer to be dropped) when the request is settled or answered
    // already; otherwise its time-outs stop and its serial is given.
    bool takeAnswer(uint64_t* serial);
    // The request that answer belongs to is still the open one.
    bool isOpen(uint64_t serial) const;
    // Runs the handling of the answer to the request of that serial
    // through the framework's dispatch. Handling that fails by an exception
    // still settles the request, once: it gives back its entry, its
    // time-outs and the in-flight flag end, and the status line and the
    // activity log say so; then the failure is reported.
    void handleAnswer(const QString& handler, uint64_t serial, const std::function<void()>& handle);
    void endFailedAnswer();
    void stopTimers();

    fw::HttpSocket* socket_;
    fw::Timer* timeoutTimer_;
    fw::Timer* resendTimer_;
    fw::Timer* requestTimeoutTimer_;
    QNSRequestContext request_;
    uint64_t lastSerial_ = 0;
};

// The one channel, made on first use.
QNServerChannel& qnServerChannel();
// Ends the channel (the program's end; tests between cases).
void destroyQNServerChannel();

// Sets up the socket: secure, and the five request headers in their order.
void configureQNServerSocket();

// Sends one command to the address (n.n.n.n or n.n.n.n:port). False, and
// nothing else, when the address is not a valid server address, or when
// another request is out (isQNServerBusy: one request at a time, and none
// waits behind it); false also when a command that has fields could not be
// made (a write without data to upload), which has been reported.
// Otherwise posts and returns true. The command is no job's: it carries no
// queue entry.
bool doQNSCommand(int code, const QString& address, bool shortTimeout);

// Another request is out, so a command is refused now.
bool isQNServerBusy();
// What a window's status line says then.
QString qnServerBusyStatus();

// Ends the open request of the channel, if there is one, as an account
// switch does (QNServerChannel::endRequest).
void endQNServerRequest();

// The long time-out (the request's own), 120000 ms unless the start-up set
// another (a setting for the end-to-end tests); a value below 1 restores it.
int longTimeoutMs();
void setLongTimeoutMs(int ms);

// A job's command (the download's read, the upload's write) to the stored
// server address with the long time-out: as doQNSCommand, and the request
// carries the job's name and the queue entry its run owes (none for a run
// that did not come from the queue), which the request gives back when it
// ends.
bool doQNSJobCommand(int code, const QString& jobName, const std::optional<QString>& queueEntry);

// The request in flight gives back the queue entry it carries, once: the
// job engine removes it while it is still the head. A request without an
// entry gives back nothing. The reply, socket-error and time-out handlers
// call it.
void releaseQueueEntry();

// The URL of a valid server address: "https://" host ":" port "/qns.cmd".
QString qnsRequestURL(const QString& address);

} // namespace server
