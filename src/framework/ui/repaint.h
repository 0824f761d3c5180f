#pragma once

class QWidget;

namespace fw {

// Repaints the widget at once, from code that does not return to the loop.
// A window straight after show() is not exposed yet and repaint() would
// paint nothing, so this first runs processEvents(ExcludeUserInputEvents)
// for up to 200 ms until the window is exposed.
void repaintNow(QWidget* widget);

} // namespace fw
