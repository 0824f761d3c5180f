#include "store/text_helpers.h"

#include <QDateTime>
#include <QTimeZone>

#include "framework/text/numbers.h"

namespace store {

namespace {

// The UTC date and time of a local date and time. Local times that a clock
// change skips or repeats are resolved the way QDateTime resolves them.
fw::Date toUtc(const fw::Date& local)
{
    const QDateTime dt(QDate(local.year(), local.month(), local.day()),
                       QTime(local.hour(), local.minute(), local.second()), Qt::LocalTime);
    if (!dt.isValid())
        return local;
    const QDateTime utc = dt.toUTC();
    return fw::Date(utc.date().year(), utc.date().month(), utc.date().day(), utc.time().hour(), utc.time().minute(),
                    utc.time().second());
}

QString gmtTimeOf(const fw::Date& utc)
{
    return fw::format(utc.hour(), u"00") + u':' + fw::format(utc.minute(), u"00") + u':'
           + fw::format(utc.second(), u"00") + QStringLiteral(" GMT");
}

} // namespace

QString booleanText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString monthAbbreviation(int32_t month)
{
    static const char* const names[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    if (month < 1 || month > 12)
        return {};
    return QString::fromLatin1(names[month - 1]);
}

QString weekdayName(int32_t dayOfWeek)
{
    static const char* const names[] = { "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday" };
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return {};
    return QString::fromLatin1(names[dayOfWeek - 1]);
}

QString formatGMTTime(const fw::Date& date)
{
    return gmtTimeOf(toUtc(date));
}

QString formatHTTPDate(const fw::Date& date)
{
    const fw::Date utc = toUtc(date);
    return weekdayName(utc.dayOfWeek()) + QStringLiteral(", ") + fw::format(utc.day(), u"00") + u' '
           + monthAbbreviation(utc.month()) + u' ' + fw::format(utc.year(), u"#") + u' ' + gmtTimeOf(utc);
}

} // namespace store
