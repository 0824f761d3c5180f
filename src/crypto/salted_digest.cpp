/*
 * Hashes salt and text as one byte string, salt first; swapping them would change every check
 * value.
 */
#include "crypto/salted_digest.h"

#include "config/build_settings.h"
#include "crypto/kit/digest.h"

namespace crypto {

QString md5SaltedHex(const QString& text)
{
    return QString::fromLatin1(kit::md5(config::setting("digest.salt") + text.toUtf8()).toHex());
}

} // namespace crypto
