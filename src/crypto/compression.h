#pragma once

// Compression framing: every text the program enciphers is framed first.
// The framed form of n bytes is n mod 2^24 in three bytes, low byte first,
// followed by the zlib stream (RFC 1950) of the bytes.

#include <QByteArray>

#include "crypto/kit/zcompression.h"

namespace crypto {

// The length field holds 24 bits: a text of this many bytes or more could
// not be restored, so it is refused.
inline constexpr qsizetype kMaxFramedLength = (qsizetype(1) << 24) - 1;

// The framed form of the bytes; empty when the compressor fails or the
// input is longer than kMaxFramedLength.
QByteArray compressString(const QByteArray& text, kit::Effort effort = kit::Effort::Default);

// The effort for a text of `size` bytes: zlib's default level below 64 KiB,
// where it costs under a millisecond (and the output stays byte for byte
// what the program always wrote), `large` from there on, where the default
// level made most of a save.
kit::Effort effortFor(qsizetype size, kit::Effort large);

// The bytes of a framed form; empty when the body does not decompress (a
// damaged or foreign body, fewer than four bytes, or a stream longer than the
// stated length). Bytes after the end of the zlib stream are ignored.
QByteArray decompressString(const QByteArray& framed);

} // namespace crypto
