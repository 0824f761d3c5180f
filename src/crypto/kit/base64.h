#pragma once

// Base64 of the cipher kit (RFC 4648 alphabet, "=" padding).

#include <QByteArray>

namespace kit {

// One line: no line breaks are ever inserted.
QByteArray base64Encode(const QByteArray& data);

// Skips CR, LF and every other byte outside the alphabet, so line-broken
// text and a final line end decode as well.
QByteArray base64Decode(const QByteArray& text);

} // namespace kit
