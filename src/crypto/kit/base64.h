#pragma once

// Base64 of the cipher kit (RFC 4648 alphabet, "=" padding).

#include <QByteArray>
#include <QStringView>

namespace kit {

// One line: no line breaks are ever inserted.
QByteArray base64Encode(const QByteArray& data);

// Skips CR, LF and every other byte outside the alphabet, so line-broken
// text and a final line end decode as well.
QByteArray base64Decode(const QByteArray& text);
// The same over a text's characters, as over its Latin-1 bytes: a character
// beyond Latin-1 is outside the alphabet.
QByteArray base64Decode(QStringView text);

} // namespace kit
