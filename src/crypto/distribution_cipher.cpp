#include "crypto/distribution_cipher.h"

#include "config/build_settings.h"
#include "crypto/framed_cipher.h"
#include "crypto/guard.h"
#include "crypto/kit/base64.h"
#include "crypto/kit/cipher.h"
#include "crypto/kit/digest.h"

namespace crypto {

namespace {
constexpr int kFiller = 15;
}

QByteArray distributionKey(const QString& password)
{
    return kit::md5(password.toUtf8() + config::setting("distribution.suffix"));
}

QByteArray encryptForDistribution(const QByteArray& data, const QString& password)
{
    return detail::guarded("CommonModule.encryptForDistribution", QByteArray(), [&] {
        kit::AesEcb aes(distributionKey(password));
        const QByteArray cipherText = aes.encryptAll(data + crFiller(kFiller));
        if (cipherText.isEmpty())
            throw CipherFailure("the distribution cipher could not be used");
        return kit::base64Encode(cipherText) + '\r';
    });
}

QByteArray decryptForDistribution(const QByteArray& layer, const QString& password)
{
    return detail::guarded("CommonModule.decryptForDistribution", QByteArray(), [&] {
        kit::AesEcb aes(distributionKey(password));
        return dropLast(aes.decryptAll(kit::base64Decode(layer)), kFiller);
    });
}

} // namespace crypto
