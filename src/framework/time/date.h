#pragma once

#include <QString>
#include <cstdint>

namespace fw {

// A calendar date and time of day in local time, without any time zone.
// Total seconds count from 1904-01-01 00:00 local time; converting never goes
// through a UTC offset, so it is exact and unaffected by daylight saving.
class Date {
public:
    Date() = default; // 1904-01-01 00:00:00
    Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    static Date fromTotalSeconds(double seconds);
    // Whether `seconds` names a moment of the years 1 to 9999, the range
    // every stamp of the program falls in. Anything else (a stamp of twenty
    // digits, an infinity, not a number) names none.
    static bool isValidTotalSeconds(double seconds);

    double totalSeconds() const;
    // A count outside the valid range is taken as 0, as a stamp that holds
    // no number is: the date becomes 1904-01-01 00:00.
    void setTotalSeconds(double seconds);

    int year() const { return year_; }
    int month() const { return month_; }
    int day() const { return day_; }
    int hour() const { return hour_; }
    int minute() const { return minute_; }
    int second() const { return second_; }
    // Sunday = 1 … Saturday = 7.
    int dayOfWeek() const;

    bool operator==(const Date&) const = default;

private:
    int year_ = 1904;
    int month_ = 1;
    int day_ = 1;
    int hour_ = 0;
    int minute_ = 0;
    int second_ = 0;
};

// Days from 1904-01-01 to the given civil date (negative before it).
int64_t daysSince1904(int year, int month, int day);

} // namespace fw
