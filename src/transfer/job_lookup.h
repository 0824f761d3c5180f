#pragma once

#include <QString>

#include <cstdint>

#include "framework/files/folder_item.h"

// The job engine's small shared routines: finding a job by name, the marks
// of export jobs whose last export holds the current data, the prefix and
// time stamp of monitor lines, the readable target of a job, the activity
// log's auto-import failures, and the stored file reference of a "file://"
// location. Text comparisons ignore letter case.
namespace transfer {

// Index of the first job whose name equals `name`; -1 when none does.
int32_t findDistributionJob(const QString& name);
// Index of the first job whose name and type both equal these; -1 when none.
int32_t findDistributionJob(const QString& name, const QString& type);

// Tests and marks: true when the name is already in ExportedJobNameArray;
// otherwise appends it there and answers false.
bool queueDistributionJob(const QString& jobName);
// Only the test: whether the name is marked.
bool isDistributionJobMarked(const QString& jobName);

// "QNServerSync - " for names beginning "XXXQNServerSync", "OnlineSync - "
// for "XXXOnlineSync", "Auto-Distribution - " for any other; an empty name
// stands for CurrentJobName.
QString distributionJobLogPrefix(const QString& jobName);

// The current local time in the long form (with seconds), lower case, every
// blank taken out, one blank, and the abbreviated date: "3:07:45pm Mar 4,
// 2014".
QString timeDateStamp();

// Where the named job reads or writes, for monitor lines: a "file://" job's
// path (each ":" of the readable path shown as "/", so the absolute path), an
// import's "http://" address unchanged; the empty text otherwise, for a name
// no job has and for a reference that no longer resolves.
QString distributionJobDisplayPath(const QString& jobName);

// An empty entry and then "Auto-Import '" + name + "' error at " + stamp +
// ": " + message in the activity log.
void logAutoImportError(const QString& jobName, const QString& message);

// One line of the diagnostic monitor, shown while it is open.
void writeJobMonitorLine(const QString& text);

// The file of a "file://" location: its target is the Base64 text of the
// file's absolute path (UTF-8). Nil when the text does not decode to an
// absolute path.
fw::FolderItem jobLocationFile(const QString& target);
// The "file://" location of a file, as the auto-distribution window stores it.
QString jobFileLocation(const fw::FolderItem& file);

} // namespace transfer
