#pragma once

// Digests of the cipher kit: HMAC-SHA-256 and MD5, returning raw bytes.
// Shape: construct (HMAC with its key), update() with the data (any number of
// times), final() for the digest. The one-shot functions do all three.
// Both digests are part of OpenSSL's default provider; should it be missing
// (a broken installation) they throw std::runtime_error rather than give a
// wrong key.

#include <QByteArray>

#include <openssl/types.h>

namespace kit {

class HmacSha256 {
public:
    explicit HmacSha256(const QByteArray& key);
    ~HmacSha256();
    HmacSha256(const HmacSha256&) = delete;
    HmacSha256& operator=(const HmacSha256&) = delete;

    void update(const QByteArray& data);
    // The 32-byte digest; the object is spent afterwards.
    QByteArray final();

private:
    EVP_MAC_CTX* ctx_ = nullptr;
};

class Md5 {
public:
    Md5();
    ~Md5();
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;

    void update(const QByteArray& data);
    // The 16-byte digest; the object is spent afterwards.
    QByteArray final();

private:
    EVP_MD_CTX* ctx_ = nullptr;
};

QByteArray hmacSha256(const QByteArray& key, const QByteArray& data);
QByteArray md5(const QByteArray& data);

} // namespace kit
