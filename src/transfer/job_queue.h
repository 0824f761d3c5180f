#pragma once

#include <QString>

#include <cstdint>

#include "framework/text/array.h"

// The queue of pending jobs and the request context that a job's run leaves
// behind for the handling of its reply. The job engine owns both: nothing
// outside it reads the queue's flags.
//
// A queue entry is the job's type ("Import" or "Export", six characters),
// one blank and the job's name, which may hold blanks itself. Element 0 is
// the head. A job started from the queue keeps its entry at the head until
// the job has ended, and the entry leaves the queue once: the runner removes
// it for the jobs that end within the call; for the others the runner hands
// the entry to the request it sends (the job socket's, or the central
// server's through ServerLink::sendJobCommand), and the handling that ends
// that request (reply, socket error, time-out) gives it back; the scheduler
// removes a head that names no job. A request that no queued run sent (the
// user's own central-server commands, a run from the auto-distribution
// window) carries no entry and gives none back.
//
// The distribution password of the context is the store's
// DistributionPassword (store/store_state.h), which the distribution
// cipher reads.
namespace transfer {

struct JobQueueState {
    fw::Array<QString> DistributionJobQueue;
    // "Import" or "Export": the type of the job last run.
    QString CurrentJobType;
    // The name of the job last run; empty after a web reply was handled.
    QString CurrentJobName;
    // A request of the job socket is out (web import, online sync). The
    // central-server channel keeps its own flag beside it; the scheduler
    // waits while either is set (isAnyRequestInFlight).
    bool isRequestInFlight = false;

    // The scheduler's clock. QuarterMinuteCounter: calls since the counters
    // were last set, a multiple of 4 marking the minute step. MinuteCounter:
    // minutes since local midnight at the last resync, counted on.
    int32_t QuarterMinuteCounter = 0;
    int32_t MinuteCounter = 0;
    // Seconds until the 1 s timer switches the quarter-minute timer on.
    int32_t SecondsToQuarterReset = 0;
    // The clock's seconds mod 15 at the previous 500 ms tick.
    int32_t PreviousQuarterRemainder = -1;
    // Minutes until the validate command goes out again while the central
    // server has not answered it.
    int32_t ValidateAttemptCountdown = 1;
};

JobQueueState& jobQueue();
void resetJobQueue();

// "Import Nightly" from the type and the name.
QString jobQueueEntry(const QString& type, const QString& name);
// The first six characters of an entry, and everything from its eighth on.
QString jobQueueEntryType(const QString& entry);
QString jobQueueEntryName(const QString& entry);

// Appends at the end of the queue.
void appendJobQueueEntry(const QString& entry);
// Removes element 0; nothing on an empty queue.
void removeJobQueueHead();
// Removes the head only when it is still `entry` (exactly), so that a
// request gives back its own entry and never another job's.
void releaseJobQueueEntry(const QString& entry);

} // namespace transfer
