#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "framework/loop/dispatch.h"

namespace fw {

// One countdown of the timer service. start() arms it (and re-arming
// restarts the countdown); when it runs out the service calls the function
// the handle was created with, once, or every period when repeating.
class TimerHandle {
public:
    virtual ~TimerHandle() = default;
    virtual void start(int periodMs, bool repeating) = 0;
    virtual void stop() = 0;
};

// Makes countdowns. Production runs them on QTimer; tests install
// testenv::FakeTime, which fires them when the test advances time.
class TimerService {
public:
    virtual ~TimerService() = default;
    virtual std::unique_ptr<TimerHandle> createTimer(std::function<void()> fire) = 0;
};

// The production service. Its QTimer slot only posts the firing as a queued
// call, so a QTimer is never blocked by an Action that runs a nested loop
// and the timer keeps firing inside that loop.
std::shared_ptr<TimerService> makeQtTimerService();

// The framework's timer: a child of its window (or any QObject), so it fires
// while the window is hidden and never after it is destroyed.
//   mode 0: off; 1: fires once after `period` ms, then sets itself to 0;
//   2: fires every `period` ms.
// Setting mode 1 again before it fired restarts the countdown; it still
// fires once. Changing the period of a running timer restarts its countdown
// with the new period. The Action receives the timer; subclasses override
// action(), others bind the `actionEvent` (or setAction).
class Timer : public QObject {
    Q_OBJECT
public:
    enum Mode { Off = 0, Single = 1, Multiple = 2 };

    explicit Timer(QObject* parent = nullptr, const QString& name = QStringLiteral("Timer"));
    ~Timer() override;

    void setMode(int mode);
    int mode() const { return mode_; }
    void setPeriod(int ms);
    int period() const { return period_; }

    // The name an exception in the Action is reported under is
    // "<name>.Action".
    QString name() const { return name_; }
    void setName(const QString& name) { name_ = name; }

    void setAction(std::function<void(Timer&)> fn);
    Event<void(Timer&)> actionEvent;

    // Runs the Action now, as a firing would (mode 1 turns to 0 first).
    void fireNow();

protected:
    // Default: raises actionEvent.
    virtual void action();

private:
    void arm();

    QString name_;
    int mode_ = Off;
    int period_ = 1000;
    std::unique_ptr<TimerHandle> handle_;
};

} // namespace fw
