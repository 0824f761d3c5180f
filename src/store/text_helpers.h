#pragma once

#include <QString>

#include <cstdint>

#include "framework/time/date.h"

// Fixed English texts of values for stored and exported data.
namespace store {

// "true" or "false".
QString booleanText(bool value);
// "Jan" … "Dec" for 1 … 12, the empty text otherwise.
QString monthAbbreviation(int32_t month);
// "Sunday" … "Saturday" for 1 … 7, the empty text otherwise.
QString weekdayName(int32_t dayOfWeek);

// The date is a local date and time. Both texts give it in UTC, so that the
// " GMT" they end with is true: "13:04:05 GMT" and
// "Monday, 05 Jan 2009 13:04:05 GMT".
QString formatGMTTime(const fw::Date& date);
QString formatHTTPDate(const fw::Date& date);

} // namespace store
