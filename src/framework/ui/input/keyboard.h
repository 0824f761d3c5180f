#pragma once

#include <memory>

namespace fw {

// The modifier keys held right now, asked at the moment of the call (not the
// state of the last event). The framework's Command and Control both map to
// Ctrl here.
class KeyboardState {
public:
    virtual ~KeyboardState() = default;
    virtual bool shift() const = 0;
    virtual bool control() const = 0;
};

// Over QGuiApplication::queryKeyboardModifiers(), which asks the X server on
// xcb. On the offscreen platform it only knows the last event's state.
std::shared_ptr<KeyboardState> makeProductionKeyboardState();

} // namespace fw
