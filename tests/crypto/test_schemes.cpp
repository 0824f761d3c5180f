// The program's cipher schemes: compression framing, the data-file cipher
// (AES scheme and the legacy double-Blowfish read), the core block and the
// distribution layer. Golden values were computed independently (Python's
// zlib and the openssl command line).
#include "crypto_test_support.h"

#include <QSet>

#include <openssl/evp.h>

#include "crypto/compression.h"
#include "crypto/core_block.h"
#include "crypto/data_file_cipher.h"
#include "crypto/distribution_cipher.h"
#include "crypto/framed_cipher.h"
#include "crypto/kit/base64.h"
#include "crypto/kit/cipher.h"

using cryptotest::CryptoTest;
using cryptotest::roundTripTexts;

namespace {

// Flips one bit of the byte at `pos`.
QByteArray flipped(QByteArray bytes, qsizetype pos)
{
    bytes[pos] = char(bytes[pos] ^ 0x04);
    return bytes;
}

} // namespace

TEST_F(CryptoTest, GoldenKeysAndDigests)
{
    EXPECT_EQ(crypto::dataFileKey().toHex(),
              QByteArray("a34da3e80317b1f3ff832200fcbf875792b6df16ddc124b4058d3e66a8374f7f"));
    EXPECT_EQ(crypto::hashMasterPassword("Default").toHex(),
              QByteArray("596611a434ae97fea0ff6d95685c448fb0d20cc67ccd6e0a93220b42f51659c2"));
    EXPECT_EQ(crypto::hashMasterPassword("").toHex(),
              QByteArray("1608d84d87c2cac530cde61d632eae4b3f41b41309dd4d90ce7a9e1751aa3fa4"));
    EXPECT_EQ(crypto::distributionKey("c15f3a8d0e26").toHex(), QByteArray("316c9cf894d158265575883610636017"));

    // Whole schemes, byte for byte.
    EXPECT_EQ(crypto::encryptPreferences("xVersionx 2.0\r", true),
              QByteArray("AaSU5M4hq2seRaSe+fb774ybBFvw9NT5hBLB/TQptSwT1e1lxsIah0nnDjRVc+1ilZPgfxsNAzDp"
                         "HJFjm/eXuQ==\r"));
    EXPECT_EQ(crypto::encryptCoreBlock("xMasterPasswordx Default\r", "Default"),
              QString("LjbVwOR8DdNwzEqVEZJRF/oe62kBwXHG8mfbcxIv1dViLbu+hs0P/ypyRybTjOFJIBTLhkXESOi+"
                      "EaUrWs45vyAUy4ZFxEjovhGlK1rOOb8="));
    store::state().DistributionPassword = "c15f3a8d0e26";
    EXPECT_EQ(crypto::encryptForDistribution("abc", store::state().DistributionPassword),
              QByteArray("Sc5GRn+c0KQDOJKnXLiZRxCZ+c0OfxGaqKixMg4EJ0M=\r"));
}

TEST_F(CryptoTest, MasterPasswordDigestIsExact)
{
    const QString passwords[] = { "secret", "Secret", "SECRET", " secret", "secret ", "s\u00e9cret" };
    QSet<QByteArray> digests;
    for (const QString& p : passwords) {
        const QByteArray d = crypto::hashMasterPassword(p);
        EXPECT_EQ(d.size(), 32);
        digests.insert(d);
    }
    EXPECT_EQ(digests.size(), qsizetype(std::size(passwords)));
}

