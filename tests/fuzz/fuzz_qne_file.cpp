// Fuzz target: the reader of an encrypted data export (".qne"): the
// data-file cipher, then the data text's pairs with its core block opened
// under the typed password, then the records the merge would take. Any
// input must give a result, never a crash, in time and memory proportional
// to its size.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "crypto/data_file_cipher.h"
#include "framework/text/encoding.h"
#include "transfer/data_text_pairs.h"
#include "transfer/service_merge.h"

namespace {

size_t readAsExport(const QString& dataText)
{
    const transfer::DataTextPairs pairs = transfer::readDataTextPairs(dataText, QStringLiteral("FilePw"));
    const transfer::IncomingServices in = transfer::incomingServicesFromPairs(pairs.pairs);
    return in.records.size() <= size_t(pairs.pairs.count()) ? 0 : 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The file as stored, and (since fuzzed bytes rarely decipher) the same
    // bytes as a deciphered data text.
    const QByteArray text = crypto::decryptPreferences(bytes, true);
    return int(readAsExport(fw::markUtf8(text)) + readAsExport(fw::markUtf8(bytes)));
}
