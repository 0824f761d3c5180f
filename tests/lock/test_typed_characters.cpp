// Which characters of a password field were typed: edits of the user's
// explained from the selection they acted on, edits from code, and edits
// nothing explains, over a text the program put in.
#include <gtest/gtest.h>

#include <QString>

#include <vector>

#include "lock/typed_characters.h"

namespace {

using lock::EditedRange;
using lock::TypedCharacters;

// One edit: the text after it, and the selection it acted on (start, end);
// start -2 for an edit from code.
struct Step {
    const char* text;
    int start;
    int end;
};

struct Case {
    const char* what;
    std::vector<Step> steps;
    bool allTyped;
};

TEST(TypedCharacters, OnlyAFieldOfTypedCharactersMayShow)
{
    // clang-format off
    const std::vector<Case> cases = {
        {"left as put in", {}, false},
        {"typed at the end", {{"Secretx", 6, 6}}, false},
        {"typed at the front", {{"xSecret", 0, 0}}, false},
        {"Backspace at the end", {{"Secre", 6, 6}}, false},
        {"Delete at the front", {{"ecret", 0, 0}}, false},
        {"a word deleted before the cursor", {{"ret", 3, 3}}, false},
        {"pasted at the end", {{"Secretpasted", 6, 6}}, false},
        {"a selected part replaced", {{"Sxxet", 1, 4}}, false},
        {"a selected part deleted", {{"Set", 2, 5}}, false},
        {"all selected, then typed", {{"n", 0, 6}, {"ne", 1, 1}}, true},
        {"all selected, then its own first letter typed", {{"S", 0, 6}}, true},
        {"all selected, then its own last letter typed", {{"t", 0, 6}}, true},
        {"all deleted, then typed again", {{"", 0, 6}, {"Secret", 0, 0}}, true},
        {"every character deleted one by one", {{"ecret", 0, 0}, {"cret", 0, 0}, {"ret", 0, 0}, {"et", 0, 0},
                                                {"t", 0, 0}, {"", 0, 0}, {"a", 0, 0}}, true},
        // The same letter typed in front and then deleted: the one deleted
        // is the one typed, so what is left was put in.
        {"a typed letter deleted in front of the same letter", {{"SSecret", 0, 0}, {"Secret", 0, 0},
                                                                {"S", 1, 6}}, false},
        // Backspace or Delete between two equal letters: either may have
        // gone, so neither counts as typed.
        {"one of two equal letters deleted at the cursor", {{"SSecret", 0, 0}, {"Secret", 1, 1},
                                                            {"S", 1, 6}}, false},
        {"the letter put in deleted behind a typed one", {{"xSecret", 0, 0}, {"xecret", 1, 1},
                                                          {"x", 1, 6}}, true},
        {"an edit the selection does not explain", {{"abc", 0, 6}, {"xbcd", 1, 1}}, false},
        {"a selection past the text", {{"abc", 0, 60}}, false},
        // From code: what both texts share at the ends keeps its origin.
        {"replaced from code", {{"brand-new", -2, -2}}, true},
        {"lengthened from code", {{"Secret!", -2, -2}}, false},
        {"shortened from code", {{"Secre", -2, -2}}, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypedCharacters typed;
        typed.setProgramText(QStringLiteral("Secret"));
        for (const Step& step : c.steps) {
            std::optional<EditedRange> range;
            if (step.start != -2)
                range = EditedRange { step.start, step.end };
            typed.edit(QString::fromUtf8(step.text), range);
            EXPECT_EQ(typed.text(), QString::fromUtf8(step.text));
        }
        EXPECT_EQ(typed.allTyped(), c.allTyped);
    }
}

TEST(TypedCharacters, NoTextCountsAsTyped)
{
    TypedCharacters typed;
    EXPECT_TRUE(typed.allTyped());
    typed.setProgramText(QString());
    EXPECT_TRUE(typed.allTyped());
}

} // namespace