TEST_F(CryptoTest, FramingLayoutAndRejections)
{
    EXPECT_EQ(crypto::compressString("").toHex(), QByteArray("000000789c030000000001"));
    EXPECT_EQ(crypto::compressString(QByteArray(300, 'a')).left(3).toHex(), QByteArray("2c0100"));
    EXPECT_EQ(crypto::compressString(QByteArray(65536, 'a')).left(3).toHex(), QByteArray("000001"));
    // The length counts bytes: ten characters, one of them two bytes long.
    EXPECT_EQ(quint8(crypto::compressString(QString::fromUtf8("abcdefghi\u00e9").toUtf8())[0]), 11);

    const QByteArray framed = crypto::compressString("some text to frame\r");
    struct Case {
        const char* name;
        QByteArray input;
    } rejected[] = {
        // clang-format off
        {"one byte", "\x01"},
        {"two bytes", QByteArray("\x01\x00", 2)},
        {"three length bytes and nothing else", framed.left(3)},
        {"one bit flipped in the zlib header", flipped(framed, 3)},
        {"one bit flipped in the deflate data", flipped(framed, 8)},
        {"one bit flipped in the Adler-32 trailer", flipped(framed, framed.size() - 1)},
        {"bytes without structure", QByteArray(48, '\x9b')},
        {"stated length too short for the stream", QByteArray("\x05\x00\x00", 3) + framed.mid(3)},
    };
    // clang-format on
    for (const auto& c : rejected)
        EXPECT_TRUE(crypto::decompressString(c.input).isEmpty()) << c.name;

    // Bytes after the end of the stream are ignored (the cipher's padding).
    EXPECT_EQ(crypto::decompressString(framed + QByteArray(17, '\r')), QByteArray("some text to frame\r"));
}

TEST_F(CryptoTest, TextsTooLongForTheLengthFieldAreRefused)
{
    const QByteArray tooLong((qsizetype(1) << 24), 'a');
    EXPECT_TRUE(crypto::compressString(tooLong).isEmpty());
    EXPECT_THROW(crypto::encryptPreferences(tooLong, true), crypto::CipherFailure);
    EXPECT_THROW(crypto::encryptCoreBlock(tooLong, "pw"), crypto::CipherFailure);
    // One byte less still frames and comes back.
    const QByteArray longest = tooLong.left(tooLong.size() - 1);
    EXPECT_EQ(crypto::decompressString(crypto::compressString(longest)), longest);
}

TEST_F(CryptoTest, EverySchemeCarriesEveryTextUnchanged)
{
    store::state().DistributionPassword = "job password";
    for (const auto& t : roundTripTexts()) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(crypto::decompressString(crypto::compressString(t.bytes)), t.bytes);

        const QByteArray stored = crypto::encryptPreferences(t.bytes, true);
        EXPECT_TRUE(stored.endsWith('\r'));
        EXPECT_EQ(stored.count('\r'), 1);
        EXPECT_FALSE(stored.contains('\n'));
        EXPECT_EQ(crypto::decryptPreferences(stored, true), t.bytes);

        const QByteArray raw = crypto::encryptPreferences(t.bytes, false);
        EXPECT_EQ(raw.size() % 16, 0);
        EXPECT_EQ(crypto::decryptPreferences(raw, false), t.bytes);
        EXPECT_EQ(crypto::encryptPreferences(t.bytes, false), raw) << "deterministic";

        const QString block = crypto::encryptCoreBlock(t.bytes, "master pw");
        EXPECT_FALSE(block.contains('\r'));
        EXPECT_FALSE(block.contains('\n'));
        EXPECT_EQ(block.size() % 4, 0);
        EXPECT_EQ(crypto::decryptCoreBlock(block, crypto::hashMasterPassword("master pw")), t.bytes);

        // The distribution layer around the raw data-file cipher text, as
        // the distribution form and its readers stack them.
        const QByteArray layer = crypto::encryptForDistribution(raw, store::state().DistributionPassword);
        EXPECT_TRUE(layer.endsWith('\r'));
        EXPECT_EQ(layer.count('\r'), 1);
        const QByteArray inner = crypto::decryptForDistribution(layer, "job password");
        EXPECT_TRUE(inner.startsWith(raw));
        EXPECT_LE(inner.size() - raw.size(), 16);
        EXPECT_EQ(crypto::decryptPreferences(inner, false), t.bytes);
    }
    EXPECT_TRUE(reported().isEmpty());
}

TEST_F(CryptoTest, DistributionLayerCarriesAnyBytesUnderAnyPassword)
{
    QByteArray bytes("\0\x01\x7f\x80\xfe\xff\r\n", 8);
    for (const QString& password : { QString(), QString("c15f3a8d0e26"), QString::fromUtf8("p\u00e4ss") }) {
        SCOPED_TRACE(password.toStdString());
        store::state().DistributionPassword = password;
        const QByteArray layer = crypto::encryptForDistribution(bytes, store::state().DistributionPassword);
        const QByteArray back = crypto::decryptForDistribution(layer, password);
        EXPECT_TRUE(back.startsWith(bytes));
        EXPECT_LE(back.size() - bytes.size(), 16);
        // Line breaks inside the Base64 text are skipped.
        const QByteArray broken = layer.left(10) + "\r\n" + layer.mid(10);
        EXPECT_EQ(crypto::decryptForDistribution(broken, password), back);
    }
    EXPECT_TRUE(crypto::decryptForDistribution("", "pw").isEmpty());
    EXPECT_TRUE(reported().isEmpty());
}

