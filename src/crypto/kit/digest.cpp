#include "crypto/kit/digest.h"

#include <stdexcept>

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include "crypto/kit/openssl_context.h"

namespace kit {

namespace {

const unsigned char* bytes(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}

// The digests are always available in OpenSSL's default provider; their
// absence means a broken installation, which is not a condition to carry on
// from with a wrong key.
[[noreturn]] void fail(const char* what)
{
    ERR_clear_error();
    throw std::runtime_error(what);
}

} // namespace

HmacSha256::HmacSha256(const QByteArray& key)
{
    EVP_MAC* mac = detail::fetchHmac();
    if (!mac || !(ctx_ = EVP_MAC_CTX_new(mac)))
        fail("cipher kit: HMAC not available");
    char digestName[] = "SHA256";
    const OSSL_PARAM params[] = { OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
                                  OSSL_PARAM_construct_end() };
    // A zero-length key still needs a valid pointer.
    static const unsigned char none = 0;
    if (EVP_MAC_init(ctx_, key.isEmpty() ? &none : bytes(key), size_t(key.size()), params) != 1)
        fail("cipher kit: HMAC-SHA-256 set-up failed");
}

HmacSha256::~HmacSha256()
{
    EVP_MAC_CTX_free(ctx_);
}

void HmacSha256::update(const QByteArray& data)
{
    if (EVP_MAC_update(ctx_, bytes(data), size_t(data.size())) != 1)
        fail("cipher kit: HMAC update failed");
}

QByteArray HmacSha256::final()
{
    QByteArray out(32, Qt::Uninitialized);
    size_t written = 0;
    if (EVP_MAC_final(ctx_, reinterpret_cast<unsigned char*>(out.data()), &written, 32) != 1)
        fail("cipher kit: HMAC final failed");
    out.truncate(qsizetype(written));
    return out;
}

Md5::Md5()
{
    const EVP_MD* md = detail::fetchDigest("MD5");
    if (!md || !(ctx_ = EVP_MD_CTX_new()) || EVP_DigestInit_ex2(ctx_, md, nullptr) != 1)
        fail("cipher kit: MD5 not available");
}

Md5::~Md5()
{
    EVP_MD_CTX_free(ctx_);
}

void Md5::update(const QByteArray& data)
{
    if (EVP_DigestUpdate(ctx_, data.constData(), size_t(data.size())) != 1)
        fail("cipher kit: MD5 update failed");
}

QByteArray Md5::final()
{
    QByteArray out(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int written = 0;
    if (EVP_DigestFinal_ex(ctx_, reinterpret_cast<unsigned char*>(out.data()), &written) != 1)
        fail("cipher kit: MD5 final failed");
    out.truncate(qsizetype(written));
    return out;
}

QByteArray hmacSha256(const QByteArray& key, const QByteArray& data)
{
    HmacSha256 h(key);
    h.update(data);
    return h.final();
}

QByteArray md5(const QByteArray& data)
{
    Md5 m;
    m.update(data);
    return m.final();
}

} // namespace kit
