#pragma once

// A short check value that marks a text as the program's own (news files,
// the central-server computer signature).

#include <QString>

namespace crypto {

// Lowercase hexadecimal MD5 of the salt (a build setting) followed by the
// text's UTF-8 bytes: 32 characters.
QString md5SaltedHex(const QString& text);

} // namespace crypto
