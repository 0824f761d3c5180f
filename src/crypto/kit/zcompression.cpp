/*
 * Packs and unpacks whole zlib streams in memory, each with a single deflate or inflate call into
 * one buffer sized beforehand. Both methods put an error code in error_ before any work and set it
 * to 0 only once the result has passed its checks. An empty result alone does not mean failure,
 * since a stream of empty content also inflates to nothing; errorValue() tells the two apart.
 */
#include "crypto/kit/zcompression.h"

#include <limits>

#include <zlib.h>

namespace kit {

qsizetype compressedSizeBound(qsizetype size)
{
    // deflateBound of a stream with the window and memory this kit always
    // asks for, whatever the level and strategy.
    return qsizetype(compressBound(uLong(size)));
}

QByteArray ZCompression::compressBytes(const QByteArray& data, Effort effort)
{
    error_ = Z_STREAM_ERROR;
    // avail_in is a uInt, so a larger size would be cut in the conversion and only part of the
    // input compressed.
    if (data.size() >= qsizetype(std::numeric_limits<uInt>::max()))
        return {};
    const int level = effort == Effort::Default ? Z_DEFAULT_COMPRESSION : Z_BEST_SPEED;
    const int strategy = effort == Effort::HuffmanOnly ? Z_HUFFMAN_ONLY : Z_DEFAULT_STRATEGY;
    z_stream zs {};
    if (deflateInit2(&zs, level, Z_DEFLATED, 15, 8, strategy) != Z_OK) {
        error_ = Z_MEM_ERROR;
        return {};
    }
    QByteArray out(compressedSizeBound(data.size()), Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    const uLong produced = zs.total_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        // Z_OK here means the buffer filled before the stream ended; stored as it is, it would
        // read as success.
        error_ = rc == Z_OK ? Z_BUF_ERROR : rc;
        return {};
    }
    error_ = 0;
    out.truncate(qsizetype(produced));
    return out;
}

QByteArray ZCompression::decompressBytes(QByteArrayView data, qint64 originalSize)
{
    error_ = Z_DATA_ERROR;
    // originalSize stays below the uInt maximum so that the extra byte of room still fits
    // avail_out.
    if (originalSize < 0 || originalSize >= std::numeric_limits<uInt>::max()
        || data.size() >= qsizetype(std::numeric_limits<uInt>::max()))
        return {};

    // One byte of room beyond the stated size shows a stream that is longer.
    QByteArray out(qsizetype(originalSize) + 1, Qt::Uninitialized);
    z_stream zs {};
    if (inflateInit(&zs) != Z_OK) {
        error_ = Z_MEM_ERROR;
        return {};
    }
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    const int rc = inflate(&zs, Z_FINISH);
    const uLong produced = zs.total_out;
    inflateEnd(&zs);

    if (rc != Z_STREAM_END) {
        error_ = rc == Z_OK ? Z_BUF_ERROR : rc;
        return {};
    }
    // With originalSize 10 the buffer holds 11 bytes: a stream of 11 ends normally and is refused
    // here, while one of 12 runs out of room and fails the check above.
    if (qint64(produced) > originalSize) {
        error_ = Z_BUF_ERROR;
        return {};
    }
    error_ = 0;
    out.truncate(qsizetype(produced));
    return out;
}

} // namespace kit
