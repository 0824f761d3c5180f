#include "crypto/framed_cipher.h"

#include "crypto/compression.h"
#include "crypto/kit/cipher.h"

namespace crypto {

QByteArray crFiller(int count)
{
    return QByteArray(count, '\r');
}

QByteArray dropLast(QByteArray bytes, int count)
{
    if (bytes.size() <= count)
        return {};
    bytes.chop(count);
    return bytes;
}

QByteArray encipherFramed(kit::BlockCipher& cipher, const QByteArray& text, int filler, kit::Effort effort)
{
    QByteArray plain = compressString(text, effort);
    if (plain.isEmpty())
        throw CipherFailure("the text could not be compressed");
    plain += crFiller(filler);
    QByteArray out = cipher.encryptAll(plain);
    if (out.isEmpty())
        throw CipherFailure("the cipher could not be used");
    return out;
}

QByteArray decipherFramed(kit::BlockCipher& cipher, QByteArray cipherText, int filler)
{
    return decompressString(dropLast(cipher.decryptAllInPlace(std::move(cipherText)), filler));
}

QByteArray decipherLegacyDoubleBlowfish(const QByteArray& key1, const QByteArray& key2, const QByteArray& cipherText)
{
    constexpr int kLegacyFiller = 7;
    if (key1.isEmpty() || key2.isEmpty())
        return {};
    kit::BlowfishEcb second(key2);
    kit::BlowfishEcb first(key1);
    return decipherFramed(first, second.decryptAll(cipherText), kLegacyFiller);
}

} // namespace crypto
