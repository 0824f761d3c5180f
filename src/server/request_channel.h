#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "framework/loop/timer.h"
#include "framework/net/http_socket.h"
#include "server/command_envelope.h"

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

// Who asked for a request: where and in whose words its end is told.
enum class QNSAsker {
    // Nobody waits on it: the validate of the start-up, of the unlock and
    // of the scheduler. Its end goes to the activity log and the monitor.
    Background,
    // The settings window ("QN Server Connection"): Connect, Register, the
    // initial data's read and the hidden Read and Write. Its end is told in
    // the window's status line too.
    SettingsWindow,
    // The Help menu's "Get Latest News...".
    News,
    // A job's run: the download's read or the upload's write. Its end is
    // told as the job's, in the job's status line.
    Job,
};

// The registration a login sends, taken from the settings window when it
// goes out; it becomes the stored settings only when the server confirms
// it.
struct QNSRegistration {
    QString userName;
    QString emailAddress;
    QString department;
    QString address;
    // The server's details: those its Connect answer gave for this address,
    // or (empty) the stored ones when the address is the stored server's.
    QString organisation;
    QString computerName;
    QString computerSignature;
    QString syncPeriod;
};

// One request, from its post to its end. Everything its answer's handling
// needs travels with it, never through state that a later command or run
// could change while it is out: where it went, what it asked, who asked,
// and for a job's command the job's name, type and password.
//
// A request is settled once: by the handling of its answer (a page or a
// socket error), by its time-out, or by an account switch, whichever comes
// first. An answer that has come stops both time-outs at once, also while
// it waits for an import to end; anything that comes for a request that is
// settled or answered already, or from another address, is dropped. A
// resend after the command's time-out is the same request (the same
// serial, the same address).
struct QNSRequestContext {
    int code = -1;
    QString commandName;
    // Where it went, as typed or stored, and its URL; a resend goes there
    // too.
    QString address;
    QString url;
    bool shortTimeout = false;
    QNSAsker asker = QNSAsker::Background;
    // The user's Connect: its validate answer shows the server's details
    // and offers Register.
    bool isConnect = false;
    // The news in its validate answer goes to the news window.
    bool showsNews = false;
    // It may be sent once more, where it went, when its time-out passes
    // unanswered; and whether that has happened.
    bool resendAllowed = false;
    bool resent = false;
    // The job whose run sent it (empty for a command that is no job's), its
    // type ("Import" or "Export") and its password.
    QString jobName;
    QString jobType;
    QString jobPassword;
    // The queue entry that run owes (when it was started from the queue),
    // and whether it was given back (once only).
    std::optional<QString> queueEntry;
    bool queueEntryReleased = false;
    // A login's registration.
    QNSRegistration registration;
    // How often an empty answer (HTTP status 0) made it post again.
    int emptyAnswerReposts = 0;
    // Posted and not settled yet.
    bool open = false;
    // Its answer has come; its handling may be waiting for an import.
    bool answered = false;
    // Tells the request from the ones before and after it; never 0, never
    // given twice in a run.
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

    // The open request, or the last one once it is settled.
    QNSRequestContext& request() { return request_; }

    // A request is out: on the wire, its answer waiting for an import, or
    // its empty answer about to be posted again.
    bool isBusy() const { return request_.open; }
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
    // Trusted, the pin is kept and the Connect goes out again.
    // Both by value: while the question is open another request may begin
    // (the minute step's validate), and the pin stays with the address and
    // the certificate the user was asked about.
    void offerCertificatePin(QString address, QByteArray digest);
    // Timer actions. The command's time-out and the request's own come to
    // the same end: the request is sent once more where it went when it
    // may be, and is otherwise over, told as a time-out.
    void QNServerTimeoutTimer_Action();
    void QNServerResendTimer_Action();
    void ImportTimeoutTimer_Action();

    // The answer's handling is done (reply_handling): the request is over,
    // its entry given back, its time-outs off.
    void settleAnswered();
    // The request ended without an answer the reply handling could take
    // for it: `why` in the status line of the window that asked, or for a
    // job's request `reason` in the job's report; the activity log and the
    // monitor say it too.
    void tellUnanswered(const QString& why, const QString& reason);

