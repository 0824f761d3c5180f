// Fuzz target: an HTTP reply body with its Content-Encoding (the input's
// first line), inflated as the program's HTTP socket inflates it: within the
// body limit, at most two stacked codings. The decoded body never exceeds
// the limit, whatever the input, and a body that decoded, deflated again by
// the program's compressor, decodes back to itself.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "crypto/kit/zcompression.h"
#include "framework/net/http_socket.h"
#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr qint64 limit = 1024 * 1024;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype end = input.indexOf('\n');
    const QByteArray coding = end < 0 ? QByteArray("gzip") : input.left(end);
    QByteArray body = end < 0 ? input : input.mid(end + 1);
    if (!fw::decodeContent(coding, body, limit))
        return 0;
    fuzzcheck::require(body.size() <= limit, "no decoded body over the limit");
    kit::ZCompression z;
    QByteArray again = z.compressBytes(body);
    fuzzcheck::require(z.errorValue() == 0, "a decoded body deflates");
    fuzzcheck::require(fw::decodeContent("deflate", again, limit) && again == body,
                       "a deflated body decodes back to itself");
    return 0;
}