// What other writers may have left: the same plaintext (framed form and
// filler) enciphered with PKCS#7, with zero padding, or without padding, and
// Base64 text broken into CR LF lines. All of it must read back.
TEST_F(CryptoTest, ReadersTolerateEveryPaddingAndLineBreaks)
{
    const QByteArray text = "xVersionx 2.0\rxSkinNamex White Marble\r";
    const QByteArray framed = crypto::compressString(text);

    auto encipherWithoutPad = [](const QByteArray& key, const QByteArray& plain) {
        kit::AesEcb aes(key);
        return aes.encrypt(plain); // whole blocks only, no padding block
    };
    auto zeroPad = [](QByteArray plain) {
        while (plain.size() % 16)
            plain += '\0';
        return plain;
    };
    auto wrapCrLf = [](const QByteArray& b64) {
        QByteArray out;
        for (qsizetype i = 0; i < b64.size(); i += 64)
            out += b64.mid(i, 64) + "\r\n";
        return out;
    };

    // Data file (31 CR filler). Pad the framed form so that framed + filler
    // is a whole number of blocks for the unpadded case.
    QByteArray exact = framed;
    while ((exact.size() + 31) % 16)
        exact += '\0';
    const QByteArray key = crypto::dataFileKey();
    kit::AesEcb aes(key);
    struct Case {
        const char* name;
        QByteArray cipher;
    } dataFile[] = {
        // clang-format off
        {"PKCS#7", aes.encryptAll(framed + crypto::crFiller(31))},
        {"zero padded", encipherWithoutPad(key, zeroPad(framed + crypto::crFiller(31)))},
        {"unpadded", encipherWithoutPad(key, exact + crypto::crFiller(31))},
    };
    // clang-format on
    for (const auto& c : dataFile) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(crypto::decryptPreferences(c.cipher, false), text);
        EXPECT_EQ(crypto::decryptPreferences(kit::base64Encode(c.cipher) + '\r', true), text);
        EXPECT_EQ(crypto::decryptPreferences(wrapCrLf(kit::base64Encode(c.cipher)), true), text);
    }

    // Core block, the same way.
    const QByteArray digest = crypto::hashMasterPassword("pw");
    kit::AesEcb coreAes(digest);
    const QByteArray coreCiphers[] = {
        coreAes.encryptAll(framed + crypto::crFiller(31)),
        encipherWithoutPad(digest, zeroPad(framed + crypto::crFiller(31))),
        encipherWithoutPad(digest, exact + crypto::crFiller(31)),
    };
    for (const QByteArray& c : coreCiphers) {
        EXPECT_EQ(crypto::decryptCoreBlock(QString::fromLatin1(kit::base64Encode(c)), digest), text);
        EXPECT_EQ(crypto::decryptCoreBlock(QString::fromLatin1(wrapCrLf(kit::base64Encode(c))), digest), text);
    }

    // Distribution layer (15 CR filler): written without padding the data
    // comes back exactly; zero-padded it comes back followed by filler.
    const QByteArray distKey = crypto::distributionKey("pw");
    const QByteArray data17(17, 'd');
    const QByteArray unpadded = encipherWithoutPad(distKey, data17 + crypto::crFiller(15));
    EXPECT_EQ(crypto::decryptForDistribution(kit::base64Encode(unpadded) + '\r', "pw"), data17);
    const QByteArray data20(20, 'e');
    const QByteArray zeroPadded = encipherWithoutPad(distKey, zeroPad(data20 + crypto::crFiller(15)));
    EXPECT_EQ(crypto::decryptForDistribution(wrapCrLf(kit::base64Encode(zeroPadded)), "pw"),
              data20 + crypto::crFiller(13));
    EXPECT_TRUE(reported().isEmpty());
}

