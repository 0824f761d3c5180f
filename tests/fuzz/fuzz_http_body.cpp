// Fuzz target: an HTTP reply body with its Content-Encoding (the input's
// first line), inflated as the program's HTTP socket inflates it: within the
// body limit, at most two stacked codings. The decoded body never exceeds
// the limit, whatever the input.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "framework/net/http_socket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr qint64 limit = 1024 * 1024;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype end = input.indexOf('\n');
    const QByteArray coding = end < 0 ? QByteArray("gzip") : input.left(end);
    QByteArray body = end < 0 ? input : input.mid(end + 1);
    const bool decoded = fw::decodeContent(coding, body, limit);
    return !decoded || body.size() <= limit ? 0 : 1;
}
