// The recovery clue and its hexadecimal helpers, the salted check digest and
// the news keys.
#include "crypto_test_support.h"

#include <QSet>

#include "config/build_settings.h"
#include "crypto/core_block.h"
#include "crypto/kit/digest.h"
#include "crypto/news_key.h"
#include "crypto/salted_digest.h"
#include "store/recovery_clue.h"

using cryptotest::CryptoTest;

using Answers = fw::Array<QString>;

TEST_F(CryptoTest, HexHelpersFollowTheirCaseTable)
{
    EXPECT_EQ(store::textToHex(QByteArray("\x00\x0f\xa5", 3)), QString("000FA5"));
    EXPECT_EQ(store::textToHex(QByteArray()), QString());

    struct HexCase {
        const char* text;
        QByteArray bytes;
    } hexToText[] = {
        // clang-format off
        {"000FA5", QByteArray("\x00\x0f\xa5", 3)},
        {"000fa5", QByteArray("\x00\x0f\xa5", 3)},
        {"ABC", {}},  // odd length
        {"0G", {}},   // not a digit
        {"0 1F", {}}, // a blank between digits
        {"", {}},
    };
    // clang-format on
    for (const auto& c : hexToText)
        EXPECT_EQ(store::hexToText(c.text), c.bytes) << c.text;

    struct IsHexCase {
        const char* text;
        bool hex;
    } isHex[] = { { "", true },       { "12aB", true }, { "0123456789abcdefABCDEF", true },
                  { "12 aB", false }, { "g", false },   { "\u00e4", false } };
    for (const auto& c : isHex)
        EXPECT_EQ(store::isHexText(QString::fromUtf8(c.text)), c.hex) << c.text;

    struct XorCase {
        const char* first;
        const char* second;
        const char* result;
    } xors[] = {
        // clang-format off
        {"0F", "F0", "FF"},   {"a1", "A1", "00"},   {"12", "123", ""},
        {"", "", ""},         {"", "12", ""},       {"1G", "12", "ConversionError"},
        {"12", "1G", "ConversionError"},             {"ff", "0f", "F0"},
    };
    // clang-format on
    for (const auto& c : xors)
        EXPECT_EQ(store::xorHexStrings(c.first, c.second), QString(c.result)) << c.first << " ^ " << c.second;
}

TEST_F(CryptoTest, AnswersDigestFoldsCaseAndJoinsWithoutSeparators)
{
    EXPECT_EQ(store::hashRecoveryAnswers(Answers { "bluedog" }),
              QString("1A11528F6C6259D858C7D66212643DDAACB239BC792889E59F128E60596C0AAB"));
    EXPECT_EQ(store::hashRecoveryAnswers(Answers { "Blue", "Dog" }), store::hashRecoveryAnswers(Answers { "bluedog" }));
    EXPECT_EQ(store::hashRecoveryAnswers(Answers { "blue", "dog" }), store::hashRecoveryAnswers(Answers { "bluedog" }));
    EXPECT_NE(store::hashRecoveryAnswers(Answers { " blue", "dog" }),
              store::hashRecoveryAnswers(Answers { "bluedog" }));
    // Lower-casing covers every letter, not only A-Z.
    EXPECT_EQ(store::hashRecoveryAnswers(Answers { QString::fromUtf8("\u00c4RGER") }),
              store::hashRecoveryAnswers(Answers { QString::fromUtf8("\u00e4rger") }));

    EXPECT_TRUE(store::hashRecoveryAnswers(Answers {}).isEmpty());
    const QString ofNothing = store::hashRecoveryAnswers(Answers { "" });
    EXPECT_EQ(ofNothing.size(), 64);
    EXPECT_EQ(ofNothing, store::textToHex(kit::hmacSha256(config::setting("recovery.key.text"), {})));
}

