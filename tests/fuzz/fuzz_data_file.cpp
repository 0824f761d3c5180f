// Fuzz target: a stored data file as the start-up reads it: the data-file
// cipher, the settings pairs, the loader (both versions), then the core
// block opened both ways the unlock offers, with the master password and
// with the recovery answers (the clue unmasked), and its records. Any input
// must give a result, never a crash, in time and memory proportional to its
// size: no more services than the pairs the text holds, and what opens
// saves and loads back the same, by the password and by the answers alike.
// The same bytes are also read as a version-1.0 text in file order, and the
// pairs cut from the bytes must be those of the whole text.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "crypto/core_block.h"
#include "crypto/data_file_cipher.h"
#include "framework/text/encoding.h"
#include "fuzz_checks.h"
#include "fuzz_seeds.h"
#include "store/core_unlock.h"
#include "store/data_loader.h"
#include "store/data_text_writer.h"
#include "store/recovery_clue.h"
#include "store/service_table.h"
#include "store/settings_dictionary.h"
#include "store/store_state.h"
#include "support/fakes_core.h"

namespace {

using fuzzcheck::require;

void readPairs(const QString& text)
{
    store::resetState();
    store::loadMasterNameValuePairs(text);
    store::loadServiceData(QString());
    require(store::serviceCount() <= store::settingsKeyCount(), "no more services than pairs");
}

// What opened, saved under the seeds' password (the block may hold any
// password, or none) with the answers it held, and read again: the same
// services come back, and both the password and those answers open it.
void saveAndReload()
{
    store::StoreState& s = store::state();
    const store::ServiceTable held = s.Services;
    const fw::Array<QString> answers = s.MasterAnswerArray;
    s.MasterPassword = fuzzseeds::masterPassword();
    const QString saved = store::buildServiceDataText(s.SaveCategoryFilter, s.MasterPassword);

    readPairs(saved);
    require(store::unlockCoreBlock(s.StoredCoreBlock, crypto::hashMasterPassword(fuzzseeds::masterPassword())),
            "the saved data opens with its password");
    const std::vector<store::ServiceRecordClass> reloaded(s.Services.begin(), s.Services.end());
    require(fuzzcheck::readBackAsSaved(held, reloaded), "the saved services load back the same");
    if (store::hashRecoveryAnswers(answers).isEmpty())
        return;
    const QString clue = s.StoredRecoveryClue;
    readPairs(saved);
    require(store::unlockCoreBlock(s.StoredCoreBlock, store::recoveryKey(clue, answers)),
            "the saved data opens with its recovery answers");
    require(store::serviceCount() == long(reloaded.size()), "the answers open the same services");
}

// Loads the text and opens its core block, first with the master password,
// then (read afresh) with the recovery answers.
void load(const QString& text)
{
    readPairs(text);
    if (store::unlockCoreBlock(store::state().StoredCoreBlock, crypto::hashMasterPassword(fuzzseeds::masterPassword())))
        saveAndReload();
    readPairs(text);
    const store::StoreState& s = store::state();
    if (store::unlockCoreBlock(s.StoredCoreBlock,
                               store::recoveryKey(s.StoredRecoveryClue, fuzzseeds::recoveryAnswers())))
        saveAndReload();
}

// The text cut from its bytes, as start-up reads a data file, gives the
// dictionary that the whole text made text first gives.
void samePairsFromBytes(const QByteArray& bytes)
{
    store::resetState();
    store::loadMasterNameValuePairs(fw::markUtf8(bytes));
    const auto whole = store::settingsPairs().entries();
    store::resetState();
    store::loadMasterNameValuePairsUtf8(bytes);
    require(store::settingsPairs().entries() == whole, "the bytes give the pairs of the whole text");
}

// A version-1.0 text read line after line, as the loader does when the
// text's keys come in file order.
void loadInOrder(const QString& text)
{
    store::resetState();
    store::state().SequentialPrefReading = true;
    store::loadServiceData(text);
    store::state().SequentialPrefReading = false;
    require(store::serviceCount() <= text.count(QChar(13)) + 1, "no more version-1.0 services than lines");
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
    // Each input starts from fresh fakes, so none sees what another left.
    testenv::resetCoreFakes();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The file as stored, and (since fuzzed bytes rarely decipher) the same
    // bytes as a deciphered data text.
    const QString raw = fw::markUtf8(bytes);
    const QByteArray deciphered = crypto::decryptPreferences(bytes, true);
    samePairsFromBytes(deciphered);
    samePairsFromBytes(bytes);
    load(fw::markUtf8(deciphered));
    load(raw);
    loadInOrder(raw);
    return 0;
}
