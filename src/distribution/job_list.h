#pragma once

#include <QHash>
#include <QString>

#include <optional>

#include "framework/files/folder_item.h"
#include "framework/text/array.h"

// The distribution job list: six parallel arrays, one entry per job, the
// first job at index 0. The six arrays always have the same length.
namespace distribution {

struct JobListState {
    fw::Array<QString> ImportExportNameArray;
    // "Import" or "Export".
    fw::Array<QString> ImportExportTypeArray;
    // "OnEveryChange", "Manually", or "Every " and minutes.
    fw::Array<QString> ImportExportEveryArray;
    fw::Array<QString> ImportExportPasswordArray;
    // "file://" and the Base64 text of the file's reference, "http://" and a
    // web address, "BrindlecoteServer" or "QNServer".
    fw::Array<QString> ImportExportFilePathURLArray;
    // Category names joined by TAB.
    fw::Array<QString> ImportExportCategoriesArray;
    // "ImportExportPrefs.txt" in the data folder, where the list is kept;
    // nil until the start-up sets it.
    fw::FolderItem ImportExportPrefsFile;
    // "xVersionx" of the settings file last read: "1.0", "2.0", or empty
    // when its text was unreadable.
    QString ImportExportPrefsVersion;
    // The name/value pairs of the settings text last read (keys folded to
    // lower case); none before the first read.
    std::optional<QHash<QString, QString>> IENameValuePairs;
};

JobListState& jobs();
void resetJobs();

// One job of the list, its six fields together.
struct DistributionJob {
    QString name;
    QString type;
    QString every;
    QString password;
    QString location;
    QString categories;
};

// The number of jobs in the list.
long jobCount();
// The job at that index of the saved list; none when the index is out of
// range.
std::optional<DistributionJob> savedJob(long index);
// Empties the six arrays (the settings file's reference, version and pairs
// stay).
void resetJobList();
// Appends a job at the end of the list (all six arrays).
void appendJob(const DistributionJob& job);
// Removes every job whose name begins with "XXXOnlineSync" (ignoring case).
void removeOnlineSyncJobs();
// True for a name the online-sync jobs reserve ("XXXOnlineSync" and
// anything, ignoring case).
bool isOnlineSyncJobName(const QString& name);

} // namespace distribution
