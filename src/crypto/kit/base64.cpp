#include "crypto/kit/base64.h"

#include <array>
#include <cstdint>

namespace kit {

namespace {

constexpr uint8_t kSkip = 0xff;

// The value of each byte in the alphabet; kSkip for every other byte.
constexpr std::array<uint8_t, 256> kValues = [] {
    std::array<uint8_t, 256> v {};
    v.fill(kSkip);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (uint8_t i = 0; i < 64; ++i)
        v[uint8_t(alphabet[i])] = i;
    return v;
}();

uint8_t valueOf(char c)
{
    return kValues[uint8_t(c)];
}

uint8_t valueOf(char16_t c)
{
    return c < 0x100 ? kValues[c] : kSkip;
}

// Decodes the alphabet's characters of the text in one pass, skipping all
// others; whole groups of four in a row are taken at once. A last group of
// two or three characters gives one or two bytes, a lone one none.
template <class Unit>
QByteArray decode(const Unit* in, qsizetype n)
{
    QByteArray bytes(n / 4 * 3 + 3, Qt::Uninitialized);
    auto* out = reinterpret_cast<uint8_t*>(bytes.data());
    uint32_t bits = 0;
    int held = 0;
    qsizetype i = 0;
    while (i < n) {
        if (held == 0) {
            for (; i + 4 <= n; i += 4) {
                const uint32_t a = valueOf(in[i]);
                const uint32_t b = valueOf(in[i + 1]);
                const uint32_t c = valueOf(in[i + 2]);
                const uint32_t d = valueOf(in[i + 3]);
                if ((a | b | c | d) & 0xc0)
                    break;
                const uint32_t group = a << 18 | b << 12 | c << 6 | d;
                out[0] = uint8_t(group >> 16);
                out[1] = uint8_t(group >> 8);
                out[2] = uint8_t(group);
                out += 3;
            }
            if (i >= n)
                break;
        }
        const uint8_t v = valueOf(in[i++]);
        if (v == kSkip)
            continue;
        bits = bits << 6 | v;
        if (++held == 4) {
            out[0] = uint8_t(bits >> 16);
            out[1] = uint8_t(bits >> 8);
            out[2] = uint8_t(bits);
            out += 3;
            bits = 0;
            held = 0;
        }
    }
    if (held == 2) {
        *out++ = uint8_t(bits >> 4);
    } else if (held == 3) {
        out[0] = uint8_t(bits >> 10);
        out[1] = uint8_t(bits >> 2);
        out += 2;
    }
    const qsizetype size = qsizetype(out - reinterpret_cast<uint8_t*>(bytes.data()));
    if (size == 0)
        return {};
    bytes.truncate(size);
    return bytes;
}

} // namespace

QByteArray base64Encode(const QByteArray& data)
{
    return data.toBase64(QByteArray::Base64Encoding);
}

QByteArray base64Decode(const QByteArray& text)
{
    return decode(text.constData(), text.size());
}

QByteArray base64Decode(QStringView text)
{
    return decode(text.utf16(), text.size());
}

} // namespace kit
