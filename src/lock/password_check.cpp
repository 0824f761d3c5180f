#include "lock/password_check.h"

#include <QByteArray>
#include <openssl/crypto.h>

namespace lock {

bool masterPasswordMatches(const QString& typed, const QString& masterPassword)
{
    const QByteArray a = typed.toUtf8();
    const QByteArray b = masterPassword.toUtf8();
    // Compare equal-length buffers so the work does not depend on where a
    // shorter text ends; the lengths are compared separately.
    const qsizetype n = std::max(a.size(), b.size());
    QByteArray pa = a.leftJustified(n, '\0');
    QByteArray pb = b.leftJustified(n, '\0');
    const bool sameBytes = n == 0 || CRYPTO_memcmp(pa.constData(), pb.constData(), size_t(n)) == 0;
    const bool sameLength = a.size() == b.size();
    // Wipe the padded copies of the secrets.
    OPENSSL_cleanse(pa.data(), size_t(pa.size()));
    OPENSSL_cleanse(pb.data(), size_t(pb.size()));
    return sameBytes & sameLength;
}

} // namespace lock
