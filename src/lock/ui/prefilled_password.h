#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "lock/typed_characters.h"

class QObject;
class QWidget;

namespace fw {
class TextField;
class Timer;
} // namespace fw

namespace lock {

// Ends an unmask with the showing it was pressed in: while it lives, `mask`
// (which masks the text again and switches the unmask timer off) runs
// whenever `window` hides, so that every showing starts masked. Every
// window that can unmask keeps one as a member, which goes before the
// window's controls do.
class MaskWhenHidden {
public:
    MaskWhenHidden(QWidget& window, std::function<void()> mask);
    ~MaskWhenHidden();
    MaskWhenHidden(const MaskWhenHidden&) = delete;
    MaskWhenHidden& operator=(const MaskWhenHidden&) = delete;

private:
    std::unique_ptr<QObject> watch_;
};

// The unmask button of a masked password field: a press while the text
// shows masks it at once and switches the timer off; otherwise, when
// `mayReveal`, it shows the text and starts the timer (single shot) that
// masks it again.
void toggleUnmask(fw::TextField& field, fw::Timer& timer, bool mayReveal);

// What the window's help line says when the unmask button cannot show
// the field.
inline constexpr const char16_t* kEmptyToSeeWhatYouType = u"Empty the field to see what you type";

// A password field that its window's opener may fill with the current
// master password, with its unmask button's rule: the button shows the
// field only while every character in it was typed during this showing
// (lock::TypedCharacters), so the master password never shows, in whole or
// in part, after any edit. A key typed over the whole text first empties
// the field (the field's own step), so that replacing the password the
// usual way shows what was typed. The field keeps no undo history at all,
// so that no text it held comes back, whichever key, menu item or menu asks
// for an undo or a redo. Its window's hiding masks it.
class PrefilledPasswordField {
public:
    // `timer` masks the field again when it runs out; `tell` writes the
    // window's help line when the unmask button cannot show the field.
    PrefilledPasswordField(fw::TextField& field, fw::Timer& timer, std::function<void(const QString&)> tell = {});

    // The opener's text, masked; none of it counts as typed.
    void prefill(const QString& text);
    // The field's TextChange: follows the edit. A field that shows its text
    // and now holds something not typed is masked at once.
    void noteEdit();
    // Whether the unmask button may show the text now.
    bool mayReveal() const;
    // The unmask button's press; one that cannot show the text says why.
    void toggle();
    // Masks the text and switches the timer off.
    void mask();

private:
    void forgetHistory();

    fw::TextField& field_;
    fw::Timer& timer_;
    std::function<void(const QString&)> tell_;
    TypedCharacters typed_;
    MaskWhenHidden hidden_;
};

} // namespace lock
