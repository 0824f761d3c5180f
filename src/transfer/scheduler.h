#pragma once

#include <QString>

#include "framework/loop/timer.h"

// The quarter-minute job scheduler and the clock that drives it.
//
// A 500 ms timer (the main window's QuarterMinuteTimer) watches the local
// clock and calls the scheduler once per quarter minute, at seconds 0, 15,
// 30 and 45. Three calls of every four run the head of the job queue when
// no request is out and no modal window is open; the fourth, the minute
// step, keeps the central server's validation alive and queues the
// periodic jobs ("Every " and minutes) that fall due. resyncQuarterMinuteTimer
// aligns the counters with the clock after every unlock, so the minute step
// falls on second 45 and sees the minutes since local midnight.
namespace transfer {

// The 500 ms quarter-minute timer, made on first use; off until the 1 s
// timer's count-down after a resync switches it on.
fw::Timer& quarterMinuteTimer();
// Ends the timer (the program's end; tests between cases).
void destroyQuarterMinuteTimer();

// One 500 ms tick: calls the scheduler on the first tick in a boundary
// second (seconds mod 15 = 0).
void quarterMinuteTick();

// The scheduler: a minute step when QuarterMinuteCounter is a multiple of
// 4, else a queue step; QuarterMinuteCounter + 1 after either.
void quarterMinuteTimerAction();

// Switches the quarter-minute timer off and sets SecondsToQuarterReset,
// MinuteCounter and QuarterMinuteCounter from the local clock.
void resyncQuarterMinuteTimer();

// An account's background work stopped: ends the open request of the job
// socket and of the central-server channel (both time-outs off, both
// in-flight flags clear, nothing given back), empties the queue and sets
// both counters to 0.
void stopQueuedWork();

} // namespace transfer
