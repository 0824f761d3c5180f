#pragma once

// Texts that hardly compress, as keys, certificates and random passwords
// are: notes made of them leave the data text larger than the core text it
// holds. Made from a seed, so a case is the same on every run.

#include <QString>

#include <cstdint>

namespace testenv {

enum class Alphabet {
    // The 94 printable ASCII characters other than the blank.
    Printable,
    // The 64 characters of Base64.
    Base64,
};

inline QString incompressibleText(qsizetype length, Alphabet alphabet, uint32_t seed)
{
    static const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QString out(length, Qt::Uninitialized);
    QChar* c = out.data();
    uint64_t x = 0x9E3779B97F4A7C15ull ^ seed;
    for (qsizetype i = 0; i < length; ++i) {
        // xorshift64*
        x ^= x >> 12;
        x ^= x << 25;
        x ^= x >> 27;
        const uint32_t r = uint32_t((x * 0x2545F4914F6CDD1Dull) >> 32);
        c[i] = alphabet == Alphabet::Printable ? QChar(char16_t(0x21 + r % 94)) : QChar(char16_t(kBase64[r % 64]));
    }
    return out;
}

} // namespace testenv
