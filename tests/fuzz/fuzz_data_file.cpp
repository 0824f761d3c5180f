// Fuzz target: a stored data file as the start-up reads it: the data-file
// cipher, the settings pairs, the loader (both versions), then the core
// block opened with a master password and its records. Any input must give
// a result, never a crash, in time and memory proportional to its size: no
// more services than the pairs the text holds.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "crypto/core_block.h"
#include "crypto/data_file_cipher.h"
#include "framework/text/encoding.h"
#include "store/core_unlock.h"
#include "store/data_loader.h"
#include "store/service_table.h"
#include "store/settings_dictionary.h"
#include "store/store_state.h"
#include "support/fakes_core.h"

namespace {

// The seeds' master password (corpus/fuzz_data_file/valid.txt).
const QString kPassword = QStringLiteral("Fuzz-Pass1");

int load(const QString& text)
{
    store::resetState();
    store::loadMasterNameValuePairs(text);
    store::loadServiceData(QString());
    store::unlockCoreBlock(store::state().StoredCoreBlock, crypto::hashMasterPassword(kPassword));
    return store::serviceCount() <= store::state().MasterNameValuePairs.count() ? 0 : 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The in-memory stand-ins of the windows the loader reports to.
    static const bool prepared = [] {
        testenv::installCoreFakes();
        return true;
    }();
    (void)prepared;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The file as stored, and (since fuzzed bytes rarely decipher) the same
    // bytes as a deciphered data text.
    return load(fw::markUtf8(crypto::decryptPreferences(bytes, true))) + load(fw::markUtf8(bytes));
}
