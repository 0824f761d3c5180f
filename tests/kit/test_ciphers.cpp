// Known-answer tests of the cipher kit against published vectors, and the
// tolerant reading of padded, zero-padded and truncated cipher texts.
#include <gtest/gtest.h>

#include <QByteArray>

#include "crypto/kit/cipher.h"

namespace {

QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

struct BlockVector {
    const char* name;
    const char* key;
    const char* plain;
    const char* cipher;
};

// FIPS-197 appendix C and NIST SP 800-38A F.1.1 / F.1.5 (ECB).
// clang-format off
const BlockVector kAesEcb[] = {
    {"FIPS-197 C.1 AES-128", "000102030405060708090a0b0c0d0e0f",
     "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"FIPS-197 C.3 AES-256", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    {"SP 800-38A F.1.1 ECB-AES128", "2b7e151628aed2a6abf7158809cf4f3c",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
     "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710",
     "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
     "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
    {"SP 800-38A F.1.5 ECB-AES256",
     "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
     "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710",
     "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"
     "b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff067d8d8f9e24ecc7"},
};
// clang-format on

// Eric Young's Blowfish ECB vectors, the variable-length key ones included
// (prefixes of F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677).
// clang-format off
const BlockVector kBlowfish[] = {
    {"zero key", "0000000000000000", "0000000000000000", "4ef997456198dd78"},
    {"all ones", "ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
    {"3000..", "3000000000000000", "1000000000000001", "7d856f9a613063f2"},
    {"1111..", "1111111111111111", "1111111111111111", "2466dd878b963c9d"},
    {"0123..", "0123456789abcdef", "1111111111111111", "61f9c3802281b096"},
    {"fedc..", "fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d"},
    {"1-byte key", "f0", "fedcba9876543210", "f9ad597c49db005e"},
    {"8-byte key", "f0e1d2c3b4a59687", "fedcba9876543210", "e87a244e2cc85e82"},
    {"16-byte key", "f0e1d2c3b4a5968778695a4b3c2d1e0f", "fedcba9876543210", "93142887ee3be15c"},
    {"24-byte key", "f0e1d2c3b4a5968778695a4b3c2d1e0f0011223344556677", "fedcba9876543210",
     "05044b62fa52d080"},
};
// clang-format on

template <class Cipher>
void checkVector(const BlockVector& v)
{
    SCOPED_TRACE(v.name);
    const QByteArray plain = hex(v.plain);
    const QByteArray expected = hex(v.cipher);
    Cipher enc(hex(v.key));
    ASSERT_TRUE(enc.isValid());
    // Whole blocks come out of encrypt(); finishEncrypt() adds one block of
    // PKCS#7 padding, enciphered.
    EXPECT_EQ(enc.encrypt(plain).toHex(), expected.toHex());
    const QByteArray padBlock(enc.blockSize(), char(enc.blockSize()));
    Cipher other(hex(v.key));
    EXPECT_EQ(enc.finishEncrypt().toHex(), other.encrypt(padBlock).toHex());

    Cipher dec(hex(v.key));
    EXPECT_EQ(dec.decryptAll(expected).toHex(), plain.toHex());
}

} // namespace

TEST(KitCipher, AesEcbKnownAnswers)
{
    for (const auto& v : kAesEcb)
        checkVector<kit::AesEcb>(v);
}

TEST(KitCipher, BlowfishEcbKnownAnswers)
{
    for (const auto& v : kBlowfish)
        checkVector<kit::BlowfishEcb>(v);
}

TEST(KitCipher, AesCbcKnownAnswerAndDefaultIv)
{
    // SP 800-38A F.2.5 CBC-AES256.Encrypt.
    const QByteArray key = hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const QByteArray iv = hex("000102030405060708090a0b0c0d0e0f");
    const QByteArray plain = hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                 "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const QByteArray cipher = hex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
                                  "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
    kit::AesCbc enc(key, iv);
    EXPECT_EQ(enc.encrypt(plain).toHex(), cipher.toHex());
    enc.finishEncrypt();
    // A second run starts again from the IV.
    EXPECT_EQ(enc.encrypt(plain).toHex(), cipher.toHex());
    kit::AesCbc dec(key, iv);
    EXPECT_EQ(dec.decryptAll(cipher).toHex(), plain.toHex());

    // Without an IV the kit uses 16 zero bytes: the first CBC block then
    // equals the ECB encipherment of the first plain block.
    kit::AesCbc zeroIv(key);
    kit::AesEcb ecb(key);
    EXPECT_EQ(zeroIv.encryptAll(plain).left(16), ecb.encrypt(plain.left(16)));
}

TEST(KitCipher, TolerantReadOfPaddedZeroPaddedAndTruncatedCipherTexts)
{
    const QByteArray key(32, 'k');
    const QByteArray payload = "twenty bytes payload";
    ASSERT_EQ(payload.size(), 20);

    kit::AesEcb writer(key);
    const QByteArray pkcs7 = writer.encryptAll(payload);                          // 32 bytes
    const QByteArray zeroPadded = writer.encrypt(payload + QByteArray(12, '\0')); // no pad block
    const QByteArray unpadded = writer.encrypt(payload.left(16));                 // exact block, no pad
    ASSERT_EQ(pkcs7.size(), 32);
    ASSERT_EQ(zeroPadded.size(), 32);

    struct Case {
        const char* name;
        QByteArray cipher;
        QByteArray expected;
    } cases[] = {
        // clang-format off
        // The padding stays in place; the caller's filler absorbs it.
        {"PKCS#7", pkcs7, payload + QByteArray(12, '\x0c')},
        {"zero padded", zeroPadded, payload + QByteArray(12, '\0')},
        {"unpadded", unpadded, payload.left(16)},
        {"trailing partial block", pkcs7 + "12345", payload + QByteArray(12, '\x0c')},
        {"only a partial block", QByteArray("abc"), QByteArray()},
        {"empty", QByteArray(), QByteArray()},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kit::AesEcb reader(key);
        EXPECT_EQ(reader.decryptAll(c.cipher).toHex(), c.expected.toHex());
    }

    // A bad pad byte is never an error: the block comes back as it is.
    QByteArray badPad = payload.left(16);
    badPad[15] = char(0x42);
    kit::AesEcb reader(key);
    EXPECT_EQ(reader.decryptAll(writer.encrypt(badPad)), badPad);
}

TEST(KitCipher, UnusableKeysGiveInvalidCiphersAndEmptyOutput)
{
    struct Case {
        const char* name;
        std::unique_ptr<kit::BlockCipher> cipher;
    };
    Case cases[4];
    cases[0] = { "empty AES key", std::make_unique<kit::AesEcb>(QByteArray()) };
    cases[1] = { "31-byte AES key", std::make_unique<kit::AesEcb>(QByteArray(31, 'x')) };
    cases[2] = { "empty Blowfish key", std::make_unique<kit::BlowfishEcb>(QByteArray()) };
    cases[3] = { "57-byte Blowfish key", std::make_unique<kit::BlowfishEcb>(QByteArray(57, 'x')) };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.cipher->isValid());
        EXPECT_TRUE(c.cipher->encryptAll("some data").isEmpty());
        EXPECT_TRUE(c.cipher->decryptAll(QByteArray(32, 'a')).isEmpty());
    }
    // The longest Blowfish key (56 bytes, 448 bits) is usable.
    kit::BlowfishEcb longest(QByteArray(56, '\xa5'));
    ASSERT_TRUE(longest.isValid());
    kit::BlowfishEcb back(QByteArray(56, '\xa5'));
    EXPECT_EQ(back.decryptAll(longest.encryptAll("round trip")), QByteArray("round trip") + QByteArray(6, '\x06'));
}
