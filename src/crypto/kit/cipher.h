#pragma once

// Block ciphers of the cipher kit, over OpenSSL 3 EVP.
//
// Shape: a cipher object is made with its key; encrypt() (or decrypt()) takes
// the whole data and finishEncrypt() (or finishDecrypt()) gives the rest; the
// two outputs joined are the result. encryptAll()/decryptAll() do both.
//
// Padding: encryption pads with PKCS#7. Decryption is tolerant: it runs with
// padding off, so whatever padding the writer used (PKCS#7, zero bytes, or
// none) stays in the output, and a trailing partial block is ignored. Callers
// append a fixed filler before enciphering and drop that many bytes after
// deciphering, which leaves their payload followed by at most a block of
// stray bytes; the compression framing ignores those.
//
// The kit never throws: an unusable key (wrong length, or Blowfish without
// OpenSSL's legacy provider) makes isValid() false and every output empty.

#include <QByteArray>

#include <openssl/types.h>

namespace kit {

class BlockCipher {
public:
    virtual ~BlockCipher();
    BlockCipher(const BlockCipher&) = delete;
    BlockCipher& operator=(const BlockCipher&) = delete;

    bool isValid() const { return cipher_ != nullptr; }
    int blockSize() const;

    QByteArray encrypt(const QByteArray& data);
    QByteArray finishEncrypt();
    QByteArray decrypt(const QByteArray& data);
    QByteArray finishDecrypt();

    QByteArray encryptAll(const QByteArray& data);
    QByteArray decryptAll(const QByteArray& data);
    // decryptAll() in the bytes' own buffer (copied first only while it is
    // shared), which spares a buffer as large as a whole data file.
    QByteArray decryptAllInPlace(QByteArray data);

protected:
    // algorithm null (or not available) makes an invalid cipher.
    BlockCipher(const char* algorithm, const QByteArray& key, const QByteArray& iv);

private:
    bool begin(bool encrypting);
    QByteArray update(bool encrypting, const QByteArray& data);
    QByteArray finish(bool encrypting);

    const EVP_CIPHER* cipher_ = nullptr;
    QByteArray key_;
    QByteArray iv_;
    EVP_CIPHER_CTX* enc_ = nullptr;
    EVP_CIPHER_CTX* dec_ = nullptr;
    bool encOpen_ = false;
    bool decOpen_ = false;
};

// AES in ECB mode; the key length (16, 24 or 32 bytes) picks AES-128/192/256.
class AesEcb : public BlockCipher {
public:
    explicit AesEcb(const QByteArray& key);
};

// AES in CBC mode; the IV defaults to 16 zero bytes. Each encryption or
// decryption run (up to its finish call) starts again from the IV.
class AesCbc : public BlockCipher {
public:
    static QByteArray zeroIv() { return QByteArray(16, '\0'); }
    explicit AesCbc(const QByteArray& key, const QByteArray& iv = zeroIv());
};

// Blowfish in ECB mode, with a key of 1 to 56 bytes (through OpenSSL's
// legacy provider).
class BlowfishEcb : public BlockCipher {
public:
    explicit BlowfishEcb(const QByteArray& key);
};

} // namespace kit
