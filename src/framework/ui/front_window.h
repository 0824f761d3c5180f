#pragma once

class QWidget;

namespace fw {

// Brings the program's own window (the top-level window of widget) to the
// front and asks for the focus. Only our own windows: no other process is
// looked up or touched. Window managers may still refuse to move the focus.
void bringOwnWindowToFront(QWidget* widget);

} // namespace fw
