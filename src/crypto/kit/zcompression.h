#pragma once

// Compression of the cipher kit: a zlib stream (RFC 1950) over zlib itself.
// One object per call; errorValue() tells whether the last call succeeded.

#include <QByteArray>
#include <QByteArrayView>

namespace kit {

// How hard the compressor works. Every choice makes an ordinary zlib stream
// that any reader inflates alike.
enum class Effort {
    // zlib's default level.
    Default,
    // zlib's fastest level.
    Fastest,
    // Huffman coding alone, without looking for repeats: for input that
    // repeats little, such as Base64 of cipher text.
    HuffmanOnly,
};

// No less than the length of compressBytes' stream for `size` bytes of any
// content at any effort: the stream is made in one buffer of this size, and
// a stream that would not fit is a failure.
qsizetype compressedSizeBound(qsizetype size);

class ZCompression {
public:
    // The zlib stream of the whole input.
    QByteArray compressBytes(const QByteArray& data, Effort effort = Effort::Default);

    // Inflates one zlib stream. It stops at the end of the stream and
    // ignores any bytes after it. The output may not be longer than
    // originalSize: a stream that would give more is a failure (never a
    // write past a buffer). A shorter stream is accepted as it comes.
    QByteArray decompressBytes(QByteArrayView data, qint64 originalSize);

    // 0 after a successful call, a zlib error code otherwise.
    int errorValue() const { return error_; }

private:
    int error_ = 0;
};

} // namespace kit
