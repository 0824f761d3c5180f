#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "framework/loop/timer.h"
#include "framework/time/clock.h"

namespace testenv {

using fw::Clock;
using fw::Date;
using fw::TimerHandle;
using fw::TimerService;

// The test clock and the test timer service in one object, so ticks,
// microseconds, the local date and timers all move together and only when
// the test says so.
//
// advance(ms) moves time forward and fires every countdown that falls due on
// the way, in deadline order (ties in the order they were armed), including
// countdowns armed or re-armed by the Actions it runs. Firings are direct
// calls, not queued ones, so an Action that runs a modal loop runs it inside
// advance(); a script running inside that loop (a ModalHook script, or a
// handler of a real QTimer) may call advance() again, and the timers keep
// firing in the nested loop, as they do in the program. When the inner
// advance returns, the outer one carries on up to its own target, which
// time may already have passed.
class FakeTime : public Clock, public TimerService {
public:
    // `start` is the local date at time 0 of the fake; `elapsedMs` how long
    // the program has "been running" when the fake is installed (ticks are
    // counted from program start).
    explicit FakeTime(Date start = Date(2024, 3, 15, 9, 30, 0), int64_t elapsedMs = 1000);
    ~FakeTime() override;

    // Clock
    int32_t ticks() const override;
    int64_t microseconds() const override;
    Date localNow() const override;
    // A busy wait's pause moves the clock at once and fires nothing: the
    // wait runs no events. Countdowns that fell due fire at the next
    // advance().
    void pause(int milliseconds) const override;

    // TimerService
    std::unique_ptr<TimerHandle> createTimer(std::function<void()> fire) override;

    void advance(int64_t ms);
    void advanceMicroseconds(int64_t us);
    // Advances in steps of `stepMs` until `done` holds or `maxMs` have
    // passed; returns whether `done` held.
    bool advanceUntil(const std::function<bool()>& done, int64_t maxMs, int64_t stepMs = 10);

    // Moves the local date without moving ticks or timers (a clock change).
    void setLocalDate(const Date& date);

    int64_t elapsedMicroseconds() const;
    int armedCount() const;
    // Time in ms until the earliest armed countdown, if any.
    std::optional<int64_t> msUntilNextFiring() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace testenv
