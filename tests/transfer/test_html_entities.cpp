// The entity table of bookmark titles: its order (which decides what a
// doubly encoded reference becomes), the rows that ignore letter case and
// the ones that do not, and what passes untouched.
#include <gtest/gtest.h>

#include <QString>

#include "transfer/html_entities.h"

namespace {

struct EntityCase {
    const char* in;
    const char16_t* out;
};

class EntityTable : public ::testing::TestWithParam<EntityCase> {};

TEST_P(EntityTable, Decodes)
{
    EXPECT_EQ(transfer::decodeHTMLEntities(QString::fromUtf8(GetParam().in)), QString::fromUtf16(GetParam().out));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, EntityTable, ::testing::Values(
    EntityCase{"", u""},
    EntityCase{"Plain title; no references", u"Plain title; no references"},
    EntityCase{"&lt;b&gt; &#60;i&#62;", u"(b) <i>"},
    EntityCase{"&LT;x&Gt;", u"(x)"},                      // rows 1-13 ignore case
    EntityCase{"&Eacute;t&eacute;", u"\u00C9t\u00E9"},
    EntityCase{"&EACUTE;", u"&EACUTE;"},                  // rows 14-77 do not
    EntityCase{"&amp;lt;", u"&lt;"},                      // row 3 came before row 5
    EntityCase{"&amp;apos;", u"&apos;"},
    EntityCase{"&amp;quot;", u"\""},                      // row 21
    EntityCase{"&amp;amp;", u"&"},                        // row 22
    EntityCase{"&amp;amp;amp;", u"&amp;"},
    EntityCase{"&amp;eacute;", u"\u00E9"},
    EntityCase{"&amp;#60;", u"<"},
    EntityCase{"a&nbsp;b", u"a\u00A0b"},
    EntityCase{"&26;", u"&"},
    EntityCase{"&#8220;q&#8221; &#8216;s&#8217; &#39;", u"\"q\" 's' '"},
    EntityCase{"&copy;&reg;&cent;&yen;&pound;&euro;&trade;&deg;", u"\u00A9\u00AE\u00A2\u00A5\u00A3\u20AC\u2122\u00B0"},
    EntityCase{"&Aring;&aring;&Ccedil;&Ntilde;&Otilde;&Uuml;&Yuml;&yuml;&szlig;",
               u"\u00C5\u00E5\u00C7\u00D1\u00D5\u00DC\u0178\u00FF\u00DF"},
    EntityCase{"&AElig;&oslash;&mdash;&#x41;&#65;", u"&AElig;&oslash;&mdash;&#x41;&#65;"},
    EntityCase{"&amp b", u"&amp b"}));
// clang-format on

} // namespace
