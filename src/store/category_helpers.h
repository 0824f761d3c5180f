#pragma once

#include <QString>

#include <cstdint>

#include "framework/text/dictionary.h"

// Helpers over the category list and the service table: ordering and adding
// categories, filling and selecting the category and service pop-ups of the
// main window, the floater and the service editor, finding the selected
// service, telling a service's kind, and cleaning texts from outside.
namespace store {

void sortCategories();
bool isReservedCategoryName(const QString& name);
// The category name to store for `categoryName`: "Deleted" unchanged, the
// empty text as "Unsorted", anything else cut to 30 characters and added to
// the list when no listed category equals it.
QString addCategoryIfNew(const QString& categoryName, bool rebuildMenus);
void rebuildCategoryMenus();
void selectCategoryInPopups(const QString& categoryName);
void selectServiceInMenus(const QString& serviceName);

// Index of the live service shown by the main window's pop-ups, or -1.
int32_t findSelectedServiceIndex();

bool isBookmarkService(int32_t index);
bool isTextclipOnlyService(int32_t index);

// Live service name to its index (the last of equal names).
fw::Dictionary<int32_t> buildServiceNameIndex();

QString makeUniqueServiceName(const QString& name);
QString validateUsernamePasswordTitles(const QString& pair);
QString validateTimestamp(const QString& stamp);
QString cleanServiceName(const QString& text);
QString stripControlCharacters(const QString& text);

} // namespace store
