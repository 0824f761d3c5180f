#include "framework/text/numbers.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace fw {

namespace {

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

} // namespace

double val(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    // Up to 15 digits alone, as stamps and counts are written, are exact in
    // a double: read without the general parse.
    {
        const char16_t* const from = s.utf16() + i;
        const char16_t* const end = from + std::min<qsizetype>(s.size() - i, 16);
        const char16_t* at = from;
        uint64_t whole = 0;
        for (; at < end && *at >= u'0' && *at <= u'9'; ++at)
            whole = whole * 10 + (*at - u'0');
        const qsizetype j = i + (at - from);
        if (at > from && at - from <= 15 && (j == s.size() || (s[j] != u'.' && !isAsciiDigit(s[j]))))
            return negative ? -double(whole) : double(whole);
    }
    std::string number;
    bool anyDigit = false;
    while (i < s.size() && isAsciiDigit(s[i])) {
        number += char(s[i].unicode());
        anyDigit = true;
        ++i;
    }
    if (i < s.size() && s[i] == u'.') {
        number += '.';
        ++i;
        while (i < s.size() && isAsciiDigit(s[i])) {
            number += char(s[i].unicode());
            anyDigit = true;
            ++i;
        }
    }
    if (!anyDigit)
        return 0.0;
    if (number.front() == '.')
        number.insert(number.begin(), '0');
    double result = 0.0;
    const auto [end, ec] =
        std::from_chars(number.data(), number.data() + number.size(), result, std::chars_format::fixed);
    if (ec == std::errc::result_out_of_range)
        result = std::numeric_limits<double>::max();
    else if (ec != std::errc())
        return 0.0;
    return negative ? -result : result;
}

int32_t valInt32(QStringView s)
{
    return toInt32(val(s));
}

int32_t toInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return int32_t(value); // the conversion truncates toward zero
}

QString format(double value, QStringView pattern)
{
    long zeros = 0;
    for (QChar c : pattern) {
        if (c == u'0') {
            ++zeros;
        } else if (c != u'#') {
            zeros = 0;
            break;
        }
    }
    if (!std::isfinite(value))
        value = 0.0;
    const double rounded = std::round(value); // halves go away from zero
    // A whole number below 2^53 is exact in an integer too, whose digits
    // cost a fraction of the floating-point conversion's.
    const double magnitude = std::fabs(rounded);
    QString digits = magnitude < 9007199254740992.0 ? QString::number(qint64(magnitude))
                                                    : QString::number(magnitude, 'f', 0);
    const long width = std::max(zeros, 1L);
    if (digits.size() < width)
        digits.prepend(QString(width - digits.size(), u'0'));
    if (rounded < 0)
        digits.prepend(u'-');
    return digits;
}

QString str(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return format(value, u"#");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString str(int64_t value)
{
    return QString::number(value);
}

QString hex(uint64_t value)
{
    return QString::number(value, 16).toUpper();
}

QString hexLower(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

} // namespace fw
