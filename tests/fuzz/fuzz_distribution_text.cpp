// Fuzz target: the reader of a distribution text, from its marker and stamp
// through both layers (under the built-in password and a job's) to the
// data text's pairs and records. Any input must give a status, never a
// crash, in time and memory proportional to its size.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "framework/text/encoding.h"
#include "server/command_envelope.h"
#include "transfer/data_text_pairs.h"
#include "transfer/distribution_import.h"
#include "transfer/service_merge.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const transfer::DistributionHeader header = transfer::readDistributionHeader(text);
    if (!header.status.isEmpty())
        return 0;
    const transfer::DistributionLayers layers =
        transfer::openDistributionLayers(header.outerLayer,
                                         { server::builtInDistributionPassword(), QStringLiteral("JobPw") });
    // The layers rarely open on fuzzed bytes, so the pair reader also takes
    // what follows the stamp as a data text of its own.
    const QByteArray dataText = layers.status.isEmpty() ? layers.dataText : header.outerLayer;
    const transfer::DataTextPairs pairs = transfer::readDataTextPairs(fw::markUtf8(dataText), QStringLiteral("JobPw"));
    const transfer::IncomingServices in = transfer::incomingServicesFromPairs(pairs.pairs);
    return in.records.size() <= size_t(pairs.pairs.count()) ? 0 : 1;
}
