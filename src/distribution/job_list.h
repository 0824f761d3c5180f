#pragma once

#include <QString>

#include "framework/files/folder_item.h"
#include "framework/text/array.h"

// The distribution job list: six parallel arrays, one entry per job.
namespace distribution {

struct JobListState {
    fw::Array<QString> ImportExportNameArray;
    // "Import" or "Export".
    fw::Array<QString> ImportExportTypeArray;
    // "OnEveryChange", "Manually", or "Every " and minutes.
    fw::Array<QString> ImportExportEveryArray;
    fw::Array<QString> ImportExportPasswordArray;
    fw::Array<QString> ImportExportFilePathURLArray;
    // Category names joined by TAB.
    fw::Array<QString> ImportExportCategoriesArray;
    // "ImportExportPrefs.txt" in the data folder, where the list is kept;
    // nil until the start-up sets it.
    fw::FolderItem ImportExportPrefsFile;
};

JobListState& jobs();
void resetJobs();

} // namespace distribution
