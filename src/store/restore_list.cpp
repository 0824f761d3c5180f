#include "store/restore_list.h"

#include <algorithm>

#include "framework/files/atomic_replace.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"

namespace store {

namespace t = fw::text;

std::vector<RestorableBackup> restorableBackups(const std::vector<fw::FolderItem>& entries, const QString& account)
{
    std::vector<RestorableBackup> found;
    for (const fw::FolderItem& item : entries) {
        const QString name = item.name();
        if (!name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive) || !fw::saveTemporaryTarget(name).isEmpty())
            continue;
        const QString base = t::left(name, t::len(name) - 4);
        if (t::eq(t::nthField(base, u"-", 2), account) && t::eq(t::left(name, 8), u"PrefsDOW"))
            found.push_back({ item, fw::val(t::nthField(base, u"-", 3)) });
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const RestorableBackup& a, const RestorableBackup& b) { return a.stamp < b.stamp; });
    return found;
}

} // namespace store
