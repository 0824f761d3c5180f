#include <gtest/gtest.h>

#include "framework/net/form_encode.h"
#include "framework/text/dictionary.h"

namespace {

struct FormCase {
    const char* value;
    const char* encoded;
};

// The pitfalls: a blank is "+", so a literal "+" (Base64 data) must be
// escaped; CR and LF are escaped; non-ASCII goes as UTF-8 bytes.
class FormEncodeValue : public testing::TestWithParam<FormCase> {};

TEST_P(FormEncodeValue, EncodesAsServersRead)
{
    const FormCase& c = GetParam();
    EXPECT_EQ(fw::formEncode({ { "k", QString::fromUtf8(c.value) } }), QString("k=") + QString::fromLatin1(c.encoded));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, FormEncodeValue,
    testing::Values(FormCase { "a b", "a+b" }, FormCase { "+", "%2B" }, FormCase { "/", "%2F" },
                    FormCase { "=", "%3D" }, FormCase { "&", "%26" }, FormCase { "\r", "%0D" },
                    FormCase { "\n", "%0A" }, FormCase { "\xc3\xbc", "%C3%BC" },
                    FormCase { "\xe2\x82\xac", "%E2%82%AC" }, FormCase { "%", "%25" },
                    FormCase { "AZaz09-._~", "AZaz09-._~" }, FormCase { "", "" },
                    FormCase { "QmFzZTY0+/w==", "QmFzZTY0%2B%2Fw%3D%3D" }));
// clang-format on

TEST(FormEncode, JoinsPairsInOrderAndEncodesKeys)
{
    EXPECT_EQ(fw::formEncode({ { "b", "2" }, { "a key", "1" }, { "c", "" } }), "b=2&a+key=1&c=");
    EXPECT_EQ(fw::formEncode({}), "");
}

TEST(FormEncode, TakesDictionariesInTheirOwnOrder)
{
    fw::Dictionary<QString> texts;
    texts.set("Name", "x y");
    texts.set("Data", "a+b");
    texts.set("name", "z"); // the same key, ignoring case: keeps its place
    EXPECT_EQ(fw::formEncode(fw::formPairs(texts)), "Name=z&Data=a%2Bb");

    fw::Dictionary<int32_t> numbers;
    numbers.set("n", -3);
    numbers.set("m", 0);
    EXPECT_EQ(fw::formEncode(fw::formPairs(numbers)), "n=-3&m=0");
}

} // namespace
