#pragma once

#include <QString>
#include <QStringList>

#include "framework/system/popup_chooser.h"
#include "framework/text/array.h"

// What the service list shows, worked out from the service table alone: the
// filtered and sorted rows, the use-based orders, the sub-category menu and
// its history. No window is needed, so the main window, the floater and the
// benchmark share these.
namespace mainwindow {

// A service's row in the service pop-up: its name with every "&" doubled
// (the pop-up shows "&&" as one "&"). The row of an empty list is " ".
QString serviceRowText(const QString& name);
// The name a row stands for ("&&" read as "&").
QString serviceNameOfRow(const QString& row);
inline const QString kEmptyServiceRow = QStringLiteral(" ");

// The filters of the list, as the rebuild reads them.
struct ServiceListFilter {
    QString category;    // "All", a category name; "Bookmark"/"TextClip" also by kind
    QString kind;        // empty, "Bookmark", "Textclip", "Login" or "Other"
    QString search;      // prefix; a leading "%" makes it a substring search
    QString subcategory; // empty, an upper level, or upper "/" lower
};

// The rows of the live services that pass every filter, in alphabetical
// order (fw::text::sortAlphabetically: the locale's collation, letter case
// ignored; equal texts keep table order).
QStringList listedServiceRows(const ServiceListFilter& filter);

// The stored rows put in alphabetical order (the order a rebuild gives).
QStringList rowsAlphabetically(const fw::Array<QString>& rows);

enum class UseOrder { MostUsed, RecentlyUsed };
// The stored rows reordered by use: the used services first, the highest
// count (or latest stamp) first, then the rest in stored order. Rows whose
// service is not (or no longer) in the table are left out.
QStringList rowsInUseOrder(const fw::Array<QString>& rows, UseOrder order);

// The sub-category menu for the category the category pop-up shows: "All",
// the history, a separator when the category has sub-categories, then one
// item per upper level (a submenu of its lower levels when it has any). The
// tag of an item is the filter value it stands for, after a prefix that
// keeps the kinds of item apart ("all", "history:", "upper:", "lower:").
fw::MenuSpec subCategoryMenu(const QString& category, const fw::Array<QString>& history);
// The filter value a chosen item of that menu stands for; empty for "All".
QString subCategoryOfTag(const QString& tag);
inline const QString kSubCategoryAllTag = QStringLiteral("all");

// Puts a choice at the front of the sub-category history: an equal entry
// moves there, a new one is inserted and the history keeps six entries.
void recordSubCategoryChoice(fw::Array<QString>& history, const QString& value);

// The service-kind menu: the kind filter and the picture each item sets.
struct ServiceKindItem {
    const char* text;
    const char* filter;
};
// clang-format off
inline constexpr ServiceKindItem kServiceKindItems[] = {
    { "Show All", "" },
    { "Show Web Logins", "Login" },
    { "Show Bookmarks", "Bookmark" },
    { "Show Textclips", "Textclip" },
    { "Show Others", "Other" },
};
// clang-format on

} // namespace mainwindow
