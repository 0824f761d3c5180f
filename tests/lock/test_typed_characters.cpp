// Which characters of a password field were typed, over a text the program
// put in: each edit is read from the texts before and after it alone.
#include <gtest/gtest.h>

#include <QString>

#include <vector>

#include "lock/typed_characters.h"

namespace {

using lock::TypedCharacters;

struct Case {
    const char* what;
    // The texts after each edit; each edit replaces one stretch of the
    // text before it, as every edit of a line field does.
    std::vector<const char*> steps;
    bool allTyped;
    // An unmask may show the field: only once it has been empty.
    bool mayShow;
};

TEST(TypedCharacters, EachCharacterKeepsItsOriginAndOnlyAnEmptiedFieldMayShow)
{
    // clang-format off
    const std::vector<Case> cases = {
        {"left as put in", {}, false, false},
        {"typed at the end", {"Secretx"}, false, false},
        {"typed at the front", {"xSecret"}, false, false},
        {"Backspace at the end", {"Secre"}, false, false},
        {"Delete at the front", {"ecret"}, false, false},
        {"a word deleted before the cursor", {"ret"}, false, false},
        // However the edit was made (a paste, the X selection after a
        // double-click that selected all, a drop): the text kept at the
        // start is the program's.
        {"pasted at the end", {"Secretpasted"}, false, false},
        {"a selected part replaced", {"Sxxet"}, false, false},
        {"a selected part deleted", {"Set"}, false, false},
        {"all typed over", {"n", "ne"}, true, false},
        // The texts cannot tell a typed letter from the one they share.
        {"all typed over with the letter the text starts with", {"S"}, false, false},
        {"all typed over with the letter the text ends with", {"t"}, false, false},
        {"all deleted, then typed again", {"", "Secret"}, true, true},
        {"every character deleted one by one", {"ecret", "cret", "ret", "et", "t", "", "a"}, true, true},
        // The same letter typed in front of itself and deleted again: the
        // one deleted may be the one typed, so what is left was put in.
        {"a typed letter deleted in front of the same letter", {"SSecret", "Secret", "S"}, false, false},
        // Typed next to an equal letter, the typed one may be either: after
        // the text before it is deleted and the rest typed over, the letter
        // left may be the program's.
        {"a letter typed next to the same letter, the rest deleted or typed over", {"Seecret", "ecret", "ex"},
         false, false},
        {"the letter put in deleted behind a typed one", {"xSecret", "xecret", "x"}, true, false},
        {"typed text changed anywhere", {"abc", "xbcd"}, true, false},
        {"replaced from code", {"brand-new"}, true, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypedCharacters typed;
        typed.setProgramText(QStringLiteral("Secret"));
        for (const char* step : c.steps) {
            typed.edit(QString::fromUtf8(step));
            EXPECT_EQ(typed.text(), QString::fromUtf8(step));
        }
        EXPECT_EQ(typed.allTyped(), c.allTyped);
        EXPECT_EQ(typed.mayShow(), c.mayShow);
    }
}

// Whether the field may show must not depend on what the program put in:
// typed over with any one character, it answers the same, so trying the
// characters one by one tells nothing of the text's first or last.
TEST(TypedCharacters, WhatMayShowTellsNothingOfTheProgramsText)
{
    for (const char* typedOver : { "S", "t", "x", "Se", "et", "Secret" }) {
        SCOPED_TRACE(typedOver);
        TypedCharacters typed;
        typed.setProgramText(QStringLiteral("Secret"));
        typed.edit(QString::fromUtf8(typedOver));
        EXPECT_FALSE(typed.mayShow());
        typed.edit(QString());
        typed.edit(QString::fromUtf8(typedOver));
        EXPECT_TRUE(typed.mayShow());
    }
}

TEST(TypedCharacters, NoTextCountsAsTyped)
{
    TypedCharacters typed;
    EXPECT_TRUE(typed.allTyped());
    EXPECT_TRUE(typed.mayShow());
    typed.setProgramText(QString());
    EXPECT_TRUE(typed.allTyped());
    EXPECT_TRUE(typed.mayShow());
}

} // namespace
