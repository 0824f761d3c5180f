#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace editor {

// After a save: while auto-distribution is on, every export job of the job
// list whose categories hold the saved category (or, after a change of name,
// the renamed service's old category) runs now when its period is
// "OnEveryChange", through `runJob` with the job's index, and is made due
// again when its period is "Every " and minutes (its name leaves
// ExportedJobNameArray). Manual jobs and import jobs are left alone.
void runExportJobsForSave(const QString& category, const QString& oldCategory,
                          const std::function<void(int32_t)>& runJob);

// The same, running the jobs from the saved job list.
void runExportJobsForSave(const QString& category, const QString& oldCategory);

} // namespace editor
