#pragma once

// The floor of an open: the least any reader of the data file must do, in
// raw OpenSSL and zlib calls with no Qt. Read the file, undo its Base64,
// decipher and inflate the outer layer, find the core block's line in it,
// undo the block's Base64, decipher and inflate it, and cut it into its
// pairs as views of the same bytes. bench/store_floor runs it as a whole
// process, bench/bench_store in process, each beside the program's open.

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "config/build_settings_table.h"

namespace rawfloor {

struct Buffer {
    std::unique_ptr<unsigned char[]> bytes;
    size_t size = 0;
};

struct Pair {
    std::string_view key;
    std::string_view value;
};

inline std::string_view setting(std::string_view name)
{
    for (const config::SettingEntry* e = config::kBuildSettingsTable; e->name; ++e)
        if (name == e->name)
            return e->value;
    return {};
}

inline bool hmacSha256(std::string_view key, std::string_view message, unsigned char out[32])
{
    unsigned int size = 0;
    return HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
                message.size(), out, &size)
           && size == 32;
}

// One line of Base64 (its line end and padding allowed) to bytes.
inline bool base64(const unsigned char* in, size_t n, Buffer& out)
{
    while (n > 0 && (in[n - 1] == '\r' || in[n - 1] == '\n'))
        --n;
    if (n == 0 || n % 4 != 0)
        return false;
    const size_t padding = (in[n - 1] == '=') + (in[n - 2] == '=');
    out.bytes.reset(new unsigned char[n / 4 * 3]);
    const int got = EVP_DecodeBlock(out.bytes.get(), in, int(n));
    if (got < 0)
        return false;
    out.size = size_t(got) - padding;
    return true;
}

// AES-256-ECB without padding, in place; then the 31 bytes of filler off,
// the 3-byte length and one zlib stream inflated into `plain`.
inline bool openLayer(const unsigned char key[32], Buffer& cipher, Buffer& plain)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0;
    int last = 0;
    const bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, key, nullptr) == 1
                    && EVP_CIPHER_CTX_set_padding(ctx, 0) == 1
                    && EVP_DecryptUpdate(ctx, cipher.bytes.get(), &n, cipher.bytes.get(), int(cipher.size / 16 * 16))
                           == 1
                    && EVP_DecryptFinal_ex(ctx, cipher.bytes.get() + n, &last) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok || size_t(n) < 31 + 3)
        return false;
    const unsigned char* framed = cipher.bytes.get();
    const size_t length = size_t(framed[0]) | size_t(framed[1]) << 8 | size_t(framed[2]) << 16;
    plain.bytes.reset(new unsigned char[length + 1]);
    z_stream zs {};
    if (inflateInit(&zs) != Z_OK)
        return false;
    zs.next_in = const_cast<unsigned char*>(framed + 3);
    zs.avail_in = uInt(size_t(n) - 31 - 3);
    zs.next_out = plain.bytes.get();
    zs.avail_out = uInt(length + 1);
    const int rc = inflate(&zs, Z_FINISH);
    plain.size = zs.total_out;
    inflateEnd(&zs);
    return rc == Z_STREAM_END && plain.size <= length;
}

inline bool readFile(const char* path, Buffer& out)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && st.st_size > 0;
    if (ok) {
        out.bytes.reset(new unsigned char[size_t(st.st_size)]);
        out.size = 0;
        while (ok && out.size < size_t(st.st_size)) {
            const ssize_t got = ::read(fd, out.bytes.get() + out.size, size_t(st.st_size) - out.size);
            ok = got > 0;
            out.size += ok ? size_t(got) : 0;
        }
    }
    ::close(fd);
    return ok;
}

// The core block's pairs: what an open must at least hold in memory. The
// views point into `core`, which holds the block's plain text.
struct Opened {
    Buffer core;
    std::vector<Pair> pairs;
};

// The file's bytes (`stored`) opened with the master password; false when
// they do not open.
inline bool open(Buffer& stored, std::string_view password, Opened& out)
{
    unsigned char fileKey[32];
    unsigned char blockKey[32];
    if (!hmacSha256(setting("datafile.key.text"), setting("datafile.message.text"), fileKey)
        || !hmacSha256(setting("coreblock.key.text"), password, blockKey))
        return false;
    Buffer cipher;
    Buffer outer;
    if (!base64(stored.bytes.get(), stored.size, cipher) || !openLayer(fileKey, cipher, outer))
        return false;

    const std::string_view text(reinterpret_cast<const char*>(outer.bytes.get()), outer.size);
    constexpr std::string_view marker = "\rxCoreVaultx ";
    const size_t at = text.find(marker);
    if (at == std::string_view::npos)
        return false;
    const size_t from = at + marker.size();
    const size_t end = text.find('\r', from);
    if (end == std::string_view::npos)
        return false;
    Buffer block;
    if (!base64(outer.bytes.get() + from, end - from, block) || !openLayer(blockKey, block, out.core))
        return false;

    const char* p = reinterpret_cast<const char*>(out.core.bytes.get());
    const char* const stop = p + out.core.size;
    out.pairs.clear();
    out.pairs.reserve(out.core.size / 24);
    while (p < stop) {
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', size_t(stop - p)));
        if (!cr)
            cr = stop;
        const char* blank = static_cast<const char*>(std::memchr(p, ' ', size_t(cr - p)));
        if (blank && blank > p)
            out.pairs.push_back({ std::string_view(p, size_t(blank - p)), std::string_view(blank + 1, size_t(cr - blank - 1)) });
        p = cr + 1;
    }
    return !out.pairs.empty();
}

} // namespace rawfloor
