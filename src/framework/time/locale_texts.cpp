#include "framework/time/locale_texts.h"

#include <QDate>
#include <QTime>

#include <array>
#include <vector>

namespace fw {

namespace {

QDate qDate(const Date& d)
{
    return QDate(d.year(), d.month(), d.day());
}

QTime qTime(const Date& d)
{
    return QTime(d.hour(), d.minute(), d.second());
}

// A pattern cut into runs: quoted literals, runs of one pattern letter, and
// other literal characters, so that edits never touch quoted text.
struct Token {
    QString text;
    bool field; // a run of one letter outside quotes
};

std::vector<Token> tokenize(const QString& pattern)
{
    std::vector<Token> out;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            qsizetype j = i + 1;
            while (j < pattern.size()) {
                if (pattern[j] == u'\'') {
                    if (j + 1 < pattern.size() && pattern[j + 1] == u'\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.push_back({ pattern.mid(i, j + 1 - i), false });
            i = j + 1;
        } else if (c.isLetter()) {
            qsizetype j = i;
            while (j < pattern.size() && pattern[j] == c)
                ++j;
            out.push_back({ pattern.mid(i, j - i), true });
            i = j;
        } else {
            out.push_back({ QString(c), false });
            ++i;
        }
    }
    return out;
}

bool isSeparator(const Token& t)
{
    return !t.field && !t.text.startsWith(u'\'');
}

// Removes the fields for which `drop` holds, with the separators that tie
// them to their neighbours.
template <class Pred>
QString removeFields(const QString& pattern, Pred drop)
{
    std::vector<Token> tokens = tokenize(pattern);
    for (size_t i = 0; i < tokens.size();) {
        if (!(tokens[i].field && drop(tokens[i].text))) {
            ++i;
            continue;
        }
        size_t from = i, to = i + 1;
        // Take the separators after the field ("dddd, "), or before it when
        // the field ends the pattern (" t").
        while (to < tokens.size() && isSeparator(tokens[to]))
            ++to;
        if (to == tokens.size())
            while (from > 0 && isSeparator(tokens[from - 1]))
                --from;
        tokens.erase(tokens.begin() + long(from), tokens.begin() + long(to));
        i = from;
    }
    QString out;
    for (const Token& t : tokens)
        out += t.text;
    return out.trimmed();
}

const std::array<const char*, 12> kMonths = { "January", "February", "March",     "April",   "May",      "June",
                                              "July",    "August",   "September", "October", "November", "December" };
const std::array<const char*, 7> kDays = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"
};

} // namespace

LocaleTexts::LocaleTexts(const QLocale& locale)
    : locale_(locale)
{
}

QString LocaleTexts::shortDate(const Date& d) const
{
    return locale_.toString(qDate(d), locale_.dateFormat(QLocale::ShortFormat));
}

QString LocaleTexts::longDate(const Date& d) const
{
    return locale_.toString(qDate(d), locale_.dateFormat(QLocale::LongFormat));
}

QString LocaleTexts::abbreviatedDatePattern() const
{
    QString p = removeFields(locale_.dateFormat(QLocale::LongFormat),
                             [](const QString& f) { return f == u"ddd" || f == u"dddd"; });
    std::vector<Token> tokens = tokenize(p);
    QString out;
    for (const Token& t : tokens)
        out += t.field && t.text == u"MMMM" ? QStringLiteral("MMM") : t.text;
    return out;
}

QString LocaleTexts::abbreviatedDate(const Date& d) const
{
    return locale_.toString(qDate(d), abbreviatedDatePattern());
}

QString LocaleTexts::shortTime(const Date& d) const
{
    return locale_.toString(qTime(d), locale_.timeFormat(QLocale::ShortFormat));
}

QString LocaleTexts::longTimePattern() const
{
    return removeFields(locale_.timeFormat(QLocale::LongFormat), [](const QString& f) { return f.startsWith(u't'); });
}

QString LocaleTexts::longTime(const Date& d) const
{
    return locale_.toString(qTime(d), longTimePattern());
}

QString englishMonthName(int month)
{
    return month >= 1 && month <= 12 ? QString::fromLatin1(kMonths[size_t(month - 1)]) : QString();
}

QString englishMonthAbbrev(int month)
{
    return englishMonthName(month).left(3);
}

QString englishDayName(int dayOfWeek)
{
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? QString::fromLatin1(kDays[size_t(dayOfWeek - 1)]) : QString();
}

QString englishDayAbbrev(int dayOfWeek)
{
    return englishDayName(dayOfWeek).left(3);
}

} // namespace fw
