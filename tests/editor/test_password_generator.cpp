// The password generator: length and alphabet per type, the positions drawn
// from the installed random source, no repeats from the system source.
#include <gtest/gtest.h>

#include <QSet>
#include <QString>

#include "editor/password_generator.h"
#include "framework/platform.h"
#include "framework/text/random.h"
#include "support/fakes_core.h"

namespace {

using editor::generatePasswordText;

const QString kDigits = "1234567890";
const QString kAlphanumeric = "1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
const QString kSpecial = kAlphanumeric + "!@#$%^&*()-+";
const QString kSymbols = "!@#$%^&*()-+";
const QString kHex = "1234567890ABCDEF";

struct TypeCase {
    const char* type;
    int length;
    QString main; // the set of every position but the last
    QString last;
};

// clang-format off
const TypeCase kTypes[] = {
    {"Alphanumeric", 1, kAlphanumeric, kDigits},
    {"AlphaNumeric", 16, kAlphanumeric, kDigits},
    {"Numeric", 4, kDigits, kDigits},
    {"Special", 1, kSpecial, kSymbols},
    {"Special", 12, kSpecial, kSymbols},
    {"Hexadecimal", 512, kHex, kHex},
    {"", 12, kHex, kHex},
    {"Special Mix", 8, kHex, kHex},
};
// clang-format on

class GeneratorTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(GeneratorTypes, LengthAndAlphabet)
{
    const TypeCase& c = GetParam();
    for (int round = 0; round < 20; ++round) {
        const QString pw = generatePasswordText(c.type, c.length);
        ASSERT_EQ(pw.size(), c.length);
        for (int i = 0; i + 1 < pw.size(); ++i)
            ASSERT_TRUE(c.main.contains(pw[i])) << pw.toStdString();
        ASSERT_TRUE(c.last.contains(pw.back())) << pw.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Editor, GeneratorTypes, ::testing::ValuesIn(kTypes));

TEST(Generator, NoPositionBelowOne)
{
    EXPECT_EQ(generatePasswordText("Alphanumeric", 0), "");
    EXPECT_EQ(generatePasswordText("Numeric", -3), "");
}

// Each position takes the character its draw names, from the set of that
// position: a draw of 0 is the set's first character, size - 1 its last.
TEST(Generator, PositionsComeFromTheRandomSource)
{
    auto random = testenv::fakeRandom();
    random->reset();
    random->pushBelow({ 0, 61, 9 });
    EXPECT_EQ(generatePasswordText("Alphanumeric", 3), "1Z0");
    random->pushBelow({ 73, 11 });
    EXPECT_EQ(generatePasswordText("special", 2), "++");
    random->pushBelow({ 15, 10, 9 });
    EXPECT_EQ(generatePasswordText("Hexadecimal", 3), "FA0");
    EXPECT_EQ(random->belowCalls(), 8);
}

// Every character of a set turns up, so no position is cut short of its
// set's last characters.
TEST(Generator, EveryCharacterOfTheSetIsReached)
{
    const QString pw = generatePasswordText("Special", 5000);
    for (QChar c : kSpecial)
        EXPECT_TRUE(pw.left(pw.size() - 1).contains(c)) << QString(c).toStdString();
}

// Quick calls from the system's cryptographic source never repeat.
TEST(Generator, NoRepeatsAcrossQuickCalls)
{
    auto& random = fw::platform().random;
    const auto fake = random;
    random = fw::makeSystemRandom();
    QSet<QString> seen;
    for (int i = 0; i < 500; ++i)
        seen.insert(generatePasswordText("Alphanumeric", 12));
    random = fake;
    EXPECT_EQ(seen.size(), 500);
}

TEST(Generator, SizesOutsideTheRangeGiveTheDefault)
{
    EXPECT_EQ(editor::effectivePasswordSize(0), 12);
    EXPECT_EQ(editor::effectivePasswordSize(-5), 12);
    EXPECT_EQ(editor::effectivePasswordSize(1001), 12);
    EXPECT_EQ(editor::effectivePasswordSize(1), 1);
    EXPECT_EQ(editor::effectivePasswordSize(1000), 1000);
}

TEST(Generator, ContextualMenuAndTags)
{
    const fw::MenuSpec menu = editor::generatorMenu();
    QStringList top;
    for (const auto& item : menu.items)
        top.append(item.text);
    EXPECT_EQ(top, (QStringList { "Default", "Alphanumeric", "Numeric", "Special Mix", "Hexadecimal" }));
    EXPECT_TRUE(menu.items[0].children.empty());
    EXPECT_TRUE(menu.items[0].tag.isEmpty());
    QStringList tags;
    for (const auto& item : menu.items[3].children)
        tags.append(item.text + "=" + item.tag);
    EXPECT_EQ(tags, (QStringList { "8=Special-8", "12=Special-12", "16=Special-16" }));
    EXPECT_EQ(menu.items[4].children.back().tag, "Hexadecimal-512");
    EXPECT_EQ(menu.items[2].children.front().tag, "Numeric-4");

    QString type;
    int32_t length = 0;
    EXPECT_TRUE(editor::parseGeneratorTag("Special-12", type, length));
    EXPECT_EQ(type, "Special");
    EXPECT_EQ(length, 12);
    EXPECT_FALSE(editor::parseGeneratorTag("Special", type, length));
    EXPECT_FALSE(editor::parseGeneratorTag("-12", type, length));
    EXPECT_FALSE(editor::parseGeneratorTag("Numeric-0", type, length));
}

} // namespace
