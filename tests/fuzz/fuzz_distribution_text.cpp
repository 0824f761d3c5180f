// Fuzz target: the reader of a distribution text, from its marker and stamp
// through both layers (under the built-in password and a job's) to the
// data text's pairs and records. Any input must give a status, never a
// crash, in time and memory proportional to its size; a text made under the
// job's password, once merged, is written again as a distribution text and
// reads back as the same services.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "export_round_trip.h"
#include "framework/text/encoding.h"
#include "fuzz_checks.h"
#include "fuzz_seeds.h"
#include "server/command_envelope.h"
#include "support/fakes_core.h"
#include "transfer/data_text_pairs.h"
#include "transfer/distribution_import.h"
#include "transfer/service_merge.h"

namespace {

// The data text inside a distribution text, empty when it does not open.
QByteArray openedDataText(const QByteArray& text)
{
    const transfer::DistributionHeader header = transfer::readDistributionHeader(text);
    if (!header.status.isEmpty())
        return {};
    const transfer::DistributionLayers layers =
        transfer::openDistributionLayers(header.outerLayer,
                                         { server::builtInDistributionPassword(), fuzzseeds::jobPassword() });
    return layers.status.isEmpty() ? layers.dataText : QByteArray();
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
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const transfer::DistributionHeader header = transfer::readDistributionHeader(text);
    if (!header.status.isEmpty())
        return 0;
    const QByteArray opened = openedDataText(text);
    // The layers rarely open on fuzzed bytes, so the pair reader also takes
    // what follows the stamp as a data text of its own.
    const QString password = fuzzseeds::jobPassword();
    const QByteArray dataText = opened.isEmpty() ? header.outerLayer : opened;
    const transfer::DataTextPairs pairs = transfer::readDataTextPairs(fw::markUtf8(dataText), password);
    transfer::IncomingServices in = transfer::incomingServicesFromPairs(pairs.pairs);
    fuzzcheck::require(in.records.size() <= size_t(pairs.pairs.count()), "no more records than pairs");
    // The import merges only a text made under the job's password.
    if (opened.isEmpty() || !pairs.madeUnder(password))
        return 0;
    fuzzcheck::checkWrittenAgain(std::move(in), password, true, openedDataText);
    return 0;
}