TEST_F(CryptoTest, WrongKeysAndDamageGiveTheEmptyTextWithoutAMessage)
{
    const QByteArray text = "xMasterPasswordx right\rxServiceCountx 0\r";
    const QByteArray stored = crypto::encryptPreferences(text, false);
    const QString block = crypto::encryptCoreBlock(text, "right");
    const QByteArray right = crypto::hashMasterPassword("right");

    // Data file.
    for (qsizetype pos : { qsizetype(0), qsizetype(3), qsizetype(15) })
        EXPECT_TRUE(crypto::decryptPreferences(flipped(stored, pos), false).isEmpty()) << pos;
    EXPECT_TRUE(crypto::decryptPreferences("", true).isEmpty());
    EXPECT_TRUE(crypto::decryptPreferences("", false).isEmpty());
    EXPECT_TRUE(crypto::decryptPreferences("this is not Base64 at all!", true).isEmpty());
    EXPECT_TRUE(crypto::decryptPreferences(stored.left(16), false).isEmpty());

    // Core block.
    EXPECT_TRUE(crypto::decryptCoreBlock(block, crypto::hashMasterPassword("Right")).isEmpty());
    EXPECT_TRUE(crypto::checkMasterPassword(block, "right"));
    EXPECT_FALSE(crypto::checkMasterPassword(block, "Right"));
    EXPECT_FALSE(crypto::checkMasterPassword(block, ""));
    EXPECT_TRUE(crypto::decryptCoreBlock("", right).isEmpty());
    EXPECT_TRUE(crypto::decryptCoreBlock(QString::fromLatin1(kit::base64Encode(QByteArray(16, 'q'))), right).isEmpty());
    const QByteArray rawBlock = kit::base64Decode(block.toLatin1());
    EXPECT_TRUE(
        crypto::decryptCoreBlock(QString::fromLatin1(kit::base64Encode(flipped(rawBlock, 2))), right).isEmpty());
    // Keys of another length (the empty key of a damaged clue) open nothing.
    for (int length : { 0, 16, 31, 33 })
        EXPECT_TRUE(crypto::decryptCoreBlock(block, right.left(length).leftJustified(length, 'k')).isEmpty()) << length;

    // Distribution layer: another password gives bytes the inner layer
    // rejects.
    store::state().DistributionPassword = "sender";
    const QByteArray layer = crypto::encryptForDistribution(stored, store::state().DistributionPassword);
    const QByteArray wrong = crypto::decryptForDistribution(layer, "receiver");
    EXPECT_FALSE(wrong.isEmpty());
    EXPECT_TRUE(crypto::decryptPreferences(wrong, false).isEmpty());

    EXPECT_TRUE(reported().isEmpty());
}

TEST_F(CryptoTest, CheckMasterPasswordAcceptsOnlyBlocksStartingWithX)
{
    struct Case {
        QByteArray text;
        bool opens;
    } cases[] = {
        { "xMasterPasswordx a\r", true }, { "XMASTER\r", true }, { "MasterPassword\r", false }, { "", false }
    };
    for (const auto& c : cases)
        EXPECT_EQ(crypto::checkMasterPassword(crypto::encryptCoreBlock(c.text, "pw"), "pw"), c.opens)
            << c.text.constData();
}

class LegacyDataFileTest : public CryptoTest {
protected:
    void SetUp() override
    {
        CryptoTest::SetUp();
        for (int i = 0; i < 56; ++i) {
            key1_ += char(i * 3 + 1);
            key2_ += char(255 - i * 5);
        }
        qputenv("QUENDREL_SETTING_DATAFILE_LEGACY_KEY1", key1_.toHex());
        qputenv("QUENDREL_SETTING_DATAFILE_LEGACY_KEY2", key2_.toHex());
    }
    void TearDown() override
    {
        qunsetenv("QUENDREL_SETTING_DATAFILE_LEGACY_KEY1");
        qunsetenv("QUENDREL_SETTING_DATAFILE_LEGACY_KEY2");
        CryptoTest::TearDown();
    }

    // A file of an earlier version: framed form and 7 CR, Blowfish under
    // key 1, then under key 2.
    QByteArray legacyCipher(const QByteArray& text) const
    {
        kit::BlowfishEcb first(key1_);
        kit::BlowfishEcb second(key2_);
        return second.encryptAll(first.encryptAll(crypto::compressString(text) + crypto::crFiller(7)));
    }

