#pragma once

#include <QString>

#include <cstdint>
#include <memory>

#include "framework/files/folder_item.h"
#include "framework/files/streams.h"
#include "framework/text/array.h"

// Module state of the import/export jobs that the rest of the program
// touches: the modal-window flag the scheduler honours, the activity log and
// the names of export jobs whose last export holds the current data.
namespace transfer {

struct TransferState {
    // A modal window of the program is open: the scheduler starts no queued
    // job. Set by the opener of such a window, cleared by the window.
    bool isModalDialogOpen = false;
    // The activity log "DistributionLog.txt" in the data folder, opened for
    // appending at launch and closed by the main window's Close event.
    fw::FolderItem DistributionLogFile;
    std::unique_ptr<fw::BinaryStream> DistributionLogStream;
    // Periodic export jobs whose last export holds the current data; a name
    // taken out makes the scheduler export that job at its next due time.
    fw::Array<QString> ExportedJobNameArray;
    // The change lines of the last import or merge, in the order made;
    // emptied when the next one starts.
    fw::Array<QString> ServiceChangeArray;
    // Title and text the next change report or general message takes.
    QString MessageWindowTitle;
    QString MessageWindowText;
    // Distribution texts already taken in this run: job name, ":", stamp.
    fw::Array<QString> ImportedStampList;
};

TransferState& state();
// Also resets the job queue and its request context (job_queue.h).
void resetState();

} // namespace transfer
