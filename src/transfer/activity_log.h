#pragma once

#include <QString>
#include <QStringList>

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
// stamp + " (" + added + " added, " + updated + " updated)", the reading
// notes joined by CR as one entry when there are any, then the change
// lines joined by CR as one entry. A failure is reported as
// "Module1.logImportedServices".
//
// Reading notes are what an import says of the file beyond the changes:
// where its reading stopped, what it left out, the character set it was
// read in (readingNotes of the import flow).
void logImportedServices(const QString& source, int32_t added, int32_t updated, const QStringList& notes = {});

// The import report: "Import Complete" with the counts, the reading notes
// below them (after an empty line) and the change lines, shown modally with
// the idle lock and the scheduler held off until it closes. A failure is
// reported as "Module1.showImportedServices".
void showImportedServices(int32_t added, int32_t updated, const QStringList& notes = {});

// A message with the reading notes below it, after an empty line; the
// message alone when there are none.
QString withReadingNotes(const QString& message, const QStringList& notes);

} // namespace transfer
