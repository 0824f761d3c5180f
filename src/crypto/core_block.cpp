#include "crypto/core_block.h"

#include "config/build_settings.h"
#include "crypto/compression.h"
#include "crypto/framed_cipher.h"
#include "crypto/kit/base64.h"
#include "crypto/kit/cipher.h"
#include "crypto/kit/digest.h"
#include "crypto/kit/zcompression.h"

namespace crypto {

namespace {
constexpr int kFiller = 31;
}

QByteArray hashMasterPassword(const QString& password)
{
    return kit::hmacSha256(config::setting("coreblock.key.text"), password.toUtf8());
}

QString encryptCoreBlock(const QByteArray& text, const QString& password)
{
    kit::AesEcb aes(hashMasterPassword(password));
    // zlib's fastest level for a large block: a save of 10,000 services
    // takes half the time of the default level for a block a fifth larger.
    return QString::fromLatin1(
        kit::base64Encode(encipherFramed(aes, text, kFiller, effortFor(text.size(), kit::Effort::Fastest))));
}

qsizetype coreBlockLengthBound(qsizetype textBytes)
{
    // The frame's length field and stream, the filler, the cipher's padding
    // of one to sixteen bytes, then four Base64 characters for three bytes.
    const qsizetype plain = 3 + kit::compressedSizeBound(textBytes) + kFiller;
    const qsizetype cipher = (plain / 16 + 1) * 16;
    return (cipher + 2) / 3 * 4;
}

QByteArray decryptCoreBlock(const QString& block, const QByteArray& key)
{
    if (key.size() != 32)
        return {};
    kit::AesEcb aes(key);
    return decipherFramed(aes, kit::base64Decode(QStringView(block)), kFiller);
}

bool checkMasterPassword(const QString& block, const QString& password)
{
    const QByteArray text = decryptCoreBlock(block, hashMasterPassword(password));
    return !text.isEmpty() && (text[0] == 'x' || text[0] == 'X');
}

} // namespace crypto
