#include "crypto/kit/cipher.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include "crypto/kit/openssl_context.h"

namespace kit {

namespace {

const char* aesName(qsizetype keyLength, bool cbc)
{
    switch (keyLength) {
    case 16: return cbc ? "AES-128-CBC" : "AES-128-ECB";
    case 24: return cbc ? "AES-192-CBC" : "AES-192-ECB";
    case 32: return cbc ? "AES-256-CBC" : "AES-256-ECB";
    default: return nullptr;
    }
}

const unsigned char* bytes(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}

} // namespace

BlockCipher::BlockCipher(const char* algorithm, const QByteArray& key, const QByteArray& iv)
    : key_(key)
    , iv_(iv)
{
    if (!algorithm)
        return;
    const EVP_CIPHER* c = detail::fetchCipher(algorithm);
    if (!c)
        return;
    const int ivLength = EVP_CIPHER_get_iv_length(c);
    if (ivLength > 0 && iv_.size() != ivLength)
        return;
    cipher_ = c;
}

BlockCipher::~BlockCipher()
{
    EVP_CIPHER_CTX_free(enc_);
    EVP_CIPHER_CTX_free(dec_);
}

int BlockCipher::blockSize() const
{
    return cipher_ ? EVP_CIPHER_get_block_size(cipher_) : 0;
}

bool BlockCipher::begin(bool encrypting)
{
    EVP_CIPHER_CTX*& ctx = encrypting ? enc_ : dec_;
    bool& open = encrypting ? encOpen_ : decOpen_;
    if (open)
        return true;
    if (!cipher_)
        return false;
    if (!ctx)
        ctx = EVP_CIPHER_CTX_new();
    if (!ctx)
        return false;
    // Blowfish's key length is variable: it is set before the key.
    const int keyLength = int(key_.size());
    const unsigned char* iv = iv_.isEmpty() ? nullptr : bytes(iv_);
    if (EVP_CipherInit_ex2(ctx, cipher_, nullptr, nullptr, encrypting ? 1 : 0, nullptr) != 1
        || (EVP_CIPHER_CTX_get_key_length(ctx) != keyLength && EVP_CIPHER_CTX_set_key_length(ctx, keyLength) != 1)
        || EVP_CipherInit_ex2(ctx, nullptr, bytes(key_), iv, encrypting ? 1 : 0, nullptr) != 1
        || EVP_CIPHER_CTX_set_padding(ctx, encrypting ? 1 : 0) != 1) {
        ERR_clear_error();
        return false;
    }
    open = true;
    return true;
}

QByteArray BlockCipher::update(bool encrypting, const QByteArray& data)
{
    if (!begin(encrypting))
        return {};
    EVP_CIPHER_CTX* ctx = encrypting ? enc_ : dec_;
    QByteArray out(data.size() + blockSize(), Qt::Uninitialized);
    int written = 0;
    if (EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &written, bytes(data), int(data.size()))
        != 1) {
        ERR_clear_error();
        (encrypting ? encOpen_ : decOpen_) = false;
        return {};
    }
    out.truncate(written);
    return out;
}

QByteArray BlockCipher::finish(bool encrypting)
{
    if (!begin(encrypting))
        return {};
    EVP_CIPHER_CTX* ctx = encrypting ? enc_ : dec_;
    QByteArray out(blockSize(), Qt::Uninitialized);
    int written = 0;
    // With padding off (decryption) a trailing partial block makes the final
    // call fail: those bytes are dropped, as the tolerant read wants.
    if (EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()), &written) != 1) {
        ERR_clear_error();
        written = 0;
    }
    (encrypting ? encOpen_ : decOpen_) = false;
    out.truncate(written);
    return out;
}

QByteArray BlockCipher::encrypt(const QByteArray& data)
{
    return update(true, data);
}
QByteArray BlockCipher::finishEncrypt()
{
    return finish(true);
}
QByteArray BlockCipher::decrypt(const QByteArray& data)
{
    return update(false, data);
}
QByteArray BlockCipher::finishDecrypt()
{
    return finish(false);
}

QByteArray BlockCipher::encryptAll(const QByteArray& data)
{
    QByteArray out = encrypt(data);
    out += finishEncrypt();
    return out;
}

QByteArray BlockCipher::decryptAll(const QByteArray& data)
{
    QByteArray out = decrypt(data);
    out += finishDecrypt();
    return out;
}

QByteArray BlockCipher::decryptAllInPlace(QByteArray data)
{
    if (!begin(false))
        return {};
    auto* bytes = reinterpret_cast<unsigned char*>(data.data());
    int written = 0;
    // With padding off the update writes whole blocks only, never more
    // than it read, and the final call adds nothing: a trailing partial
    // block makes it fail, and those bytes are dropped.
    if (EVP_CipherUpdate(dec_, bytes, &written, bytes, int(data.size())) != 1) {
        ERR_clear_error();
        decOpen_ = false;
        return {};
    }
    unsigned char rest[EVP_MAX_BLOCK_LENGTH];
    int last = 0;
    if (EVP_CipherFinal_ex(dec_, rest, &last) != 1)
        ERR_clear_error();
    decOpen_ = false;
    data.truncate(written);
    return data;
}

AesEcb::AesEcb(const QByteArray& key)
    : BlockCipher(aesName(key.size(), false), key, {})
{
}

AesCbc::AesCbc(const QByteArray& key, const QByteArray& iv)
    : BlockCipher(aesName(key.size(), true), key, iv)
{
}

BlowfishEcb::BlowfishEcb(const QByteArray& key)
    : BlockCipher(key.size() >= 1 && key.size() <= 56 ? "BF-ECB" : nullptr, key, {})
{
}

} // namespace kit
