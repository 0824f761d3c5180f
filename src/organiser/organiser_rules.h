#pragma once

#include <QString>
#include <QStringList>

// The organiser's fixed rules, free of any window: the two levels of a
// stored subcategory, the drag text of the service list, which rows of the
// three lists take a drop, the names a rename may give, the details panel's
// texts and the service list's search. All comparisons ignore letter case.
namespace organiser {

// Fixed rows of the lists.
inline constexpr const char16_t* kAllSubcategories = u"All Subcategories";
inline constexpr const char16_t* kNoSubcategory = u"No Subcategory";
inline constexpr const char16_t* kUntitled = u"Untitled";

// The upper level of a stored subcategory: the text before the first "/"
// (all of it when there is none).
QString upperLevel(const QString& subCategory);
// The lower level: the text between the first and the second "/" (empty
// without a "/"). Text after a second "/" plays no part.
QString lowerLevel(const QString& subCategory);
// The stored form: "upper/lower", the upper level alone when the lower one
// is empty, and "" when the upper level is empty.
QString joinSubcategory(const QString& upper, const QString& lower);

// The text a drag from the service list carries: a TAB before each name.
QString dragText(const QStringList& names);
// The names of a dropped text, split at every TAB, empty items left out
// (whoever made the text: the service list or another program).
QStringList droppedNames(const QString& text);

// The three lists that take drops.
enum class DropList { Category, UpperLevel, LowerLevel };

// Whether a row of the list takes a drop: the category and upper-level
// lists refuse their row 0 ("All", "All Subcategories"), the lower-level
// list takes every row; no list takes a row past its last.
bool isDropTarget(DropList list, int row, int listCount);

// Why a name may not be given to a category, or "" when it may: the empty
// name, "All" (the list of every category) and "Deleted" (the category of
// deletion marks) are refused.
QString refusedCategoryName(const QString& name);
// The same for a subcategory level: the empty name, and a name holding "/",
// which the stored form would split into two levels.
QString refusedSubcategoryName(const QString& name);

// A job's TAB-joined categories with the first whole entry `oldName`
// replaced by `newName`; unchanged when no entry equals `oldName`.
QString renamedJobCategories(const QString& categories, const QString& oldName, const QString& newName);

// The details panel: the web address as shown ("http://" put in front
// unless it begins with "http://" or "https://"; empty stays empty) and as
// opened ("http://" put in front unless it holds "://").
QString shownWebAddress(const QString& address);
QString openedWebAddress(const QString& address);

// "1 service found", else the count and " services found".
QString serviceCountText(long count);

// The service list's search: "" passes every name; a text beginning with
// "%" passes the names that contain it with every "%" removed (every name
// when nothing is left); any other text passes the names that begin with it.
bool passesSearch(const QString& name, const QString& search);

} // namespace organiser
