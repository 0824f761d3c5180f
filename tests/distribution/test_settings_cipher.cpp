// The settings file's cipher: the current scheme round trip and its key
// against vectors made outside the program, the older scheme read under any
// master password, and the order of the two attempts.
#include "distribution_test.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include "crypto/kit/base64.h"
#include "distribution/job_list_cipher.h"
#include "store/store_state.h"

namespace {

using disttest::DistributionTest;

TEST_F(DistributionTest, TheCurrentSchemeGivesEveryTextBackByteForByte)
{
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes += char(i);
    const QByteArray texts[] = {
        QByteArray(),
        QByteArray("xVersionx 2.0\rxCountx 0\rxIECoreVaultx \r"),
        QString::fromUtf8("xName1x Caf\u00e9 \u65e5\u672c\r\tTab\r\n").toUtf8(),
        allBytes,
    };
    for (const QByteArray& text : texts) {
        const QByteArray stored = distribution::encryptImportExportPrefs(text);
        // Base64 and nothing after it: no line end, no blank.
        EXPECT_FALSE(stored.isEmpty());
        EXPECT_EQ(kit::base64Encode(kit::base64Decode(stored)), stored);
        EXPECT_EQ(distribution::decryptImportExportPrefs(stored), text);
        // The same text under the same password gives the same file.
        EXPECT_EQ(distribution::encryptImportExportPrefs(text), stored);
    }
    const QByteArray stored = distribution::encryptImportExportPrefs("xVersionx 2.0\r");
    store::state().MasterPassword = QStringLiteral("Secret2");
    EXPECT_TRUE(distribution::decryptImportExportPrefs(stored).isEmpty());
    EXPECT_EQ(distribution::decryptImportExportPrefs(stored, QStringLiteral("Secret1")), "xVersionx 2.0\r");
    EXPECT_TRUE(distribution::decryptImportExportPrefs(QByteArray()).isEmpty());
    EXPECT_TRUE(reported().isEmpty());
}

TEST_F(DistributionTest, TheSettingsKeyMatchesTheVectorsMadeOutside)
{
    QFile file(QStringLiteral(QUENDREL_FIXTURES_DIR "/importexport_key_vectors.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int vectors = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        ASSERT_EQ(fields.size(), 2) << line.constData();
        const QString password = QJsonDocument::fromJson("[" + fields.at(0) + "]").array().at(0).toString();
        EXPECT_EQ(distribution::importExportPrefsKey(password).toHex(), fields.at(1)) << line.constData();
        store::state().MasterPassword = password;
        EXPECT_EQ(distribution::importExportPrefsKey().toHex(), fields.at(1)) << line.constData();
        ++vectors;
    }
    EXPECT_GE(vectors, 2);
}

TEST_F(DistributionTest, TheOlderSchemeReadsUnderAnyPasswordAndTheCurrentOneStillOpens)
{
    useLegacyKeys();
    EXPECT_EQ(distribution::keyImportExportPrefs(1), key1_);
    for (int which : { 2, 0, 3, -1 })
        EXPECT_EQ(distribution::keyImportExportPrefs(which), key2_) << which;

    const QByteArray text = "xVersionx 1.0\rxCountx 0\r";
    const QByteArray legacy = legacyStored(text);
    for (const char* password : { "Secret1", "", "anything" })
        EXPECT_EQ(distribution::decryptImportExportPrefs(legacy, QString::fromLatin1(password)), text) << password;

    // A current file goes through the older attempt first: that attempt
    // must fail quietly, never raise, so the current scheme is reached.
    for (const QByteArray& current : { distribution::encryptImportExportPrefs("xVersionx 2.0\r"),
                                       distribution::encryptImportExportPrefs(QByteArray(5000, 'x')),
                                       distribution::encryptImportExportPrefs(QByteArray()) })
        EXPECT_EQ(distribution::decryptImportExportPrefs(current),
                  distribution::decryptImportExportPrefs(current, "Secret1"));
    EXPECT_EQ(distribution::decryptImportExportPrefs(distribution::encryptImportExportPrefs("xVersionx 2.0\r")),
              "xVersionx 2.0\r");
    // Damaged or foreign bytes give nothing, silently, in both schemes.
    for (const QByteArray& junk : { QByteArray("not base64 at all!"), QByteArray("QUJD"), legacy.left(20) })
        EXPECT_TRUE(distribution::decryptImportExportPrefs(junk).isEmpty()) << junk.constData();
    EXPECT_TRUE(reported().isEmpty());
}

} // namespace
