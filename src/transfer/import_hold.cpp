#include "transfer/import_hold.h"

#include <QCoreApplication>
#include <QString>

#include <deque>
#include <utility>

#include "framework/loop/dispatch.h"

namespace transfer {

namespace {

struct HoldState {
    int holds = 0;
    std::deque<std::function<void()>> waiting;
    // A turn of the event loop that handles the waiting replies is posted.
    bool drainPosted = false;
};

HoldState& hold()
{
    static HoldState s;
    return s;
}

// Handles the replies that waited, in order. One that starts another
// import holds the table again, and the rest wait for that one.
void drainWaiting()
{
    HoldState& s = hold();
    s.drainPosted = false;
    while (s.holds == 0 && !s.waiting.empty()) {
        const std::function<void()> handle = std::move(s.waiting.front());
        s.waiting.pop_front();
        fw::dispatch(QStringLiteral("transfer::ImportHold"), handle);
    }
}

} // namespace

ImportHold::ImportHold()
{
    ++hold().holds;
}

ImportHold::~ImportHold()
{
    HoldState& s = hold();
    if (--s.holds > 0 || s.waiting.empty() || s.drainPosted)
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        drainWaiting();
        return;
    }
    s.drainPosted = true;
    QMetaObject::invokeMethod(app, drainWaiting, Qt::QueuedConnection);
}

bool isImportRunning()
{
    return hold().holds > 0;
}

void handleWhenNoImportRuns(std::function<void()> handle)
{
    HoldState& s = hold();
    // Behind the replies that waited, whose turn may still be to come.
    if (s.holds > 0 || !s.waiting.empty())
        s.waiting.push_back(std::move(handle));
    else
        handle();
}

} // namespace transfer
