/*
 * Resets the store and job list before each test and again after it, since both are shared state
 * that outlives a test. The legacy keys reach the program through environment variables, which
 * TearDown unsets. legacyStored encrypts with key1_ and key2_, so useLegacyKeys must run before
 * it.
 */
#include "distribution_test.h"

#include "job_rows.h"

#include "crypto/compression.h"
#include "crypto/framed_cipher.h"
#include "crypto/kit/base64.h"
#include "crypto/kit/cipher.h"
#include "store/store_state.h"
#include "support/fakes_core.h"

namespace disttest {

void DistributionTest::SetUp()
{
    store::resetState();
    distribution::resetJobs();
    store::state().MasterPassword = QStringLiteral("Secret1");
    ASSERT_TRUE(dir_.isValid());
    // Only names the file: a test starts with no settings file on disk.
    distribution::jobs().ImportExportPrefsFile = fw::FolderItem(dir_.filePath(QStringLiteral("ImportExportPrefs.txt")));
}

void DistributionTest::TearDown()
{
    qunsetenv("QUENDREL_SETTING_IMPORTEXPORT_LEGACY_KEY1");
    qunsetenv("QUENDREL_SETTING_IMPORTEXPORT_LEGACY_KEY2");
    distribution::resetJobs();
    store::resetState();
}

QStringList DistributionTest::jobRows()
{
    return savedJobRows();
}

QStringList DistributionTest::reported()
{
    return testenv::fakeMessageBox().texts();
}

void DistributionTest::useLegacyKeys()
{
    key1_.clear();
    key2_.clear();
    for (int i = 0; i < 56; ++i) {
        key1_ += char(i * 7 + 3);
        key2_ += char(250 - i * 3);
    }
    qputenv("QUENDREL_SETTING_IMPORTEXPORT_LEGACY_KEY1", key1_.toHex());
    qputenv("QUENDREL_SETTING_IMPORTEXPORT_LEGACY_KEY2", key2_.toHex());
}

QByteArray DistributionTest::legacyStored(const QByteArray& text) const
{
    kit::BlowfishEcb first(key1_);
    kit::BlowfishEcb second(key2_);
    // Key 1 is the inner layer, so a reader must undo key 2 first.
    return kit::base64Encode(second.encryptAll(first.encryptAll(crypto::compressString(text) + crypto::crFiller(7))));
}

} // namespace disttest
