#include "framework/time/date.h"

#include <chrono>
#include <cmath>

namespace fw {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

std::chrono::sys_days civil(int year, int month, int day)
{
    using namespace std::chrono;
    // Normalise months outside 1..12 the way a calendar would.
    int y = year + (month - 1) / 12;
    int m = (month - 1) % 12;
    if (m < 0) {
        m += 12;
        --y;
    }
    return sys_days(std::chrono::year(y) / std::chrono::month(unsigned(m + 1)) / 1) + days(day - 1);
}

} // namespace

int64_t daysSince1904(int year, int month, int day)
{
    return (civil(year, month, day) - civil(1904, 1, 1)).count();
}

Date::Date(int year, int month, int day, int hour, int minute, int second)
{
    const double total = double(daysSince1904(year, month, day)) * kSecondsPerDay + double(hour) * 3600
                         + double(minute) * 60 + double(second);
    setTotalSeconds(total);
}

Date Date::fromTotalSeconds(double seconds)
{
    Date d;
    d.setTotalSeconds(seconds);
    return d;
}

double Date::totalSeconds() const
{
    return double(daysSince1904(year_, month_, day_)) * kSecondsPerDay + hour_ * 3600 + minute_ * 60 + second_;
}

bool Date::isValidTotalSeconds(double seconds)
{
    // Whole days of the bounds, so the test needs no calendar arithmetic.
    static const double first = double(daysSince1904(1, 1, 1)) * kSecondsPerDay;
    static const double end = double(daysSince1904(10000, 1, 1)) * kSecondsPerDay;
    return seconds >= first && seconds < end; // false for NaN
}

void Date::setTotalSeconds(double seconds)
{
    using namespace std::chrono;
    if (!isValidTotalSeconds(seconds))
        seconds = 0;
    const int64_t whole = int64_t(std::floor(seconds));
    int64_t days = whole / kSecondsPerDay;
    int64_t rest = whole % kSecondsPerDay;
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    const year_month_day ymd(civil(1904, 1, 1) + std::chrono::days(days));
    year_ = int(ymd.year());
    month_ = int(unsigned(ymd.month()));
    day_ = int(unsigned(ymd.day()));
    hour_ = int(rest / 3600);
    minute_ = int((rest % 3600) / 60);
    second_ = int(rest % 60);
}

int Date::dayOfWeek() const
{
    const std::chrono::weekday wd(civil(year_, month_, day_));
    return int(wd.c_encoding()) + 1;
}

} // namespace fw
