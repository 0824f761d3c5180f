// Boolean, month, weekday and HTTP date texts.
#include <gtest/gtest.h>

#include <ctime>

#include "store/text_helpers.h"

using namespace store;

namespace {

// Runs the test body in another time zone and restores the old one.
class TimeZone {
public:
    explicit TimeZone(const char* zone)
        : old_(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZone()
    {
        qputenv("TZ", old_);
        tzset();
    }

private:
    QByteArray old_;
};

} // namespace

TEST(TextHelpers, NamesAndBooleans)
{
    EXPECT_EQ(booleanText(true), "true");
    EXPECT_EQ(booleanText(false), "false");
    EXPECT_EQ(monthAbbreviation(1), "Jan");
    EXPECT_EQ(monthAbbreviation(12), "Dec");
    EXPECT_EQ(weekdayName(1), "Sunday");
    EXPECT_EQ(weekdayName(7), "Saturday");
    for (int bad : { 0, 13, -1 })
        EXPECT_EQ(monthAbbreviation(bad), "") << bad;
    for (int bad : { 0, 8 })
        EXPECT_EQ(weekdayName(bad), "") << bad;
}

TEST(TextHelpers, HttpDateInUtc)
{
    TimeZone utc("UTC");
    EXPECT_EQ(formatHTTPDate(fw::Date(2009, 1, 5, 13, 4, 5)), "Monday, 05 Jan 2009 13:04:05 GMT");
    EXPECT_EQ(formatHTTPDate(fw::Date(2024, 3, 9, 0, 7, 59)), "Saturday, 09 Mar 2024 00:07:59 GMT");
    EXPECT_EQ(formatGMTTime(fw::Date(2024, 3, 9, 0, 7, 59)), "00:07:59 GMT");
}

TEST(TextHelpers, LocalTimeIsWrittenAsGmt)
{
    // A local date in a zone west of Greenwich, in winter and in summer time,
    // and one that the UTC day differs from.
    TimeZone newYork("America/New_York");
    EXPECT_EQ(formatHTTPDate(fw::Date(2009, 1, 5, 13, 4, 5)), "Monday, 05 Jan 2009 18:04:05 GMT");
    EXPECT_EQ(formatHTTPDate(fw::Date(2009, 7, 5, 13, 4, 5)), "Sunday, 05 Jul 2009 17:04:05 GMT");
    EXPECT_EQ(formatHTTPDate(fw::Date(2009, 12, 31, 22, 0, 0)), "Friday, 01 Jan 2010 03:00:00 GMT");
    EXPECT_EQ(formatGMTTime(fw::Date(2009, 1, 5, 13, 4, 5)), "18:04:05 GMT");
}
