/*
 * Walks the job list once after a save, filters it by type and category, then either runs a job at
 * once or marks it as due; the shorter overload supplies the real job runner.
 */
#include "editor/export_jobs.h"

#include "distribution/job_list.h"
#include "framework/text/text.h"
#include "store/store_state.h"
#include "transfer/job_runner.h"
#include "transfer/transfer_state.h"

namespace editor {

namespace t = fw::text;

void runExportJobsForSave(const QString& category, const QString& oldCategory,
                          const std::function<void(int32_t)>& runJob)
{
    if (!store::state().EnableAutoDistribution)
        return;
    const distribution::JobListState& jobs = distribution::jobs();
    const QString tab(QChar(9));
    for (long j = 0; j < jobs.ImportExportNameArray.count(); ++j) {
        if (!t::eq(jobs.ImportExportTypeArray.at(j), u"Export"))
            continue;
        // Tabs at both ends make only whole names match: in a list of Mail and Webmail, a search
        // for Web finds nothing.
        const QString categories = tab + jobs.ImportExportCategoriesArray.at(j) + tab;
        // An empty old name is skipped because it would search for two adjacent tabs, which a job
        // with no categories contains.
        const bool concerned = t::contains(categories, tab + category + tab)
                               || (!oldCategory.isEmpty() && t::contains(categories, tab + oldCategory + tab));
        if (!concerned)
            continue;
        const QString& every = jobs.ImportExportEveryArray.at(j);
        if (t::eq(every, u"OnEveryChange")) {
            runJob(int32_t(j));
        } else if (t::startsWith(every, u"Every ")) {
            // A reference, so the removal changes the shared transfer state.
            fw::Array<QString>& upToDate = transfer::state().ExportedJobNameArray;
            const long at = t::indexOf(upToDate, jobs.ImportExportNameArray.at(j));
            if (at >= 0)
                upToDate.remove(at);
        }
    }
}

void runExportJobsForSave(const QString& category, const QString& oldCategory)
{
    runExportJobsForSave(category, oldCategory, [](int32_t j) { transfer::runDistributionJob(j, true); });
}

} // namespace editor
