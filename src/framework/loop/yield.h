#pragma once

class QWidget;

namespace fw {

// Lets timers, sockets and posted calls run in the middle of a long task:
// processEvents(ExcludeUserInputEvents), so user input waits and cannot
// re-enter the task (a Lock click in the middle of a load). At most once
// every 20 ms of the installed clock; a yield from inside a yield does
// nothing. Returns whether events were processed.
bool yieldToBackground();

// Repaints the widget at once, from code that does not return to the loop.
// A window straight after show() is not exposed yet and repaint() would
// paint nothing, so this first runs processEvents(ExcludeUserInputEvents)
// for up to 200 ms until the window is exposed.
void repaintNow(QWidget* widget);

} // namespace fw
