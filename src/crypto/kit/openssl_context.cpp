#include "crypto/kit/openssl_context.h"

#include <QtGlobal>

#include <map>
#include <mutex>
#include <string>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

namespace kit::detail {

namespace {

std::mutex& fetchMutex()
{
    static std::mutex m;
    return m;
}

} // namespace

OSSL_LIB_CTX* libraryContext()
{
    static OSSL_LIB_CTX* ctx = [] {
        OSSL_LIB_CTX* c = OSSL_LIB_CTX_new();
        if (!c)
            return c;
        // Loading any provider switches off the automatic "default" one, so
        // both are loaded explicitly. A missing legacy module only costs
        // Blowfish: its ciphers then report themselves invalid.
        if (!OSSL_PROVIDER_load(c, "default"))
            qWarning("cipher kit: OpenSSL default provider not available");
        if (!OSSL_PROVIDER_load(c, "legacy"))
            qWarning("cipher kit: OpenSSL legacy provider not available; Blowfish is disabled");
        ERR_clear_error();
        return c;
    }();
    return ctx;
}

// Fetches an algorithm by name once and keeps it (null included, so a
// missing one is not asked for again).
template <class T, class Fetch>
T* fetchOnce(std::map<std::string, T*>& cache, const char* name, Fetch fetch)
{
    OSSL_LIB_CTX* ctx = libraryContext();
    std::lock_guard<std::mutex> lock(fetchMutex());
    auto it = cache.find(name);
    if (it != cache.end())
        return it->second;
    T* found = fetch(ctx, name, nullptr);
    ERR_clear_error();
    cache.emplace(name, found);
    return found;
}

const EVP_CIPHER* fetchCipher(const char* name)
{
    static std::map<std::string, EVP_CIPHER*> cache;
    return fetchOnce(cache, name, EVP_CIPHER_fetch);
}

const EVP_MD* fetchDigest(const char* name)
{
    static std::map<std::string, EVP_MD*> cache;
    return fetchOnce(cache, name, EVP_MD_fetch);
}

EVP_MAC* fetchHmac()
{
    static EVP_MAC* mac = [] {
        EVP_MAC* m = EVP_MAC_fetch(libraryContext(), "HMAC", nullptr);
        ERR_clear_error();
        return m;
    }();
    return mac;
}

} // namespace kit::detail