TEST_F(CryptoTest, TheRightAnswersUnmaskTheMasterPasswordDigest)
{
    struct Case {
        QString password;
        Answers answers;
    } cases[] = {
        // clang-format off
        {"Default", {"bluedog"}},
        {"", {"Paris", "Rex"}},
        {QString::fromUtf8("p\u00e4ss word"), {"one", "", "three"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        const QString clue = store::recoveryClue(c.password, c.answers);
        EXPECT_EQ(clue.size(), 64);
        EXPECT_TRUE(store::isHexText(clue));
        EXPECT_EQ(clue, clue.toUpper());
        // The recovery road: unmask with the answers' digest, back to bytes.
        const QByteArray key = store::hexToText(store::xorHexStrings(clue, store::hashRecoveryAnswers(c.answers)));
        EXPECT_EQ(key, crypto::hashMasterPassword(c.password));
        EXPECT_EQ(store::recoveryKey(clue, c.answers), key);
        // The same answers in other letter case open it too; others do not.
        Answers upper;
        for (const QString& a : c.answers)
            upper.append(a.toUpper());
        EXPECT_EQ(store::recoveryKey(clue, upper), key);
        EXPECT_NE(store::recoveryKey(clue, Answers { "wrong" }), key);

        const QString block = crypto::encryptCoreBlock("xMasterPasswordx p\r", c.password);
        EXPECT_EQ(crypto::decryptCoreBlock(block, store::recoveryKey(clue, c.answers)),
                  QByteArray("xMasterPasswordx p\r"));
    }

    // Without answers the clue is empty, and so is every key made from it.
    EXPECT_TRUE(store::recoveryClue("pw", Answers {}).isEmpty());
    EXPECT_TRUE(store::recoveryKey("", Answers { "a" }).isEmpty());
    // A damaged clue gives no key: wrong length, or a non-hex character
    // ("ConversionError" has an odd length).
    const QString clue = store::recoveryClue("pw", Answers { "a" });
    EXPECT_TRUE(store::recoveryKey(clue.left(63), Answers { "a" }).isEmpty());
    EXPECT_TRUE(store::recoveryKey(clue.left(63) + "Z", Answers { "a" }).isEmpty());
}

TEST_F(CryptoTest, ClearingTheRecoveryListsEmptiesBoth)
{
    store::state().MasterQuestionArray = Answers { "Pet?", "City?" };
    store::state().MasterAnswerArray = Answers { "Rex", "Paris" };
    store::clearRecoveryQuestionArrays();
    EXPECT_TRUE(store::state().MasterQuestionArray.isEmpty());
    EXPECT_TRUE(store::state().MasterAnswerArray.isEmpty());
    EXPECT_TRUE(store::recoveryClue("pw", store::state().MasterAnswerArray).isEmpty());
}

TEST_F(CryptoTest, SaltedDigestIsLowercaseMd5OfSaltAndText)
{
    const QByteArray salt = config::setting("digest.salt");
    const QString texts[] = { "", "machine-id-1234", "Machine-ID-1234", QString::fromUtf8("caf\u00e9") };
    QSet<QString> seen;
    for (const QString& t : texts) {
        const QString v = crypto::md5SaltedHex(t);
        EXPECT_EQ(v.size(), 32);
        EXPECT_EQ(v, v.toLower());
        EXPECT_EQ(v, QString::fromLatin1(kit::md5(salt + t.toUtf8()).toHex()));
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), qsizetype(std::size(texts)));
    // The empty text: MD5 of the salt alone, computed outside the program.
    EXPECT_EQ(crypto::md5SaltedHex(""), QString("c9bbaf421b8cf1ec5f95332b46495cb1"));
}

TEST_F(CryptoTest, NewsKeysFollowTheSelector)
{
    const QByteArray key1 = crypto::keyNews(1);
    const QByteArray key2 = crypto::keyNews(2);
    EXPECT_EQ(key1.size(), 56);
    EXPECT_EQ(key2.size(), 56);
    EXPECT_NE(key1, key2);
    for (int which : { 0, -1, 3 })
        EXPECT_EQ(crypto::keyNews(which), key2) << which;
    EXPECT_EQ(crypto::keyNews(1), key1);
}
