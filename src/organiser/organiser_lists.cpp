#include "organiser/organiser_lists.h"

#include <algorithm>

#include "framework/text/collation.h"
#include "framework/text/text.h"
#include "organiser/organiser_rules.h"
#include "store/category_helpers.h"
#include "store/service_table.h"
#include "store/store_state.h"

namespace organiser {

namespace t = fw::text;

namespace {

QString orNoSubcategory(const QString& level)
{
    return level.isEmpty() ? QString::fromUtf16(kNoSubcategory) : level;
}

bool passesSubcategory(const ServiceFilter& f, const QString& subCategory)
{
    if (!f.category || f.upperRow == 0)
        return true;
    if (f.upperRow == 1 && subCategory.isEmpty())
        return true;
    // Otherwise the upper level is compared with the chosen row's text: ""
    // when no row is chosen, and the literal "No Subcategory" on that row,
    // which an older data file may hold as a stored upper level.
    if (!t::eq(upperLevel(subCategory), f.upperText))
        return false;
    if (f.lowerRow < 0)
        return true;
    const QString lower = lowerLevel(subCategory);
    return f.lowerRow == 0 ? lower.isEmpty() : t::eq(lower, f.lowerText);
}

ServiceKind kindOf(long i)
{
    if (store::isBookmarkService(int32_t(i)))
        return ServiceKind::Bookmark;
    if (store::isTextclipOnlyService(int32_t(i)))
        return ServiceKind::Textclip;
    return ServiceKind::Other;
}

} // namespace

SubcategoryTree SubcategoryTree::of(const QString& category)
{
    SubcategoryTree tree;
    const store::ServiceTable& services = store::state().Services;
    for (long i = 0; i < services.count(); ++i) {
        const store::ServiceRecordClass& r = services.at(i);
        if (!store::isLiveService(r) || !t::eq(r.ServiceCategory, category))
            continue;
        tree.lowerSet(orNoSubcategory(upperLevel(r.ServiceSubCategory)))
            .set(orNoSubcategory(lowerLevel(r.ServiceSubCategory)), true);
    }
    return tree;
}

fw::Dictionary<bool>& SubcategoryTree::lowerSet(const QString& upper)
{
    if (!MSBSubCategoryDict.hasKey(upper)) {
        LSBDictArray.emplace_back();
        MSBSubCategoryDict.set(upper, int32_t(LSBDictArray.size() - 1));
    }
    return LSBDictArray.at(size_t(MSBSubCategoryDict.value(upper)));
}

QStringList SubcategoryTree::upperRows() const
{
    QStringList names;
    for (const auto& [name, index] : MSBSubCategoryDict)
        if (!t::eq(name, QStringView(kNoSubcategory)))
            names.append(name);
    t::sortAlphabetically(names);
    names.prepend(QString::fromUtf16(kNoSubcategory));
    names.prepend(QString::fromUtf16(kAllSubcategories));
    return names;
}

QStringList SubcategoryTree::lowerRows(const QString& upper)
{
    QStringList names;
    for (const auto& [name, on] : lowerSet(upper))
        if (!name.isEmpty() && !t::eq(name, QStringView(kNoSubcategory)))
            names.append(name);
    t::sortAlphabetically(names);
    names.prepend(QString::fromUtf16(kNoSubcategory));
    return names;
}

void SubcategoryTree::renameLower(const QString& upper, const QString& oldName, const QString& newName)
{
    if (!MSBSubCategoryDict.hasKey(upper))
        return;
    fw::Dictionary<bool>& set = lowerSet(upper);
    if (set.remove(oldName))
        set.set(newName, true);
}

QStringList categoryRows()
{
    QStringList rows;
    for (const QString& name : store::state().CategoryNameArray)
        if (!t::eq(name, QStringView(store::kCategoryAll)))
            rows.append(name);
    return rows;
}

std::vector<ListedService> listedServices(const ServiceFilter& filter)
{
    fw::Dictionary<ServiceKind> kinds;
    QStringList names;
    const store::ServiceTable& services = store::state().Services;
    for (long i = 0; i < services.count(); ++i) {
        const store::ServiceRecordClass& r = services.at(i);
        if (!store::isLiveService(r))
            continue;
        if (filter.category && !t::eq(r.ServiceCategory, *filter.category))
            continue;
        if (!passesSearch(r.ServiceName, filter.search) || !passesSubcategory(filter, r.ServiceSubCategory))
            continue;
        names.append(r.ServiceName);
        kinds.set(r.ServiceName, kindOf(i));
    }
    t::sortAlphabetically(names);
    std::vector<ListedService> listed;
    listed.reserve(size_t(names.size()));
    for (const QString& name : names)
        listed.push_back({ name, kinds.value(name) });
    return listed;
}

} // namespace organiser
