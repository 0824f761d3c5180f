#pragma once

#include <QString>

#include "store/service_record.h"

namespace store {

// Reserved category names, in their display order. "Deleted", the category
// of deletion marks, is never one of the listed categories.
inline constexpr const char16_t* kCategoryAll = u"All";
inline constexpr const char16_t* kCategoryBookmark = u"Bookmark";
inline constexpr const char16_t* kCategoryTextclip = u"Textclip";
inline constexpr const char16_t* kCategoryUnsorted = u"Unsorted";
inline constexpr const char16_t* kCategoryJobPasswords = u"DAVoruziredive";
inline constexpr const char16_t* kCategoryDeleted = u"Deleted";

// Placeholders of a service without user name or password.
inline constexpr const char16_t* kNoUsername = u"NoUsername";
inline constexpr const char16_t* kNoPassword = u"NoPassword";

// Appends the five reserved names to the category list (without emptying it).
void initReservedCategoryNames();

// Whether service i is live: its update time reads as a positive number.
// Deletion marks ("-" and seconds) and unstamped rows are not.
bool isLiveService(long i);
bool isLiveService(const ServiceRecordClass& service);

} // namespace store
