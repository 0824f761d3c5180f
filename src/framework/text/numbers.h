#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>

// Numbers read from and written to text the framework's way, without locale.
namespace fw {

// Reads the leading number of a text: optional blanks (space, TAB), an
// optional sign, digits and an optional fraction; reading stops at the first
// other character. A text without a number reads 0 ("", "abc", "-", "+.").
// No exponent, no "inf" or "nan".
double val(QStringView s);
// val() converted by toInt32.
int32_t valInt32(QStringView s);

// Writes a number with a pattern of "#" and "0" characters: the value rounded
// half away from zero, no grouping, "-" when negative, and at least as many
// digits as the pattern has "0" (at least one: "#" writes 0 as "0"). Longer
// values keep all their digits. A pattern with any other character is written
// as "#". Not-a-number and infinities write "0".
QString format(double value, QStringView pattern);

// Truncates toward zero and saturates at the Int32 limits; NaN gives 0.
int32_t toInt32(double value);

// The plain text of a number: integral values as all their digits (never an
// exponent for a time stamp), other values in the shortest form that reads
// back the same.
QString str(double value);
QString str(int64_t value);
inline QString str(int32_t value)
{
    return str(int64_t(value));
}

// Hexadecimal digits in capitals, no leading zeros ("0" for 0).
QString hex(uint64_t value);
// Two lowercase hexadecimal digits per byte.
QString hexLower(const QByteArray& bytes);

} // namespace fw
