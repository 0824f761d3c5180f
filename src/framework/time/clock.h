#pragma once

#include <cstdint>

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
};

// Shortcuts through the installed clock.
int32_t ticks();
int64_t microseconds();
Date now();

} // namespace fw
