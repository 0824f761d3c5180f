#include "crypto/kit/base64.h"

#include <openssl/evp.h>

namespace kit {

namespace {

bool inAlphabet(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace

QByteArray base64Encode(const QByteArray& data)
{
    return data.toBase64(QByteArray::Base64Encoding);
}

QByteArray base64Decode(const QByteArray& text)
{
    // Keep only the alphabet (line breaks, "=" and any other byte go), then
    // restore the padding to whole groups of four for OpenSSL's decoder.
    QByteArray clean(text.size() + 3, Qt::Uninitialized);
    char* out = clean.data();
    for (char c : text) {
        if (inAlphabet(static_cast<unsigned char>(c)))
            *out++ = c;
    }
    qsizetype length = out - clean.constData();
    const qsizetype rest = length % 4;
    if (rest == 1) {
        --length; // a lone six-bit group carries no byte
    } else if (rest > 1) {
        for (qsizetype i = rest; i < 4; ++i)
            clean[length++] = '=';
    }
    if (length == 0)
        return {};
    const int padding = rest == 2 ? 2 : rest == 3 ? 1 : 0;

    QByteArray bytes(length / 4 * 3, Qt::Uninitialized);
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                  reinterpret_cast<const unsigned char*>(clean.constData()), int(length));
    if (n < 0)
        return {};
    bytes.truncate(n - padding);
    return bytes;
}

} // namespace kit
