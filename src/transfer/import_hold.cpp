#include "transfer/import_hold.h"

#include <QString>

#include <deque>
#include <utility>

#include "framework/loop/dispatch.h"

namespace transfer {

namespace {

struct HoldState {
    int holds = 0;
    std::deque<std::function<void()>> waiting;
};

HoldState& hold()
{
    static HoldState s;
    return s;
}

} // namespace

ImportHold::ImportHold()
{
    ++hold().holds;
}

ImportHold::~ImportHold()
{
    HoldState& s = hold();
    if (--s.holds > 0)
        return;
    // Each handler runs through the framework's dispatch, so an exception
    // never leaves this destructor; one that starts another import holds the
    // table again, and the rest wait for that one.
    while (s.holds == 0 && !s.waiting.empty()) {
        const std::function<void()> handle = std::move(s.waiting.front());
        s.waiting.pop_front();
        fw::dispatch(QStringLiteral("transfer::ImportHold"), handle);
    }
}

bool isImportRunning()
{
    return hold().holds > 0;
}

void handleWhenNoImportRuns(std::function<void()> handle)
{
    HoldState& s = hold();
    if (s.holds > 0)
        s.waiting.push_back(std::move(handle));
    else
        handle();
}

} // namespace transfer
