#include "organiser/organiser_changes.h"

#include <exception>
#include <vector>

#include "distribution/job_list.h"
#include "distribution/job_list_file.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "framework/time/clock.h"
#include "organiser/organiser_rules.h"
#include "store/category_helpers.h"
#include "store/error_reporter.h"
#include "store/service_table.h"
#include "store/store_state.h"
#include "transfer/scheduler.h"
#include "transfer/transfer_state.h"

namespace organiser {

namespace t = fw::text;

namespace {

using Change = std::function<void(store::ServiceRecordClass&)>;

// Applies the change to the services at those indices, all with one
// stamp; returns how many it changed.
long changeAt(const std::vector<long>& indices, const Change& change)
{
    const QString stamp = changeStamp();
    for (long i : indices) {
        store::ServiceRecordClass& r = store::state().Services.at(i);
        change(r);
        r.ServiceUpdateTime = stamp;
    }
    if (!indices.empty())
        store::state().ServiceDataChanged = true;
    return long(indices.size());
}

// Each dropped name's live service (the last of equal names).
long applyToDropped(const QString& droppedText, const Change& change)
{
    const fw::Dictionary<int32_t> index = store::buildServiceNameIndex();
    std::vector<long> indices;
    for (const QString& name : droppedNames(droppedText))
        if (index.hasKey(name))
            indices.push_back(index.value(name));
    return changeAt(indices, change);
}

// Every service that matches.
long applyWhere(const std::function<bool(const store::ServiceRecordClass&)>& matches, const Change& change)
{
    std::vector<long> indices;
    const store::ServiceTable& services = store::state().Services;
    for (long i = 0; i < services.count(); ++i)
        if (matches(services.at(i)))
            indices.push_back(i);
    return changeAt(indices, change);
}

bool anyService(const std::function<bool(const store::ServiceRecordClass&)>& matches)
{
    for (const store::ServiceRecordClass& r : store::state().Services)
        if (matches(r))
            return true;
    return false;
}

// Refuses the name with its message; true when it may be given.
bool accepted(const QString& refusal)
{
    if (refusal.isEmpty())
        return true;
    store::reportError(refusal);
    return false;
}

// The scheduler's timer, off for the lifetime of the object and brought
// back at the next quarter minute when it ends, however that happens.
class SchedulerPause {
public:
    SchedulerPause() { transfer::quarterMinuteTimer().setMode(fw::Timer::Off); }
    ~SchedulerPause() { transfer::resyncQuarterMinuteTimer(); }
    SchedulerPause(const SchedulerPause&) = delete;
    SchedulerPause& operator=(const SchedulerPause&) = delete;
};

QString rewriteAndSaveJobs(const QString& oldName, const QString& newName)
{
    SchedulerPause pause;
    try {
        for (QString& categories : distribution::jobs().ImportExportCategoriesArray)
            categories = renamedJobCategories(categories, oldName, newName);
        return distribution::saveImportExportPrefs();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace

QString changeStamp()
{
    return fw::format(fw::now().totalSeconds(), u"#");
}

long moveToCategory(const QString& droppedText, const QString& category)
{
    if (!refusedCategoryName(category).isEmpty())
        return 0;
    store::StoreState& s = store::state();
    if (t::indexOf(s.CategoryNameArray, category) < 0) {
        s.CategoryNameArray.append(category);
        store::sortCategories();
        s.ServiceDataChanged = true;
    }
    const bool keepsSubcategory = t::eq(category, QStringView(store::kCategoryBookmark));
    return applyToDropped(droppedText, [&](store::ServiceRecordClass& r) {
        r.ServiceCategory = category;
        if (!keepsSubcategory)
            r.ServiceSubCategory.clear();
    });
}

long moveToSubcategory(const QString& droppedText, const QString& subCategory)
{
    return applyToDropped(droppedText, [&](store::ServiceRecordClass& r) { r.ServiceSubCategory = subCategory; });
}

bool renameCategory(const QString& oldName, const QString& newName, const MergeQuestion& askMerge)
{
    if (!accepted(refusedCategoryName(newName)))
        return false;
    store::StoreState& s = store::state();
    const bool merge = t::indexOf(s.CategoryNameArray, newName) >= 0;
    if (merge && !askMerge())
        return false;
    const long entry = t::indexOf(s.CategoryNameArray, oldName);
    if (entry < 0)
        return true;
    if (merge)
        s.CategoryNameArray.remove(entry);
    else
        s.CategoryNameArray.at(entry) = newName;
    s.ServiceDataChanged = true;
    applyWhere([&](const store::ServiceRecordClass& r) { return t::eq(r.ServiceCategory, oldName); },
               [&](store::ServiceRecordClass& r) { r.ServiceCategory = newName; });
    if (t::eq(s.UserNameAccount, u"Default"))
        renameCategoryInJobs(oldName, newName);
    transfer::state().ImportedStampList.clear();
    transfer::state().ExportedJobNameArray.clear();
    return true;
}

QString renameCategoryInJobs(const QString& oldName, const QString& newName)
{
    const QString error = rewriteAndSaveJobs(oldName, newName);
    if (!error.isEmpty()) {
        const QString& br = store::state().MessageLineEnd;
        store::reportError(QStringLiteral("The auto-distribution settings could not be saved.") + br + br + error);
    }
    return error;
}

bool renameUpperLevel(const QString& category, const QString& oldName, const QString& newName,
                      const MergeQuestion& askMerge)
{
    if (!accepted(refusedSubcategoryName(newName)))
        return false;
    const auto inCategoryWithUpper = [&](const QString& upper) {
        return [&category, upper](const store::ServiceRecordClass& r) {
            return t::eq(r.ServiceCategory, category) && t::eq(upperLevel(r.ServiceSubCategory), upper);
        };
    };
    if (anyService(inCategoryWithUpper(newName)) && !askMerge())
        return false;
    applyWhere(inCategoryWithUpper(oldName), [&](store::ServiceRecordClass& r) {
        r.ServiceSubCategory = joinSubcategory(newName, lowerLevel(r.ServiceSubCategory));
    });
    return true;
}

bool renameLowerLevel(const QString& category, const QString& upper, const QString& oldName, const QString& newName,
                      const MergeQuestion& askMerge)
{
    if (!accepted(refusedSubcategoryName(newName)))
        return false;
    const auto underUpperWithLower = [&](const QString& lower) {
        return [&category, &upper, lower](const store::ServiceRecordClass& r) {
            return t::eq(r.ServiceCategory, category) && t::eq(upperLevel(r.ServiceSubCategory), upper)
                   && t::eq(lowerLevel(r.ServiceSubCategory), lower);
        };
    };
    if (anyService(underUpperWithLower(newName)) && !askMerge())
        return false;
    applyWhere(underUpperWithLower(oldName),
               [&](store::ServiceRecordClass& r) { r.ServiceSubCategory = upper + QLatin1Char('/') + newName; });
    return true;
}

long findLiveService(const QString& name)
{
    const store::ServiceTable& services = store::state().Services;
    for (long i = 0; i < services.count(); ++i)
        if (store::isLiveService(i) && t::eq(services.at(i).ServiceName, name))
            return i;
    return -1;
}

bool deleteService(const QString& name)
{
    const long i = findLiveService(name);
    if (i < 0)
        return false;
    store::ServiceRecordClass& r = store::state().Services.at(i);
    r.ServiceUpdateTime = QLatin1Char('-') + changeStamp();
    r.ServiceCategory = QString::fromUtf16(store::kCategoryDeleted);
    r.ServiceUsername = QStringLiteral("O");
    r.ServicePassword = QStringLiteral("O");
    r.ServiceNotes.clear();
    r.ServiceWebAddress.clear();
    store::state().ServiceDataChanged = true;
    return true;
}

} // namespace organiser
