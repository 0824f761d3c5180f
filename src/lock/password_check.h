#pragma once

#include <QString>

namespace lock {

// True when the typed text is exactly the master password: the same UTF-8
// bytes, letter case included, compared in constant time over the length of
// the longer text so that the time taken tells nothing about where the texts
// differ. Every way the unlock compares a typed password goes through here.
bool masterPasswordMatches(const QString& typed, const QString& masterPassword);

} // namespace lock
