// Key strokes through XTest on the X connection Qt itself uses.
//
// Posting on Qt's own connection keeps one order for everything we send: the
// clipboard-ownership request Qt made for the text chunk goes out before the
// Ctrl+V that makes the target ask for it. XTest events reach clients as real
// (non-synthetic) key events, which applications do not filter out.
#include "framework/ui/input/keystrokes.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <array>
#include <vector>

// X11 headers last: they define macros (None, Bool, KeyPress, ...) that clash
// with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace fw {
namespace {

constexpr int kKeymapBytes = 32;

bool isDown(const std::array<char, kKeymapBytes>& keymap, KeyCode code)
{
    return (static_cast<unsigned char>(keymap[code / 8]) >> (code % 8)) & 1;
}

class X11KeyStrokeSink final : public KeyStrokeSink {
public:
    X11KeyStrokeSink(Display* display, KeyCode tab, KeyCode ret, KeyCode v, KeyCode control,
                     std::vector<KeyCode> modifiers)
        : display_(display)
        , tab_(tab)
        , return_(ret)
        , v_(v)
        , control_(control)
        , modifiers_(std::move(modifiers))
    {
    }

    bool post(KeyStroke stroke) override
    {
        // Anything Qt has queued (the clipboard-ownership request of the text
        // to paste) goes to the server ahead of the keys.
        XFlush(display_);

        // Shift, Ctrl or Alt that the user is still holding would turn Tab
        // into Shift+Tab or Return into Ctrl+Return: lift them around the
        // stroke and put them back afterwards.
        std::array<char, kKeymapBytes> keymap {};
        XQueryKeymap(display_, keymap.data());
        std::vector<KeyCode> held;
        for (KeyCode code : modifiers_) {
            if (isDown(keymap, code))
                held.push_back(code);
        }
        for (KeyCode code : held)
            key(code, false);

        switch (stroke) {
        case KeyStroke::Tab: tap(tab_); break;
        case KeyStroke::Return: tap(return_); break;
        case KeyStroke::PasteShortcut:
            key(control_, true);
            tap(v_);
            key(control_, false);
            break;
        }

        for (KeyCode code : held)
            key(code, true);
        XFlush(display_);
        return ok_;
    }

private:
    void key(KeyCode code, bool down)
    {
        if (!XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime))
            ok_ = false;
    }
    void tap(KeyCode code)
    {
        key(code, true);
        key(code, false);
    }

    Display* display_;
    KeyCode tab_, return_, v_, control_;
    std::vector<KeyCode> modifiers_;
    bool ok_ = true;
};

class X11KeyStrokeSinkFactory final : public KeyStrokeSinkFactory {
public:
    std::unique_ptr<KeyStrokeSink> make(QString* whyNot) override
    {
        auto fail = [whyNot](const char* reason) -> std::unique_ptr<KeyStrokeSink> {
            if (whyNot)
                *whyNot = QString::fromUtf8(reason);
            return nullptr;
        };

        Display* display = qtDisplay();
        if (!display)
            return fail("Key strokes can only be sent in an X11 session.");

        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display, &event, &error, &major, &minor))
            return fail("The X server does not offer the XTEST extension needed to send key strokes.");

        const KeyCode v = XKeysymToKeycode(display, XK_v);
        if (v == 0)
            return fail("The keyboard layout has no key for \"v\", so Ctrl+V cannot be sent.");
        const KeyCode tab = XKeysymToKeycode(display, XK_Tab);
        const KeyCode ret = XKeysymToKeycode(display, XK_Return);
        KeyCode control = XKeysymToKeycode(display, XK_Control_L);
        if (control == 0)
            control = XKeysymToKeycode(display, XK_Control_R);
        if (tab == 0 || ret == 0 || control == 0)
            return fail("The keyboard layout lacks the Tab, Return or Ctrl key.");

        return std::make_unique<X11KeyStrokeSink>(display, tab, ret, v, control, modifierKeys(display));
    }

private:
    static Display* qtDisplay()
    {
#if QT_CONFIG(xcb)
        if (!qGuiApp)
            return nullptr;
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            return x11->display();
#endif
        return nullptr;
    }

    // Every key bound to the Shift, Control or Mod1 (Alt) modifier.
    static std::vector<KeyCode> modifierKeys(Display* display)
    {
        std::vector<KeyCode> keys;
        XModifierKeymap* map = XGetModifierMapping(display);
        if (!map)
            return keys;
        for (int index : { ShiftMapIndex, ControlMapIndex, Mod1MapIndex }) {
            for (int i = 0; i < map->max_keypermod; ++i) {
                const KeyCode code = map->modifiermap[index * map->max_keypermod + i];
                if (code != 0)
                    keys.push_back(code);
            }
        }
        XFreeModifiermap(map);
        return keys;
    }
};

} // namespace

std::shared_ptr<KeyStrokeSinkFactory> makeProductionKeyStrokeSinkFactory()
{
    return std::make_shared<X11KeyStrokeSinkFactory>();
}

} // namespace fw
