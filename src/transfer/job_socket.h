#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

#include "framework/loop/timer.h"
#include "framework/net/form_encode.h"
#include "framework/net/http_socket.h"

// The job transfer socket: the one HTTP socket that carries the web imports
// ("http://" locations) and the online synchronisation's requests, and the
// 120 s time-out that ends them. The socket and the timer are the main
// window's ImportHTTPSocket and ImportTimeoutTimer; this channel holds them
// and binds their events. (The central server's requests have a channel of
// their own, with their own time-out.)
//
// Every request keeps its own context: the queue entry of the job that sent
// it, handed over by the runner when the job came from the queue. The
// handling that ends the request gives that entry back once, and only while
// it is still the head, so a time-out followed by a late answer never
// removes another job's entry.
//
// A request is settled once: by the handling of its answer (a page or a
// socket error), by its time-out, or by an account switch, whichever comes
// first. The answer stops the time-out as it comes, also while its handling
// waits for an import to end; an answer to a request that is settled is
// dropped. One request at a time: a send while one is out is refused.
namespace transfer {

// The start-up may shorten it (setJobRequestTimeoutMs), which the
// end-to-end tests do.
inline constexpr int kJobRequestTimeoutMs = 120000;
int jobRequestTimeoutMs();
// A value below 1 restores the default.
void setJobRequestTimeoutMs(int ms);
// Answers that leave a queued job at the head (another HTTP status, the
// peer closing the connection) run it again at most this many times; then
// its entry leaves the queue, so the jobs behind it can run.
inline constexpr int kMaxJobRequestAttempts = 3;

// What a job's request carries for the handling of its answer: the job's
// name, its type ("Import" or "Export"), the password its data is keyed
// with, and the queue entry its run owes (none for a run that is not the
// queue's).
struct JobRequestContext {
    QString jobName;
    QString jobType;
    QString password;
    std::optional<QString> queueEntry;
};

struct JobRequest {
    QString jobName;
    QString jobType;
    QString password;
    std::optional<QString> queueEntry;
    bool queueEntryReleased = false;
    // Sent and not settled yet.
    bool open = false;
    // Its answer has come; its handling may be waiting for an import.
    bool answered = false;
    // Tells the request from the ones before and after it.
    uint64_t serial = 0;
    // Where it went, as the socket names it in its answers.
    QString url;
};

class JobChannel : public QObject {
    Q_OBJECT
public:
    JobChannel();
    ~JobChannel() override;

    fw::HttpSocket& ImportHTTPSocket() { return *socket_; }
    fw::Timer& ImportTimeoutTimer() { return *timeoutTimer_; }
    const JobRequest& request() const { return request_; }

    // Sends a GET (web import) or a form POST (online sync) for a job's
    // run: records the request with its job, sets isRequestInFlight and
    // starts the time-out. False, and nothing sent, while another request
    // is out.
    bool sendGet(const QString& address, const JobRequestContext& job);
    bool sendForm(const QString& address, const fw::FormPairs& form, const JobRequestContext& job);
    bool isBusy() const { return request_.open; }
    // Ends the open request without handling anything and without giving
    // back its entry: the socket closed, the time-out off, the in-flight
    // flag clear; an answer that waits for an import is dropped.
    void endRequest();

    // Socket events.
    void ImportHTTPSocket_Connected();
    void ImportHTTPSocket_PageReceived(int32_t httpStatus, const QByteArray& content);
    void ImportHTTPSocket_Error(int32_t code);
    void ImportTimeoutTimer_Action();

private:
    // Records a new request to that address and starts the time-out.
    void beginRequest(const QString& address, const JobRequestContext& job);
    // The socket's answer from that URL has come: false (and the answer to
    // be dropped) when the request is settled or answered already, or went
    // elsewhere; otherwise the time-out stops and its serial is given.
    bool takeAnswer(const QString& url, uint64_t* serial);
    bool isOpen(uint64_t serial) const { return request_.open && request_.serial == serial; }
    // The answer's handling has begun: the request is settled.
    void settle();
    // Runs the handling of the open request's answer through the
    // framework's dispatch; handling that fails by an exception ends its
    // job as failed (endFailedAnswer) before the failure is reported.
    void handleAnswer(const QString& handler, const std::function<void()>& handle);
    // The run is over: CurrentJobName cleared when it still names it.
    void forgetCurrentJob();
    // The entry given back once, the job's status line, the activity log
    // and the monitor saying why, an online sync ended without its upload.
    void endFailedAnswer(const QString& why);
    void releaseQueueEntry();
    // Another try for the job at the head, or once the tries are used up
    // (at once for a run outside the queue) the request's end
    // (endUnanswered).
    void retryOrRelease(const QString& why);
    // The request ended without an answer its job can use: the entry given
    // back once, and `why` told as the job's end (its status line, an online
    // sync's window, whose sync ends, the activity log and the monitor).
    void endUnanswered(const QString& why);
    // The online sync of the request's job is over: the reason in its
    // window, the window's controls back, a queued upload dropped.
    void endOnlineSync(const QString& why);
    void handleReplyWord(const QString& body, bool* handled);
    void handleDownload(const QString& body);

    fw::HttpSocket* socket_;
    fw::Timer* timeoutTimer_;
    JobRequest request_;
    // The entry that failed last, and how often in a row.
    QString failingEntry_;
    int failedAttempts_ = 0;
    uint64_t lastSerial_ = 0;
};

// The one channel, made on first use.
JobChannel& jobChannel();
// Ends the channel (the program's end; tests between cases).
void destroyJobChannel();
// Ends the channel's open request, if there is a channel
// (JobChannel::endRequest).
void endJobRequest();

// Whether a job request is out on this socket or on the central server's
// channel: while it is, the scheduler starts no queued job.
bool isAnyRequestInFlight();

} // namespace transfer
