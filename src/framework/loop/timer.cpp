#include "framework/loop/timer.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>

#include "framework/platform.h"

namespace fw {

namespace {

class QtTimerHandle : public TimerHandle {
public:
    explicit QtTimerHandle(std::function<void()> fire)
        : fire_(std::move(fire))
    {
        QObject::connect(&timer_, &QTimer::timeout, &context_, [this] { post(); });
    }

    void start(int periodMs, bool repeating) override
    {
        ++generation_;
        timer_.setSingleShot(!repeating);
        timer_.start(std::max(0, periodMs));
    }

    void stop() override
    {
        ++generation_;
        timer_.stop();
    }

private:
    // The slot returns at once; the firing runs from the event queue. A
    // firing posted before a stop or re-arm is dropped, and one posted before
    // the handle dies never runs (its context object is gone).
    void post()
    {
        const uint64_t generation = generation_;
        QMetaObject::invokeMethod(
            &context_,
            [this, generation] {
                if (generation == generation_)
                    fire_();
            },
            Qt::QueuedConnection);
    }

    std::function<void()> fire_;
    QObject context_;
    QTimer timer_;
    uint64_t generation_ = 0;
};

class QtTimerService : public TimerService {
public:
    std::unique_ptr<TimerHandle> createTimer(std::function<void()> fire) override
    {
        return std::make_unique<QtTimerHandle>(std::move(fire));
    }
};

std::shared_ptr<TimerService> installedService()
{
    if (auto service = platform().timers)
        return service;
    static std::shared_ptr<TimerService> fallback = makeQtTimerService();
    return fallback;
}

} // namespace

std::shared_ptr<TimerService> makeQtTimerService()
{
    return std::make_shared<QtTimerService>();
}

Timer::Timer(QObject* parent, const QString& name)
    : QObject(parent)
    , name_(name)
{
    QPointer<Timer> self(this);
    handle_ = installedService()->createTimer([self] {
        if (self)
            self->fireNow();
    });
}

Timer::~Timer() = default;

void Timer::setMode(int mode)
{
    mode = std::clamp(mode, int(Off), int(Multiple));
    if (mode == Off) {
        mode_ = Off;
        handle_->stop();
        return;
    }
    // Mode 1 set again restarts the countdown; mode 2 set again while it
    // runs leaves the rhythm alone.
    if (mode == mode_ && mode == Multiple)
        return;
    mode_ = mode;
    arm();
}

void Timer::setPeriod(int ms)
{
    ms = std::max(0, ms);
    if (ms == period_)
        return;
    period_ = ms;
    if (mode_ != Off)
        arm();
}

void Timer::setAction(std::function<void(Timer&)> fn)
{
    actionEvent.bind(name_ + QStringLiteral(".Action"), std::move(fn));
}

void Timer::arm()
{
    handle_->start(period_, mode_ == Multiple);
}

void Timer::fireNow()
{
    if (mode_ == Single)
        mode_ = Off;
    dispatch(name_ + QStringLiteral(".Action"), [this] { action(); });
}

void Timer::action()
{
    actionEvent.raise(*this);
}

} // namespace fw
