#pragma once

// The construction shared by the program's enciphered texts: frame the text
// (compression.h), append a fixed filler of CR bytes, encipher; and back:
// decipher, drop the filler's length from the end, unframe. Whatever padding
// the cipher leaves behind ends up after the zlib stream, where unframing
// ignores it.

#include <QByteArray>

#include "crypto/kit/zcompression.h"
#include "framework/exceptions.h"

namespace kit {
class BlockCipher;
}

namespace crypto {

// Raised when a text cannot be framed (compressor failure, or 2^24 bytes or
// more): nothing is enciphered, so no caller can store an encipherment of
// nothing in place of the data.
class CipherFailure : public fw::RuntimeException {
public:
    explicit CipherFailure(const std::string& what = "CipherFailure")
        : fw::RuntimeException(what)
    {
    }
    const char* typeName() const override { return "CipherFailure"; }
};

// `count` CR bytes.
QByteArray crFiller(int count);

// The bytes without their last `count` (empty when there are not more).
QByteArray dropLast(QByteArray bytes, int count);

// cipher(frame(text) + filler CR); throws CipherFailure when the text
// cannot be framed or the cipher is unusable.
QByteArray encipherFramed(kit::BlockCipher& cipher, const QByteArray& text, int filler,
                          kit::Effort effort = kit::Effort::Default);

// unframe(dropLast(decipher(cipherText), filler)); empty when it does not
// decipher. Deciphers in the cipher text's own buffer when it is not shared
// (moved in).
QByteArray decipherFramed(kit::BlockCipher& cipher, QByteArray cipherText, int filler);

// The older double-Blowfish scheme of the data file and the job list:
// Blowfish-ECB under key 2, then decipherFramed under key 1 with the legacy
// filler of 7. Empty when a key is empty (the build leaves them unset) or
// the text does not decipher.
QByteArray decipherLegacyDoubleBlowfish(const QByteArray& key1, const QByteArray& key2, const QByteArray& cipherText);

} // namespace crypto
