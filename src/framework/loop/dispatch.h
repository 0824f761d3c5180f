#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace fw {

// What happens to an exception that a handler let escape. Handlers run from
// Qt's event loop, and an exception must never leave a slot: production
// reports it and the program goes on; tests record it and fail.
class UnhandledExceptionPolicy {
public:
    virtual ~UnhandledExceptionPolicy() = default;
    // `handler` is the bound name ("ServiceMenu_Change"), `typeName` the
    // exception's kind ("NilObjectException"), `what` its message.
    virtual void unhandled(const QString& handler, const QString& typeName, const QString& what) = 0;
};

// Production policy: beep and "An error occurred in <handler>: <type>"
// through the message box seam, then continue.
std::shared_ptr<UnhandledExceptionPolicy> makeReportingExceptionPolicy();

// The text the reporting policy shows.
QString unhandledExceptionText(const QString& handler, const QString& typeName);

// Runs fn and hands anything it throws (RuntimeException kinds,
// std::exception, anything else) to the installed policy. Returns false when
// fn threw. This is the one guard of every timer's, socket's, button's and
// menu item's action: after the report it puts every kept flag (below) back
// to the value it had before fn ran.
bool dispatch(const QString& handler, const std::function<void()>& fn);

// A flag an action may set for as long as it runs or keeps a window open
// (the hold a modal window puts on the job scheduler, the idle lock held
// off), named by the accessor of the module state it lives in. An action
// that fails half-way leaves the program's flags as they were before it:
// one that set a hold and then threw does not leave the hold on for good,
// and one that threw inside a window that stays open leaves that window's
// hold on. At most kMaxKeptFlags; naming a flag again changes nothing. The
// program's wiring names them.
inline constexpr int kMaxKeptFlags = 8;
void keepFlagAcrossFailedActions(bool& (*flag)());

// A framework event: at most one bound handler, raised by the control or
// window that owns it. Raising runs the handler through dispatch(), so an
// exception never reaches Qt; a handler that throws, or no handler, gives
// the result type's default (false for the Boolean events).
template <class Sig>
class Event;

template <class R, class... A>
class Event<R(A...)> {
public:
    using Handler = std::function<R(A...)>;

    void bind(const QString& name, Handler fn)
    {
        name_ = name;
        fn_ = std::move(fn);
    }
    void unbind() { fn_ = nullptr; }
    bool isBound() const { return bool(fn_); }
    const QString& handlerName() const { return name_; }

    R raise(A... args) const
    {
        if (!fn_)
            return R();
        // Copy, so a handler may rebind or destroy the event's owner.
        Handler fn = fn_;
        if constexpr (std::is_void_v<R>) {
            dispatch(name_, [&] { fn(args...); });
        } else {
            R result {};
            dispatch(name_, [&] { result = fn(args...); });
            return result;
        }
    }
    R operator()(A... args) const { return raise(args...); }

private:
    QString name_;
    Handler fn_;
};

// Binds a handler by name: `fw::connectHandler("ServiceMenu_Change",
// menu.change, [&] { ... })`. The name is what an unhandled exception is
// reported under.
template <class R, class... A, class F>
void connectHandler(const QString& name, Event<R(A...)>& event, F&& fn)
{
    event.bind(name, typename Event<R(A...)>::Handler(std::forward<F>(fn)));
}

} // namespace fw
