#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

#include "framework/text/dictionary.h"

// What the organiser's lists show, worked out from the service table: the
// subcategory tree of one category, the rows of the three lists, and the
// services that pass the chosen branch and the search. Only live services
// (update time above 0) count anywhere.
namespace organiser {

// The subcategory tree of the chosen category: each upper-level name ("No
// Subcategory" for an empty one) to its index in LSBDictArray, whose
// dictionary holds the lower-level names filed under it ("No Subcategory"
// for an empty one) with the value true.
struct SubcategoryTree {
    fw::Dictionary<int32_t> MSBSubCategoryDict;
    std::vector<fw::Dictionary<bool>> LSBDictArray;

    // The tree of the live services whose category is `category`.
    static SubcategoryTree of(const QString& category);

    // "All Subcategories", "No Subcategory", then the other upper-level
    // names, sorted.
    QStringList upperRows() const;
    // "No Subcategory", then the lower-level names filed under `upper`,
    // sorted. An upper level not filed yet gets an empty entry.
    QStringList lowerRows(const QString& upper);
    // A lower-level rename under `upper`: `oldName` is filed as `newName`.
    void renameLower(const QString& upper, const QString& oldName, const QString& newName);

private:
    fw::Dictionary<bool>& lowerSet(const QString& upper);
};

// The category list's rows after the fixed "All": the listed categories
// other than "All", in their order.
QStringList categoryRows();

// The branch chosen in the three lists, as the service list filters by it.
struct ServiceFilter {
    // The chosen category; none for "All" (every category).
    std::optional<QString> category;
    // The chosen upper-level row: 0 "All Subcategories" (no filter), 1 "No
    // Subcategory" (no subcategory at all, or that text stored as the
    // upper level), a later row by its text; -1 for no choice (an empty
    // upper level).
    int upperRow = 0;
    QString upperText;
    // The chosen lower-level row: -1 none (no filter), 0 "No Subcategory",
    // a later row by its text.
    int lowerRow = -1;
    QString lowerText;
    QString search;
};

enum class ServiceKind { Bookmark, Textclip, Other };

struct ListedService {
    QString name;
    ServiceKind kind;
};

// The live services that pass the filter, sorted by name; names shared by
// several services give one row each, all of the kind of the last of them.
std::vector<ListedService> listedServices(const ServiceFilter& filter);

} // namespace organiser
