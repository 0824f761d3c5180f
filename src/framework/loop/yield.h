#pragma once

namespace fw {

// Lets timers, sockets and posted calls run in the middle of a long task:
// processEvents(ExcludeUserInputEvents), so user input waits and cannot
// re-enter the task (a Lock click in the middle of a load). At most once
// every 20 ms of the installed clock; a yield from inside a yield does
// nothing. Returns whether events were processed.
bool yieldToBackground();

// Whether the innermost loop that runs now is a background turn (a yield, or
// repaintNow's wait for its window): the code under it is in the middle of a
// task that goes on once the turn is over. A loop begun inside the turn (a
// modal window's, a question's) is a loop of its own, and none is then.
bool inBackgroundTurn();

// Marks the processEvents call it spans as a background turn.
class BackgroundTurn {
public:
    BackgroundTurn();
    ~BackgroundTurn();
    BackgroundTurn(const BackgroundTurn&) = delete;
    BackgroundTurn& operator=(const BackgroundTurn&) = delete;

private:
    int outer_;
};

} // namespace fw
