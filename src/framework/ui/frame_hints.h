#pragma once

class QWidget;

namespace fw {

// What a window asks of the window manager's frame.
struct FrameHints {
    bool frame = true;    // false: no frame at all
    bool titleBar = true; // false with a frame: a border only
    bool systemMenu = false;
    bool resizable = false;
    bool minimise = false;
    bool maximise = false;
    bool close = false;
};

// Writes the hints as the window's Motif window-manager hints on X11
// (elsewhere it does nothing). Qt's own hints ask for every function, and so
// for the minimise and maximise buttons, when a window asks for none of
// minimise, maximise and close, and give a window without a title bar no
// border; these say exactly what the window has. Call it once the native
// window exists and again after a change of flags, which rewrites Qt's.
void applyFrameHints(QWidget* window, const FrameHints& hints);

} // namespace fw