    // Used by the posting: a new request, and the resend that keeps it.
    void beginRequest(QNSRequestContext context);
    void beginResend();

private:
    // The socket's answer to the open request has come: false (and the
    // answer to be dropped) when the request is settled or answered
    // already, or the answer is from another address; otherwise its
    // time-outs stop and its serial is given.
    bool takeAnswer(const QString& url, uint64_t* serial);
    // The request that answer belongs to is still the open one.
    bool isOpen(uint64_t serial) const;
    // Runs the handling of the answer to the request of that serial
    // through the framework's dispatch. Handling that fails by an exception
    // still settles the request, once: it gives back its entry, its
    // time-outs and the in-flight flag end, and the status line and the
    // activity log say so; then the failure is reported.
    void handleAnswer(const QString& handler, uint64_t serial, const std::function<void()>& handle);
    void endFailedAnswer();
    void timedOut();
    void close();
    void stopTimers();

    fw::HttpSocket* socket_;
    fw::Timer* timeoutTimer_;
    fw::Timer* resendTimer_;
    fw::Timer* requestTimeoutTimer_;
    QNSRequestContext request_;
};

// The one channel, made on first use.
QNServerChannel& qnServerChannel();
// Ends the channel (the program's end; tests between cases).
void destroyQNServerChannel();

// Sets up the socket: secure, and the five request headers in their order.
void configureQNServerSocket();

// Sends one command that nobody waits on (the start-up's, the unlock's and
// the scheduler's validate) to the address (n.n.n.n or n.n.n.n:port).
// False, and nothing else, when the address is not a valid server address,
// or when another request is out (isQNServerBusy: one request at a time,
// and none waits behind it); false also when a command that has fields
// could not be made (a write without data to upload), which has been
// reported. Otherwise posts and returns true. The command is no job's: it
// carries no queue entry. A validate takes along the news request
// (ServerState::isQNServerNewsRequested), which it consumes.
bool doQNSCommand(int code, const QString& address, bool shortTimeout);

// What became of a command asked for.
enum class QNSSent { Sent, InvalidAddress, Busy, NotMade, NotConnected };

// A command of the settings window, to the address in its field: the
// user's Connect (a validate whose answer shows the server's details),
// Register (a login, sent only to the server whose details the window
// holds: the one its last Connect answered, or the stored server), and the
// initial data's read and the hidden Read and Write. It may be sent once
// more after its time-out. The status line says what became of it: the
// sent status, or why nothing was sent (and then nothing stays pending).
QNSSent sendSettingsWindowCommand(int code, bool shortTimeout, const QString& sentStatus);

// The news command of the Help menu: a validate of the stored server whose
// news goes to the news window.
QNSSent sendNewsCommand();

// Another request is out, so a command is refused now.
bool isQNServerBusy();
// What a window's status line says then.
QString qnServerBusyStatus();
// The user's Connect is under way: its request is out, or its certificate
// question is open.
bool isQNServerConnectPending();

// Ends the open request of the channel, if there is one, as an account
// switch does (QNServerChannel::endRequest); the settings window's own
// command is told as stopped there, a job's is not told.
void endQNServerRequest();

// The long time-out (the request's own), 120000 ms unless the start-up set
// another (a setting for the end-to-end tests); a value below 1 restores it.
int longTimeoutMs();
void setLongTimeoutMs(int ms);

// A job's command (the download's read, the upload's write) to the stored
// server address with the long time-out: as doQNSCommand, and the request
// carries the job's name, type and password and the queue entry its run
// owes (none for a run that did not come from the queue), which the request
// gives back when it ends. A run from the queue may be sent once more after
// its time-out.
struct QNSJob {
    QString name;
    QString type;
    QString password;
    std::optional<QString> queueEntry;
};
bool doQNSJobCommand(int code, const QNSJob& job);

// The request in flight gives back the queue entry it carries, once: the
// job engine removes it while it is still the head. A request without an
// entry gives back nothing. The reply, socket-error and time-out handlers
// call it.
void releaseQueueEntry();

// The URL of a valid server address: "https://" host ":" port "/qns.cmd".
QString qnsRequestURL(const QString& address);

} // namespace server
