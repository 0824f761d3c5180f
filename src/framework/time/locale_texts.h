#pragma once

#include <QLocale>
#include <QString>

#include "framework/time/date.h"

namespace fw {

// The system's date and time texts for a framework date, from a locale that
// tests can fix. Qt's long time carries the time zone and there is no
// abbreviated date, so both are derived from the long patterns here.
class LocaleTexts {
public:
    explicit LocaleTexts(const QLocale& locale = QLocale());

    QString shortDate(const Date& d) const;
    QString longDate(const Date& d) const;
    // The long date without the weekday and with abbreviated month names.
    QString abbreviatedDate(const Date& d) const;
    QString shortTime(const Date& d) const;
    // The long time (with seconds) without the time zone.
    QString longTime(const Date& d) const;

    // The patterns used, for tests and for callers that build their own.
    QString abbreviatedDatePattern() const;
    QString longTimePattern() const;

    const QLocale& locale() const { return locale_; }

private:
    QLocale locale_;
};

// Fixed English names, for the texts that name them whatever the locale.
QString englishMonthName(int month);     // 1 = "January"
QString englishMonthAbbrev(int month);   // 1 = "Jan"
QString englishDayName(int dayOfWeek);   // 1 = "Sunday"
QString englishDayAbbrev(int dayOfWeek); // 1 = "Sun"

} // namespace fw
