#include "server/sync_jobs.h"

#include <algorithm>

#include "distribution/job_list.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "server/server_state.h"
#include "store/store_state.h"

namespace server {

void addQNServerSyncJobs()
{
    const store::StoreState& s = store::state();
    QString categories;
    for (const QString& name : s.CategoryNameArray)
        if (!fw::text::eq(name, u"DAVoruziredive") && !fw::text::eq(name, u"All"))
            categories += name + QChar(9);
    // No minute count at all for a period that is not above 0, so that the
    // download never falls due rather than falling due at every check. A
    // period above 0 is at least one minute: one under half a minute would
    // round to "Every 0", which falls due once and never again.
    const double period = fw::val(state().QNServerNextSyncPeriod) * 60;
    const QString minutes = period > 0 ? fw::format(std::max(period, 1.0), u"#") : QString();

    distribution::resetJobList();
    distribution::appendJob({ QStringLiteral("XXXQNServerSyncDownloadXXX"), QStringLiteral("Import"),
                              QStringLiteral("Every ") + minutes, s.MasterPassword, QStringLiteral("QNServer"),
                              categories });
    distribution::appendJob({ QStringLiteral("XXXQNServerSyncUploadXXX"), QStringLiteral("Export"),
                              QStringLiteral("Manually"), s.MasterPassword, QStringLiteral("QNServer"), categories });
}

} // namespace server
