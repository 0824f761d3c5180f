#pragma once

#include <cstdint>
#include <memory>

#include "framework/time/date.h"

namespace fw {

// The one source of "now": ticks (sixtieths of a second since start), a
// microsecond counter, and the local date. Tests install a fake that moves
// together with the fake timer service.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int32_t ticks() const = 0;
    virtual int64_t microseconds() const = 0;
    virtual Date localNow() const = 0;
    // Lets time pass for a busy wait without running events. The real clock
    // sleeps; a fake clock may advance itself instead.
    virtual void pause(int milliseconds) const;
};

// The real clock: ticks and microseconds since it was made, and the local
// calendar fields of the system time.
std::shared_ptr<Clock> makeSystemClock();

// Shortcuts through the installed clock.
int32_t ticks();
int64_t microseconds();
Date now();

// Waits, polling ticks() with short pauses and running no events, until
// ticks() reaches `target` (or n more ticks have passed). However the
// installed clock behaves, it returns once that much real time has gone by,
// so a frozen test clock cannot hang it.
void busyWaitUntilTicks(int32_t target);
void busyWaitTicks(int32_t n);

} // namespace fw
