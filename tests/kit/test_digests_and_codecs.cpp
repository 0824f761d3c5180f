// Known-answer tests of the kit's digests (RFC 4231, RFC 1321), and the
// kit's Base64 and zlib codecs.
#include <gtest/gtest.h>

#include <QByteArray>

#include "crypto/kit/base64.h"
#include "crypto/kit/digest.h"
#include "crypto/kit/zcompression.h"

TEST(KitDigest, HmacSha256Rfc4231)
{
    struct Case {
        const char* name;
        QByteArray key;
        QByteArray data;
        const char* mac;
    } cases[] = {
        // clang-format off
        {"case 1", QByteArray(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"case 2", "Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"case 3", QByteArray(20, '\xaa'), QByteArray(50, '\xdd'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {"case 6 (key longer than a block)", QByteArray(131, '\xaa'),
         "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kit::hmacSha256(c.key, c.data).toHex(), QByteArray(c.mac));
        // Data fed in pieces gives the same digest.
        kit::HmacSha256 h(c.key);
        h.update(c.data.left(5));
        h.update(c.data.mid(5));
        EXPECT_EQ(h.final().toHex(), QByteArray(c.mac));
    }
    EXPECT_EQ(kit::hmacSha256(QByteArray(), QByteArray()).size(), 32);
}

TEST(KitDigest, Md5Rfc1321)
{
    struct Case {
        QByteArray data;
        const char* digest;
    } cases[] = {
        // clang-format off
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.constData());
        EXPECT_EQ(kit::md5(c.data).toHex(), QByteArray(c.digest));
    }
}

TEST(KitBase64, EncodesOnOneLineAndDecodesAcrossLineBreaks)
{
    QByteArray data;
    for (int i = 0; i < 300; ++i)
        data += char(i * 37);
    const QByteArray text = kit::base64Encode(data);
    EXPECT_FALSE(text.contains('\r'));
    EXPECT_FALSE(text.contains('\n'));
    EXPECT_EQ(text.size() % 4, 0);

    // CR LF every 76 characters and a final CR, as a mail-style encoder or a
    // stored CR-ended line would give; also bare LF and bare CR breaks.
    QByteArray crlf, lf, cr;
    for (qsizetype i = 0; i < text.size(); i += 76) {
        crlf += text.mid(i, 76) + "\r\n";
        lf += text.mid(i, 76) + "\n";
        cr += text.mid(i, 76) + "\r";
    }
    for (const QByteArray& broken : { crlf, lf, cr, text + "\r" })
        EXPECT_EQ(kit::base64Decode(broken), data);

    EXPECT_EQ(kit::base64Encode("ab"), QByteArray("YWI="));
    EXPECT_EQ(kit::base64Decode("YWI=\r"), QByteArray("ab"));
    EXPECT_TRUE(kit::base64Decode("").isEmpty());
}

TEST(KitZCompression, RoundTripAndStatedSizeLimit)
{
    const QByteArray data = QByteArray("line of text\r").repeated(1000);
    kit::ZCompression z;
    const QByteArray stream = z.compressBytes(data);
    ASSERT_EQ(z.errorValue(), 0);
    // RFC 1950 header at the default level.
    EXPECT_EQ(stream.left(2).toHex(), QByteArray("789c"));

    struct Case {
        const char* name;
        QByteArray input;
        qint64 originalSize;
        bool ok;
        QByteArray expected;
    } cases[] = {
        // clang-format off
        {"exact size", stream, data.size(), true, data},
        {"stated size larger than the stream gives", stream, data.size() + 100, true, data},
        {"trailing bytes after the stream are ignored", stream + QByteArray(16, '\r'), data.size(),
         true, data},
        {"stream longer than stated", stream, data.size() - 1, false, {}},
        {"truncated stream", stream.left(stream.size() - 4), data.size(), false, {}},
        {"not a zlib stream", QByteArray(64, '\x5a'), 100, false, {}},
        {"empty input", QByteArray(), 10, false, {}},
        {"negative size", stream, -1, false, {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kit::ZCompression d;
        const QByteArray out = d.decompressBytes(c.input, c.originalSize);
        EXPECT_EQ(d.errorValue() == 0, c.ok);
        EXPECT_EQ(out, c.expected);
    }

    // Zero bytes compress to a stream that decompresses to nothing.
    kit::ZCompression e;
    const QByteArray empty = e.compressBytes({});
    EXPECT_EQ(empty.toHex(), QByteArray("789c030000000001"));
    EXPECT_TRUE(e.decompressBytes(empty, 0).isEmpty());
    EXPECT_EQ(e.errorValue(), 0);
}

// The lighter efforts make ordinary zlib streams: each inflates to its input,
// through the same reader, whatever bytes it holds.
TEST(KitZCompression, EveryEffortInflatesAlike)
{
    QByteArray noise(5000, Qt::Uninitialized);
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + (i >> 3) * 104729) & 0xff);
    const QByteArray inputs[] = { {}, QByteArray("x"), QByteArray("xServiceName1x Mail\r").repeated(2000), noise };
    for (const kit::Effort effort : { kit::Effort::Default, kit::Effort::Fastest, kit::Effort::HuffmanOnly }) {
        for (const QByteArray& input : inputs) {
            SCOPED_TRACE(int(effort));
            kit::ZCompression z;
            const QByteArray stream = z.compressBytes(input, effort);
            ASSERT_EQ(z.errorValue(), 0);
            EXPECT_EQ(quint8(stream[0]), 0x78);
            kit::ZCompression d;
            EXPECT_EQ(d.decompressBytes(stream, input.size()), input);
            EXPECT_EQ(d.errorValue(), 0);
        }
    }
}
