#include "crypto/data_file_cipher.h"

#include "config/build_settings.h"
#include "crypto/compression.h"
#include "crypto/framed_cipher.h"
#include "crypto/guard.h"
#include "crypto/kit/base64.h"
#include "crypto/kit/cipher.h"
#include "crypto/kit/digest.h"

namespace crypto {

namespace {

constexpr int kAesFiller = 31;

} // namespace

QByteArray dataFileKey()
{
    return kit::hmacSha256(config::setting("datafile.key.text"), config::setting("datafile.message.text"));
}

QByteArray encryptPreferences(const QByteArray& text, bool base64)
{
    kit::AesEcb aes(dataFileKey());
    // Most of the text is the core block's Base64 of cipher text, in which
    // no repeat is worth looking for: Huffman coding alone packs it as well
    // as the default level, in a fraction of the time.
    QByteArray out = encipherFramed(aes, text, kAesFiller, effortFor(text.size(), kit::Effort::HuffmanOnly));
    if (base64)
        out = kit::base64Encode(out) + '\r';
    return out;
}

QByteArray decryptPreferences(const QByteArray& stored, bool isBase64)
{
    return detail::guarded("CommonModule.decryptPreferences", QByteArray(), [&] {
        QByteArray cipherText = isBase64 ? kit::base64Decode(stored) : stored;
        QByteArray text = decipherLegacyDoubleBlowfish(keyPreferences(1), keyPreferences(2), cipherText);
        if (!text.isEmpty())
            return text;
        kit::AesEcb aes(dataFileKey());
        return decipherFramed(aes, std::move(cipherText), kAesFiller);
    });
}

QByteArray keyPreferences(int32_t which)
{
    return config::hexSetting(which == 1 ? "datafile.legacy.key1" : "datafile.legacy.key2");
}

} // namespace crypto
