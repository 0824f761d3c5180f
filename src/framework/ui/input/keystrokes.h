#pragma once

#include <QString>

#include <memory>

namespace fw {

// Key strokes the timed paste posts into whatever window has the focus,
// named by meaning: the paste shortcut is Ctrl+V.
enum class KeyStroke { Tab, Return, PasteShortcut };

// Posts strokes. A sink is made for one tick and thrown away.
class KeyStrokeSink {
public:
    virtual ~KeyStrokeSink() = default;
    // Posts one stroke; false when it could not be sent.
    virtual bool post(KeyStroke stroke) = 0;
};

// Making a sink can fail: no X display (Qt is not on xcb, e.g. a native
// Wayland session or offscreen), no XTEST extension, or a keymap without a
// key for "v". The reason goes to *whyNot when it is given.
class KeyStrokeSinkFactory {
public:
    virtual ~KeyStrokeSinkFactory() = default;
    virtual std::unique_ptr<KeyStrokeSink> make(QString* whyNot = nullptr) = 0;
};

// XTest on Qt's own X connection. Strokes reach X11 clients only (under
// XWayland, not native Wayland windows).
std::shared_ptr<KeyStrokeSinkFactory> makeProductionKeyStrokeSinkFactory();

} // namespace fw
