// Fuzz target: a stored data file as the start-up reads it: the data-file
// cipher, the settings pairs, the loader (both versions), then the core
// block opened with a master password and its records. Any input must give
// a result, never a crash, in time and memory proportional to its size: no
// more services than the pairs the text holds, and what opens saves and
// loads back the same. The same bytes are also read as a version-1.0 text
// in file order.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

#include "crypto/core_block.h"
#include "crypto/data_file_cipher.h"
#include "framework/text/encoding.h"
#include "store/core_unlock.h"
#include "store/data_loader.h"
#include "store/data_text_writer.h"
#include "store/service_table.h"
#include "store/settings_dictionary.h"
#include "store/store_state.h"
#include "support/fakes_core.h"

namespace {

// The seeds' master password (corpus/fuzz_data_file/valid.txt).
const QString kPassword = QStringLiteral("Fuzz-Pass1");

QStringList namesHeld()
{
    QStringList names;
    for (const store::ServiceRecordClass& r : store::state().Services)
        names << r.ServiceName + u'\t' + r.ServicePassword + u'\t' + r.ServiceUpdateTime;
    return names;
}

// Loads the text; when it opens, saves what it held and loads that again:
// the same services must come back.
int load(const QString& text)
{
    store::resetState();
    store::loadMasterNameValuePairs(text);
    store::loadServiceData(QString());
    const bool opened = store::unlockCoreBlock(store::state().StoredCoreBlock, crypto::hashMasterPassword(kPassword));
    if (store::serviceCount() > store::settingsKeyCount())
        return 1;
    if (!opened)
        return 0;
    const QStringList held = namesHeld();
    store::state().MasterPassword = kPassword;
    const QString saved = store::buildServiceDataText(store::state().SaveCategoryFilter, kPassword);
    store::resetState();
    store::loadMasterNameValuePairs(saved);
    store::loadServiceData(QString());
    if (!store::unlockCoreBlock(store::state().StoredCoreBlock, crypto::hashMasterPassword(kPassword)))
        return 1;
    return namesHeld() == held ? 0 : 1;
}

// A version-1.0 text read line after line, as the loader does when the
// text's keys come in file order.
int loadInOrder(const QString& text)
{
    store::resetState();
    store::state().SequentialPrefReading = true;
    store::loadServiceData(text);
    store::state().SequentialPrefReading = false;
    return store::serviceCount() <= text.count(QChar(13)) + 1 ? 0 : 1;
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
    const QString raw = fw::markUtf8(bytes);
    return load(fw::markUtf8(crypto::decryptPreferences(bytes, true))) + load(raw) + loadInOrder(raw);
}
