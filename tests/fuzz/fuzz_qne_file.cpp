// Fuzz target: the reader of an encrypted data export (".qne"): the
// data-file cipher, then the data text's pairs with its core block opened
// under the typed password, then the records the merge would take. Any
// input must give a result, never a crash, in time and memory proportional
// to its size; an export made under the password, once merged, exports
// again and reads back as the same services.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "crypto/data_file_cipher.h"
#include "export_round_trip.h"
#include "framework/text/encoding.h"
#include "fuzz_checks.h"
#include "fuzz_seeds.h"
#include "support/fakes_core.h"
#include "transfer/data_text_pairs.h"
#include "transfer/service_merge.h"

namespace {

void readAsExport(const QString& dataText)
{
    const QString password = fuzzseeds::exportPassword();
    const transfer::DataTextPairs pairs = transfer::readDataTextPairs(dataText, password);
    transfer::IncomingServices in = transfer::incomingServicesFromPairs(pairs.pairs);
    fuzzcheck::require(in.records.size() <= size_t(pairs.pairs.count()), "no more records than pairs");
    // The import takes only an export made under the typed password.
    if (!pairs.madeUnder(password))
        return;
    fuzzcheck::checkWrittenAgain(std::move(in), password, false,
                                 [](const QByteArray& file) { return crypto::decryptPreferences(file, true); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The clock and random source the writer takes.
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
    readAsExport(fw::markUtf8(crypto::decryptPreferences(bytes, true)));
    readAsExport(fw::markUtf8(bytes));
    return 0;
}
