#pragma once

#include <QString>

#include <memory>

namespace fw {

// The desktop clipboard (the CLIPBOARD selection on X11), text only.
//
// Reading a text that another program owns is a synchronous request that can
// stall for seconds when that owner does not answer, so read only when the
// text is needed. Clearing is setText(""), which keeps the program the owner
// (so a later "is it still ours?" check works) instead of giving it up.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Puts text on the clipboard. A sensitive text also carries the MIME
    // entry "x-kde-passwordManagerHint" = "secret", which clipboard
    // histories honour by not recording it. Used for every secret.
    virtual void setText(const QString& text, bool sensitive = false) = 0;
    virtual QString text() const = 0;
    virtual bool hasText() const = 0;
};

// The MIME entry that asks clipboard managers to skip a secret.
inline constexpr const char* kPasswordManagerHintMime = "x-kde-passwordManagerHint";
inline constexpr const char* kPasswordManagerHintSecret = "secret";

// Over QClipboard (mode Clipboard).
std::shared_ptr<Clipboard> makeProductionClipboard();

} // namespace fw
