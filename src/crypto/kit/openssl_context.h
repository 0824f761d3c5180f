#pragma once

// Internal to the kit: the OpenSSL library context the kit fetches its
// algorithms from. It is the kit's own context, so loading the legacy
// provider (Blowfish lives there in OpenSSL 3) leaves the process-wide
// default context, which the TLS code uses, untouched.

#include <openssl/types.h>

namespace kit::detail {

// The kit's library context with the "default" and "legacy" providers
// loaded, made once on first use.
OSSL_LIB_CTX* libraryContext();

// A cipher of the kit's context by OpenSSL name ("AES-256-ECB", "BF-ECB"),
// fetched once and kept; null when the algorithm is not available.
const EVP_CIPHER* fetchCipher(const char* name);

// A digest of the kit's context by OpenSSL name ("SHA256", "MD5"), fetched
// once and kept; null when not available.
const EVP_MD* fetchDigest(const char* name);

// The HMAC implementation of the kit's context, fetched once; null when not
// available.
EVP_MAC* fetchHmac();

} // namespace kit::detail
