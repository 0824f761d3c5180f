/*
 * Frames a compressed text with its original length and uses that length again when restoring it.
 */
#include "crypto/compression.h"

#include "crypto/kit/zcompression.h"

namespace crypto {

QByteArray compressString(const QByteArray& text, kit::Effort effort)
{
    const qsizetype n = text.size();
    if (n > kMaxFramedLength)
        return {};
    kit::ZCompression z;
    const QByteArray body = z.compressBytes(text, effort);
    if (z.errorValue() != 0)
        return {};
    QByteArray framed;
    framed.reserve(3 + body.size());
    // Low byte first: 70000 (0x011170) is stored as 0x70, 0x11, 0x01.
    framed += char(n & 0xff);
    framed += char((n >> 8) & 0xff);
    framed += char((n >> 16) & 0xff);
    framed += body;
    return framed;
}

kit::Effort effortFor(qsizetype size, kit::Effort large)
{
    return size < 64 * 1024 ? kit::Effort::Default : large;
}

QByteArray decompressString(const QByteArray& framed)
{
    if (framed.size() < 3)
        return {};
    // The quint8 step keeps bytes of 0x80 and above from turning negative where char is signed.
    // The bytes 0x70, 0x11, 0x01 give 65536 + 4352 + 112 = 70000.
    const auto byte = [&](int i) { return qint64(quint8(framed[i])); };
    const qint64 stated = byte(2) * 65536 + byte(1) * 256 + byte(0);
    kit::ZCompression z;
    QByteArray text = z.decompressBytes(QByteArrayView(framed).sliced(3), stated);
    if (z.errorValue() != 0)
        return {};
    return text;
}

} // namespace crypto
