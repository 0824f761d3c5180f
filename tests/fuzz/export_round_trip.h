#pragma once

// The save-and-reload check of the readers of another installation's data
// (an encrypted export, a distribution text): what the merge took from it,
// written again by the program's writer under the same password and read
// by the same reader, gives the same services.

#include <QByteArray>
#include <QString>

#include <functional>
#include <utility>

#include "framework/files/folder_item.h"
#include "framework/text/encoding.h"
#include "fuzz_checks.h"
#include "store/data_file.h"
#include "store/data_text_writer.h"
#include "store/service_record.h"
#include "store/store_state.h"
#include "transfer/data_text_pairs.h"
#include "transfer/service_merge.h"

namespace fuzzcheck {

// The services the reader opened under `password`, merged into an empty
// account and written in the normal or the distribution form; `readBack`
// turns that file into a data text again.
inline void checkWrittenAgain(transfer::IncomingServices incoming, const QString& password, bool distribution,
                              const std::function<QByteArray(const QByteArray&)>& readBack)
{
    store::resetState();
    store::StoreState& s = store::state();
    s.DistributionPassword = password;
    transfer::mergeServices(s.Services, std::move(incoming));
    const QString text = store::buildServiceDataText({}, password);
    const QByteArray file =
        store::saveEncryptedDataFile(fw::FolderItem(), fw::utf8Bytes(text), distribution, store::SaveGuard::Always);
    require(!file.isEmpty(), "the writer writes what the reader opened");
    const transfer::DataTextPairs again = transfer::readDataTextPairs(fw::markUtf8(readBack(file)), password);
    require(again.madeUnder(password), "what was written opens under its password");
    require(readBackAsSaved(s.Services, transfer::incomingServicesFromPairs(again.pairs).records),
            "what was written reads back as the same services");
}

} // namespace fuzzcheck
