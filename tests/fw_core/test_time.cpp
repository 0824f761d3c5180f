#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

#include <cmath>
#include <limits>
#include <memory>

#include "framework/platform.h"
#include "framework/time/clock.h"
#include "framework/time/date.h"
#include "framework/time/locale_texts.h"
#include "support/fakes_core.h"

using namespace fw;

namespace {

TEST(Date, EpochsAndDayOfWeek)
{
    EXPECT_EQ(Date().totalSeconds(), 0);
    EXPECT_EQ(Date(1904, 1, 1).totalSeconds(), 0);
    EXPECT_EQ(Date(1970, 1, 1).totalSeconds(), 2082844800.0);
    EXPECT_EQ(Date::fromTotalSeconds(2082844800.0), Date(1970, 1, 1));
    EXPECT_EQ(Date(1904, 1, 1).dayOfWeek(), 6);  // a Friday
    EXPECT_EQ(Date(2024, 3, 10).dayOfWeek(), 1); // Sunday = 1
    EXPECT_EQ(Date(2024, 3, 16).dayOfWeek(), 7);
    EXPECT_EQ(Date(1904, 2, 29).totalSeconds(), 59 * 86400.0); // 1904 is a leap year
    EXPECT_EQ(Date(2000, 2, 29, 23, 59, 59), Date::fromTotalSeconds(Date(2000, 3, 1).totalSeconds() - 1));

    // Fields out of range roll over like a calendar's.
    EXPECT_EQ(Date(2023, 13, 1), Date(2024, 1, 1));
    EXPECT_EQ(Date(2024, 3, 0), Date(2024, 2, 29));
    EXPECT_EQ(Date(2024, 1, 1, 25, 0, 0), Date(2024, 1, 2, 1, 0, 0));
    // Before 1904 the seconds are negative, and fractions are cut off.
    EXPECT_EQ(Date(1903, 12, 31, 23, 59, 59).totalSeconds(), -1);
    EXPECT_EQ(Date::fromTotalSeconds(-0.5), Date(1903, 12, 31, 23, 59, 59));
    EXPECT_EQ(Date::fromTotalSeconds(3723984000.9).second(), Date::fromTotalSeconds(3723984000).second());
}

TEST(Date, SecondsOutsideTheYearsOneTo9999NameNoMomentAndReadAsZero)
{
    const double first = Date(1, 1, 1).totalSeconds();
    const double end = Date(9999, 12, 31, 23, 59, 59).totalSeconds() + 1;
    const struct {
        double seconds;
        bool valid;
    } cases[] = {
        { 0, true },
        { 3900000000, true },
        { -3900000000, true },
        { first, true },
        { first - 1, false },
        { end - 1, true },
        { end, false },
        { 39003800000000000001.0, false }, // twenty digits: past any 64-bit count
        { -1e300, false },
        { std::numeric_limits<double>::infinity(), false },
        { std::numeric_limits<double>::quiet_NaN(), false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Date::isValidTotalSeconds(c.seconds), c.valid) << c.seconds;
        const Date d = Date::fromTotalSeconds(c.seconds);
        if (c.valid)
            EXPECT_EQ(d.totalSeconds(), std::floor(c.seconds)) << c.seconds;
        else
            EXPECT_EQ(d, Date()) << c.seconds;
    }
    EXPECT_EQ(Date::fromTotalSeconds(end - 1), Date(9999, 12, 31, 23, 59, 59));
}

TEST(Date, NeverShiftsAcrossDaylightSavingChanges)
{
    for (const char* tz : { "UTC", "America/New_York" }) {
        SCOPED_TRACE(tz);
        testenv::ScopedTimeZone zone(tz);
        // Spring forward (2:00 → 3:00) and fall back (2:00 → 1:00) in 2024.
        for (const Date& d : { Date(2024, 3, 10, 2, 30, 0), Date(2024, 3, 10, 3, 0, 0), Date(2024, 11, 3, 1, 30, 0),
                               Date(2024, 11, 3, 0, 0, 0) }) {
            const Date back = Date::fromTotalSeconds(d.totalSeconds());
            EXPECT_EQ(back, d);
            EXPECT_EQ(back.hour(), d.hour());
        }
        EXPECT_EQ(Date(2024, 3, 11).totalSeconds() - Date(2024, 3, 10).totalSeconds(), 86400);
        EXPECT_EQ(Date(2024, 11, 4).totalSeconds() - Date(2024, 11, 3).totalSeconds(), 86400);
        Date d(2024, 3, 9, 2, 30, 0);
        d.setTotalSeconds(d.totalSeconds() + 86400);
        EXPECT_EQ(d, Date(2024, 3, 10, 2, 30, 0)); // a day later is the same clock time
        EXPECT_EQ(Date(1970, 1, 1).totalSeconds(), 2082844800.0);

        // The real clock's date is the local calendar's fields.
        const auto clock = makeSystemClock();
        const QDateTime before = QDateTime::currentDateTime();
        const Date n = clock->localNow();
        const QDateTime local(QDate(n.year(), n.month(), n.day()), QTime(n.hour(), n.minute(), n.second()));
        EXPECT_LE(std::abs(before.secsTo(local)), 2);
    }
}

// A clock for busy-wait tests: it stands still unless pausing moves it.
class StepClock : public Clock {
public:
    explicit StepClock(int msPerPause)
        : msPerPause_(msPerPause)
    {
    }
    int32_t ticks() const override { return int32_t(ms_ * 60 / 1000); }
    int64_t microseconds() const override { return ms_ * 1000; }
    Date localNow() const override { return Date(); }
    void pause(int) const override
    {
        ms_ += msPerPause_;
        ++pauses_;
    }
    mutable int64_t ms_ = 0;
    mutable int pauses_ = 0;
    int msPerPause_;
};

class ClockSwap : public ::testing::Test {
protected:
    void TearDown() override { platform().clock = saved_; }
    void install(std::shared_ptr<Clock> c) { platform().clock = std::move(c); }
    std::shared_ptr<Clock> saved_ = platform().clock;
};

TEST_F(ClockSwap, BusyWaitPollsTheClockAndCannotHangOnAFrozenOne)
{
    auto moving = std::make_shared<StepClock>(10);
    install(moving);
    busyWaitTicks(180); // three seconds of clock time, no real wait
    EXPECT_GE(ticks(), 180);
    EXPECT_EQ(moving->pauses_, 300);
    busyWaitUntilTicks(100); // already past: returns at once
    EXPECT_EQ(moving->pauses_, 300);

    auto frozen = std::make_shared<StepClock>(0);
    install(frozen);
    busyWaitTicks(3); // ends on the real-time backstop (50 ms)
    EXPECT_EQ(ticks(), 0);
    EXPECT_GT(frozen->pauses_, 0);

    install(makeSystemClock());
    const int32_t start = ticks();
    busyWaitTicks(2);
    EXPECT_GE(ticks(), start + 2);
    EXPECT_GE(microseconds(), 2 * 1000000 / 60);
}

TEST(LocaleTexts, EnglishUnitedStates)
{
    const LocaleTexts t(QLocale(QLocale::English, QLocale::UnitedStates));
    const Date d(2024, 3, 5, 13, 5, 9);
    EXPECT_EQ(t.shortDate(d), u"3/5/24");
    EXPECT_EQ(t.longDate(d), u"Tuesday, March 5, 2024");
    EXPECT_EQ(t.abbreviatedDate(d), u"Mar 5, 2024");
    EXPECT_FALSE(t.longTimePattern().contains(u't'));
    EXPECT_EQ(t.longTime(d).simplified(), u"1:05:09 PM"); // no time zone
    EXPECT_EQ(t.shortTime(d).simplified(), u"1:05 PM");
    EXPECT_EQ(t.shortDate(Date()), u"1/1/04");
}

TEST(LocaleTexts, DerivedPatternsKeepQuotedText)
{
    // "d 'de' MMMM 'de' y": the quoted "de" must survive the edits.
    const LocaleTexts es(QLocale(QLocale::Spanish, QLocale::Spain));
    const QString p = es.abbreviatedDatePattern();
    EXPECT_FALSE(p.contains(u"dddd"));
    EXPECT_FALSE(p.contains(u"MMMM"));
    EXPECT_TRUE(p.contains(u"'de'")) << p.toStdString();
    const QString longDe = QLocale(QLocale::German, QLocale::Germany).dateFormat(QLocale::LongFormat);
    const LocaleTexts de(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(longDe.startsWith(u"dddd"));
    EXPECT_FALSE(de.abbreviatedDatePattern().startsWith(u","));
    EXPECT_FALSE(de.abbreviatedDatePattern().contains(u"dddd"));
    EXPECT_EQ(LocaleTexts(QLocale::c()).longTime(Date(2024, 1, 1, 7, 8, 9)), u"07:08:09");
}

TEST(LocaleTexts, FixedEnglishNames)
{
    EXPECT_EQ(englishMonthName(1), u"January");
    EXPECT_EQ(englishMonthName(12), u"December");
    EXPECT_EQ(englishMonthAbbrev(9), u"Sep");
    EXPECT_EQ(englishDayName(1), u"Sunday");
    EXPECT_EQ(englishDayAbbrev(7), u"Sat");
    EXPECT_EQ(englishMonthName(0), u"");
    EXPECT_EQ(englishDayName(8), u"");
}

} // namespace
