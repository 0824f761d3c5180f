#pragma once

namespace fw {

// Lets timers, sockets and posted calls run in the middle of a long task:
// processEvents(ExcludeUserInputEvents), so user input waits and cannot
// re-enter the task (a Lock click in the middle of a load). At most once
// every 20 ms of the installed clock; a yield from inside a yield does
// nothing. Returns whether events were processed.
bool yieldToBackground();

} // namespace fw
