#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "framework/text/numbers.h"
#include "framework/text/random.h"

using namespace fw;

namespace {

TEST(Val, ReadsTheLeadingNumber)
{
    struct Case {
        const char16_t* text;
        double value;
    } cases[] = {
        // clang-format off
        {u"", 0},          {u"abc", 0},          {u"-", 0},
        {u"+", 0},         {u".", 0},            {u"-.", 0},
        {u"12", 12},       {u"-12abc", -12},     {u"1.5", 1.5},
        {u"  42", 42},     {u"\t-7", -7},        {u"+3", 3},
        {u".25", 0.25},    {u"-.5x", -0.5},      {u"5.", 5},
        {u"1.2.3", 1.2},   {u"1,000", 1},        {u"1e3", 1},
        {u"- 5", 0},       {u"inf", 0},          {u"nan", 0},
        {u"0x1F", 0},      {u"2082844800", 2082844800.0},
        {u"-3723984000", -3723984000.0},         {u"007", 7},
        {u"\u0661\u0662", 0}, // other scripts' digits are not read
        {u"123456789012", 123456789012.0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(val(c.text), c.value);
    }
    EXPECT_EQ(valInt32(u"-12abc"), -12);
    EXPECT_EQ(valInt32(u"99999999999"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(valInt32(u"2.9"), 2);
}

TEST(Format, PatternsRoundHalfAwayFromZero)
{
    struct Case {
        double value;
        const char16_t* pattern;
        const char16_t* text;
    } cases[] = {
        // clang-format off
        {0, u"#", u"0"},
        {5, u"#", u"5"},
        {-5, u"#", u"-5"},
        {2.5, u"#", u"3"},
        {-2.5, u"#", u"-3"},
        {0.5, u"#", u"1"},
        {0.49, u"#", u"0"},
        {-0.4, u"#", u"0"}, // no "-0"
        {1234567, u"#", u"1234567"}, // no grouping
        {2082844800.0, u"#", u"2082844800"}, // no exponent
        {1000000, u"#", u"1000000"},
        {7, u"00", u"07"},
        {123, u"00", u"123"},
        {-7, u"00", u"-07"},
        {42, u"000000", u"000042"},
        {3723984000.0, u"000000000000", u"003723984000"},
        {0, u"000000000000", u"000000000000"},
        {9, u"0", u"9"},
        {1e20, u"#", u"100000000000000000000"},
        {std::nan(""), u"#", u"0"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.pattern).toStdString() + " " + std::to_string(c.value));
        EXPECT_EQ(format(c.value, c.pattern), QStringView(c.text));
    }
}

TEST(Conversions, ToInt32StrAndHex)
{
    EXPECT_EQ(toInt32(2.9), 2);
    EXPECT_EQ(toInt32(-2.9), -2);
    EXPECT_EQ(toInt32(3e9), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(toInt32(-3e9), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(toInt32(std::nan("")), 0);
    EXPECT_EQ(toInt32(std::numeric_limits<double>::infinity()), std::numeric_limits<int32_t>::max());

    EXPECT_EQ(str(2082844800.0), u"2082844800");
    EXPECT_EQ(str(-12.0), u"-12");
    EXPECT_EQ(str(1.5), u"1.5");
    EXPECT_EQ(str(0.1), u"0.1");
    EXPECT_EQ(str(int64_t(-7)), u"-7");
    EXPECT_EQ(val(str(0.1)), 0.1);

    EXPECT_EQ(hex(0), u"0");
    EXPECT_EQ(hex(0xABC12), u"ABC12");
    EXPECT_EQ(hexLower(QByteArray("\x00\xff\x10", 3)), u"00ff10");
}

TEST(Random, RejectionSamplingSkipsTheBiasedRemainder)
{
    // For n = 3, 2^32 mod 3 = 1: a draw of 0 would favour 0 and is skipped.
    std::vector<uint32_t> draws { 0u, 0u, 7u };
    size_t next = 0;
    const uint32_t v = uniformBelow(3, [&] { return draws[next++]; });
    EXPECT_EQ(v, 7u % 3);
    EXPECT_EQ(next, 3u);

    draws = { 0xFFFFFFFFu };
    next = 0;
    EXPECT_EQ(uniformBelow(1u << 31, [&] { return draws[next++]; }), 0x7FFFFFFFu);
    EXPECT_EQ(uniformBelow(0, [] { return 5u; }), 0u);
}

TEST(Random, SystemGeneratorStaysInRange)
{
    auto r = makeSystemRandom();
    std::map<uint32_t, int> seen;
    for (int i = 0; i < 2000; ++i) {
        const double f = r->fraction();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
        const uint32_t b = r->below(20);
        ASSERT_LT(b, 20u);
        ++seen[b];
    }
    EXPECT_EQ(seen.size(), 20u); // every value turns up in 2000 draws
}

} // namespace
