#pragma once

#include <QString>

#include <cstdint>

#include "transfer/service_merge.h"

// The activity log "DistributionLog.txt" (entries of text and CR, appended
// and flushed one by one) and the import report: the change lines of the
// last import or merge (ServiceChangeArray), written to the log and shown in
// the change report window.
namespace transfer {

// Appends text + CR to the activity log while it is open and flushes it, so
// the entry is on disk when the call returns; passes it to the monitor
// without display. A write error passes to the caller.
void writeLogEntry(const QString& text);

// Makes ServiceChangeArray the lines of this merge.
void takeChangeLines(const MergeResult& merge);

// The import result block: an empty entry, source + " completed at " +
// stamp + " (" + added + " added, " + updated + " updated)", then the change
// lines joined by CR as one entry. A failure is reported as
// "Module1.logImportedServices".
void logImportedServices(const QString& source, int32_t added, int32_t updated);

// The import report: "Import Complete" with the counts and the change lines,
// shown modally with the idle lock and the scheduler held off until it
// closes. A failure is reported as "Module1.showImportedServices".
void showImportedServices(int32_t added, int32_t updated);

} // namespace transfer
