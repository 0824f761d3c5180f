#include "support/fake_time.h"

#include <algorithm>
#include <map>

namespace testenv {

struct FakeTime::State {
    struct Countdown {
        std::function<void()> fire;
        bool armed = false;
        bool repeating = false;
        int64_t periodUs = 0;
        int64_t deadlineUs = 0;
        uint64_t order = 0; // arming order, breaks ties between equal deadlines
    };

    int64_t nowUs = 0;
    double dateBaseSeconds = 0; // date seconds at nowUs == 0
    uint64_t nextId = 1;
    uint64_t nextOrder = 1;
    std::map<uint64_t, Countdown> countdowns;

    // The armed countdown due first at or before `limitUs`.
    Countdown* nextDue(int64_t limitUs, uint64_t* idOut)
    {
        Countdown* best = nullptr;
        for (auto& [id, c] : countdowns) {
            if (!c.armed || c.deadlineUs > limitUs)
                continue;
            if (!best || c.deadlineUs < best->deadlineUs
                || (c.deadlineUs == best->deadlineUs && c.order < best->order)) {
                best = &c;
                *idOut = id;
            }
        }
        return best;
    }
};

namespace {

class FakeHandle : public TimerHandle {
public:
    FakeHandle(std::shared_ptr<FakeTime::State> state, uint64_t id)
        : state_(std::move(state))
        , id_(id)
    {
    }
    ~FakeHandle() override { state_->countdowns.erase(id_); }

    void start(int periodMs, bool repeating) override
    {
        auto& c = state_->countdowns.at(id_);
        c.armed = true;
        c.repeating = repeating;
        // A repeating countdown of 0 ms would fire without end inside one
        // advance(); the fake gives it the shortest real period instead.
        c.periodUs = std::max<int64_t>(periodMs, repeating ? 1 : 0) * 1000;
        c.deadlineUs = state_->nowUs + c.periodUs;
        c.order = state_->nextOrder++;
    }

    void stop() override { state_->countdowns.at(id_).armed = false; }

private:
    std::shared_ptr<FakeTime::State> state_;
    uint64_t id_;
};

} // namespace

FakeTime::FakeTime(Date start, int64_t elapsedMs)
    : state_(std::make_shared<State>())
{
    state_->nowUs = elapsedMs * 1000;
    state_->dateBaseSeconds = start.totalSeconds() - double(elapsedMs / 1000);
}

FakeTime::~FakeTime() = default;

int32_t FakeTime::ticks() const
{
    return int32_t(state_->nowUs * 60 / 1'000'000);
}

int64_t FakeTime::microseconds() const
{
    return state_->nowUs;
}

Date FakeTime::localNow() const
{
    return Date::fromTotalSeconds(state_->dateBaseSeconds + double(state_->nowUs / 1'000'000));
}

void FakeTime::pause(int milliseconds) const
{
    state_->nowUs += int64_t(std::max(milliseconds, 0)) * 1000;
}

std::unique_ptr<TimerHandle> FakeTime::createTimer(std::function<void()> fire)
{
    const uint64_t id = state_->nextId++;
    state_->countdowns[id].fire = std::move(fire);
    return std::make_unique<FakeHandle>(state_, id);
}

void FakeTime::advance(int64_t ms)
{
    advanceMicroseconds(ms * 1000);
}

void FakeTime::advanceMicroseconds(int64_t us)
{
    // Keep the state alive even if the test replaces this fake from inside
    // an Action.
    std::shared_ptr<State> state = state_;
    const int64_t target = state->nowUs + std::max<int64_t>(0, us);
    for (;;) {
        uint64_t id = 0;
        State::Countdown* due = state->nextDue(target, &id);
        if (!due)
            break;
        state->nowUs = std::max(state->nowUs, due->deadlineUs);
        if (due->repeating) {
            due->deadlineUs += due->periodUs;
            // An Action that kept time busy past several periods (a nested
            // advance) does not get a burst of catch-up firings.
            if (due->deadlineUs <= state->nowUs)
                due->deadlineUs = state->nowUs + due->periodUs;
            due->order = state->nextOrder++;
        } else {
            due->armed = false;
        }
        // The Action may destroy or re-arm this countdown.
        std::function<void()> fire = due->fire;
        fire();
    }
    state->nowUs = std::max(state->nowUs, target);
}

bool FakeTime::advanceUntil(const std::function<bool()>& done, int64_t maxMs, int64_t stepMs)
{
    stepMs = std::max<int64_t>(1, stepMs);
    for (int64_t passed = 0; !done(); passed += stepMs) {
        if (passed >= maxMs)
            return false;
        advance(stepMs);
    }
    return true;
}

void FakeTime::setLocalDate(const Date& date)
{
    state_->dateBaseSeconds = date.totalSeconds() - double(state_->nowUs / 1'000'000);
}

int64_t FakeTime::elapsedMicroseconds() const
{
    return state_->nowUs;
}

int FakeTime::armedCount() const
{
    return int(std::count_if(state_->countdowns.begin(), state_->countdowns.end(),
                             [](const auto& entry) { return entry.second.armed; }));
}

std::optional<int64_t> FakeTime::msUntilNextFiring() const
{
    std::optional<int64_t> best;
    for (const auto& [id, c] : state_->countdowns)
        if (c.armed && (!best || c.deadlineUs < *best))
            best = c.deadlineUs;
    if (!best)
        return std::nullopt;
    return (*best - state_->nowUs + 999) / 1000;
}

} // namespace testenv
