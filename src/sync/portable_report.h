#pragma once

#include <QString>

#include "sync/portable_merge.h"

namespace portable {

// The title of the report of a merge that changed something.
QString synchronizationReportTitle();

// Its message: two fixed sentences, then the six counters, portable added,
// updated and deleted, desktop added, updated and deleted, one per line;
// every line ends in CR.
QString synchronizationReportMessage(const PortableMergeCounters& counters);

} // namespace portable