    QByteArray key1_, key2_;
};

TEST_F(LegacyDataFileTest, EarlierFilesOpenAndTheKeysFollowTheSelector)
{
    EXPECT_EQ(crypto::keyPreferences(1), key1_);
    for (int which : { 2, 0, -1, 3 })
        EXPECT_EQ(crypto::keyPreferences(which), key2_) << which;

    const QByteArray text = "xVersionx 2.0\rxServiceCountx 0\r";
    const QByteArray legacy = legacyCipher(text);
    EXPECT_EQ(crypto::decryptPreferences(kit::base64Encode(legacy) + '\r', true), text);
    EXPECT_EQ(crypto::decryptPreferences(legacy, false), text);
    // Current files still open with the legacy keys set.
    EXPECT_EQ(crypto::decryptPreferences(crypto::encryptPreferences(text, true), true), text);
    // A damaged first block of a legacy file gives nothing, silently.
    EXPECT_TRUE(crypto::decryptPreferences(flipped(legacy, 1), false).isEmpty());
    EXPECT_TRUE(reported().isEmpty());
}

TEST_F(CryptoTest, WithoutLegacyKeysOnlyTheCurrentSchemeIsRead)
{
    qunsetenv("QUENDREL_SETTING_DATAFILE_LEGACY_KEY1");
    qunsetenv("QUENDREL_SETTING_DATAFILE_LEGACY_KEY2");
    EXPECT_TRUE(crypto::keyPreferences(1).isEmpty());
    const QByteArray text = "xVersionx 2.0\r";
    EXPECT_EQ(crypto::decryptPreferences(crypto::encryptPreferences(text, true), true), text);
    EXPECT_TRUE(reported().isEmpty());
}

// Base64 is read in one pass over the text's bytes or characters, skipping
// whatever is outside the alphabet: every kind of text must give the bytes
// that the alphabet's characters alone, padded to whole groups, give to
// OpenSSL's decoder (a last group of one character gives nothing).
TEST(Base64Decode, GivesWhatTheAlphabetAloneGivesOpenSsl)
{
    const auto reference = [](const QByteArray& text) {
        QByteArray clean;
        for (const char c : text)
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/')
                clean += c;
        if (clean.size() % 4 == 1)
            clean.chop(1);
        const int padding = clean.size() % 4 == 2 ? 2 : clean.size() % 4 == 3 ? 1 : 0;
        clean += QByteArray(padding, '=');
        if (clean.isEmpty())
            return QByteArray();
        QByteArray out(clean.size() / 4 * 3, Qt::Uninitialized);
        const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(clean.constData()), int(clean.size()));
        out.truncate(n - padding);
        return out;
    };
    const QByteArray all = kit::base64Encode(QByteArray("\x00\xff\x10 any bytes at all\x80\x7f", 22));
    QList<QByteArray> texts = { "", "=", "\r", "Q", "QQ", "QUI", "QUJD", "QUJDRA", "QUJDRA==", "QUJDRA=", "QU JD\rRA\n==",
                                "Q=U=J=D=", "====QUJD", "QUJ\xc3\xa9\x80Q", all, all + '\r', all.left(all.size() - 1),
                                all.left(5) + "\r\n" + all.mid(5) };
    // Every byte value between the groups, and texts cut at every length.
    for (int b = 0; b < 256; ++b)
        texts << all.left(8) + char(b) + all.mid(8);
    for (qsizetype n = 0; n <= all.size(); ++n)
        texts << all.left(n);
    for (const QByteArray& t : texts) {
        SCOPED_TRACE(t.toHex().toStdString());
        const QByteArray expected = reference(t);
        EXPECT_EQ(kit::base64Decode(t), expected);
        EXPECT_EQ(kit::base64Decode(t).isNull(), expected.isNull());
        EXPECT_EQ(kit::base64Decode(QString::fromLatin1(t)), expected);
    }
    // A character beyond Latin-1 is outside the alphabet, even one whose
    // low byte is a letter of it.
    EXPECT_EQ(kit::base64Decode(QStringView(u"QU\u0141JD\u4e00")), QByteArray("ABC"));
    EXPECT_EQ(kit::base64Decode(QStringView(u"QU\u0141JD")), reference("QUJD"));
}
