// The build settings: the values the file formats fix, the hex decoding of
// binary keys, and the environment supplying only settings left empty.
#include <gtest/gtest.h>

#include <QByteArray>

#include <stdexcept>

#include "config/build_settings.h"

TEST(BuildSettings, FormatValuesAreExact)
{
    struct Case {
        const char* name;
        const char* value;
    } cases[] = {
        // clang-format off
        {"datafile.key.text", "3b91f0c27ed64a58"},
        {"datafile.message.text", "f17a0b93c5e2d816"},
        {"coreblock.key.text", "7d2a91f3"},
        {"recovery.key.text", "d2c971f06b3e5a18"},
        {"distribution.suffix", "5f1d39c7"},
        {"distribution.builtin.password", "c15f3a8d0e26"},
        {"importexport.key.text", "0c3b8e61f2d4a957"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(config::setting(c.name), QByteArray(c.value)) << c.name;

    const QByteArray salt = config::setting("digest.salt");
    EXPECT_EQ(salt.size(), 15);
    for (char ch : salt)
        EXPECT_TRUE(ch >= 'a' && ch <= 'z');
}

TEST(BuildSettings, BinaryKeysDecodeToTheirLengths)
{
    struct Case {
        const char* name;
        qsizetype bytes;
    } cases[] = {
        { "qnserver.prefs.key1", 56 }, { "qnserver.prefs.key2", 56 },  { "news.key1", 56 },
        { "news.key2", 56 },           { "qnserver.command.key", 32 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(config::hexSetting(c.name).size(), c.bytes) << c.name;
    EXPECT_EQ(config::hexSetting("qnserver.command.iv"), QByteArray(16, '\0'));
}

TEST(BuildSettings, UnknownNameIsAProgrammingError)
{
    EXPECT_THROW(config::setting("no.such.setting"), std::logic_error);
    EXPECT_THROW(config::hexSetting("datafile.key.txt"), std::logic_error);
}

TEST(BuildSettings, EnvironmentSuppliesOnlyEmptySettings)
{
    qunsetenv("QUENDREL_SETTING_DATAFILE_LEGACY_KEY1");
    EXPECT_TRUE(config::setting("datafile.legacy.key1").isEmpty());

    const QByteArray key(56, '\x11');
    qputenv("QUENDREL_SETTING_DATAFILE_LEGACY_KEY1", key.toHex());
    EXPECT_EQ(config::hexSetting("datafile.legacy.key1"), key);

    // A mistyped override is no key at all.
    qputenv("QUENDREL_SETTING_DATAFILE_LEGACY_KEY1", "12z4");
    EXPECT_TRUE(config::hexSetting("datafile.legacy.key1").isEmpty());
    qunsetenv("QUENDREL_SETTING_DATAFILE_LEGACY_KEY1");

    // A compiled value is never replaced from outside.
    qputenv("QUENDREL_SETTING_DATAFILE_KEY_TEXT", "0000000000000000");
    EXPECT_EQ(config::setting("datafile.key.text"), QByteArray("3b91f0c27ed64a58"));
    qunsetenv("QUENDREL_SETTING_DATAFILE_KEY_TEXT");
}
