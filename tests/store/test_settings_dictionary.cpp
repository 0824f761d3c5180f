// The settings dictionary: splitting a data text into pairs, the lookups and
// their missing-key flag, the version-1.0 readers.
#include "store_test.h"

#include "framework/platform.h"
#include "framework/time/clock.h"

#include "store/settings_dictionary.h"
#include "support/fakes_core.h"

using namespace store;
using namespace storetest;

namespace {

class SettingsPairs : public StoreTest {};

const QString CR = QString(QChar(13));

} // namespace

TEST_F(SettingsPairs, LinesBecomePairs)
{
    const QString text = "xVersionx 2.0" + CR + "xSkinNamex " + CR + "xLastSelectedServicex a b  c" + CR + "noblank"
                         + CR + CR + " xLeadingx value" + CR + "xDupx first" + CR + "xDUPx second" + CR
                         + "xWinx 1\nxNextx 2" + CR;
    loadMasterNameValuePairs(text);
    struct Row {
        const char* key;
        bool present;
        const char* value;
    } rows[] = {
        // clang-format off
        {"xVersionx", true, "2.0"},
        {"xSkinNamex", true, ""},
        {"xLastSelectedServicex", true, "a b  c"},
        {"noblank", false, ""},
        {"xLeadingx", false, ""},
        {"xdupx", true, "second"},
        {"xWinx", true, "1\nxNextx 2"}, // only CR ends a line; no key "xNextx"
        {"xNextx", false, ""},
    };
    // clang-format on
    for (const Row& r : rows) {
        EXPECT_EQ(hasPrefValue(r.key), r.present) << r.key;
        EXPECT_EQ(getPrefValue(r.key), r.value) << r.key;
    }
    EXPECT_EQ(state().MasterNameValuePairs.count(), 5);
}

// A data file's text is cut from its UTF-8 bytes, each key and value made
// text on its own: the dictionary, its keys' spelling and order included,
// must be the one the whole text made text first gives, for bytes of every
// kind.
TEST_F(SettingsPairs, BytesCutAsTheWholeTextWouldBe)
{
    const QByteArray cases[] = {
        // No bytes at all (no data file, or one that did not decipher),
        // and an empty text.
        QByteArray(),
        "",
        "xVersionx 2.0\rxSkinNamex \rxLastSelectedServicex a b  c\rnoblank\r\r xLeadingx value\rxDupx first\r"
        "xDUPx second\rxWinx 1\nxNextx 2\r",
        "xAx 1\r\nxBx 2\r\n",
        "\xef\xbb\xbfxVersionx 2.0\rxSkinNamex Blue\r",
        "xNamex Zo\xc3\xab \xe2\x82\xac \xf0\x9f\x94\x91\rx\xc3\xa9x \xc3\xa9\r",
        "xCutx A\xe2\x82\rxBlankCutx\xe2\x82 value\rxLastx \xc2",
        "\xff\xfe x\r\xc0x \xc0\x80\rxServiceName1x Outer\rxServiceCountx 1\rxnox end",
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        resetState();
        loadMasterNameValuePairs(QString::fromUtf8(bytes));
        const std::vector<SettingsDictionary<QString>::Entry> whole = settingsPairs().entries();
        resetState();
        loadMasterNameValuePairsUtf8(bytes);
        EXPECT_EQ(settingsPairs().entries(), whole);
    }
}

TEST_F(SettingsPairs, CrLfLinesStartWithLf)
{
    loadMasterNameValuePairs("xAx 1\r\nxBx 2\r\n");
    EXPECT_EQ(getPrefValue("xAx"), "1");
    EXPECT_TRUE(hasPrefValue("\nxBx"));
    EXPECT_FALSE(hasPrefValue("xBx"));
}

TEST_F(SettingsPairs, MissingKeySetsTheFlagOnlyForGetPrefValue)
{
    loadMasterNameValuePairs("xAx 1" + CR);
    EXPECT_FALSE(hasPrefValue("xBx"));
    EXPECT_FALSE(state().PrefKeyMissing);
    EXPECT_EQ(getPrefValue("XAX"), "1");
    EXPECT_FALSE(state().PrefKeyMissing);
    EXPECT_EQ(getPrefValue("xBx"), "");
    EXPECT_TRUE(state().PrefKeyMissing);
}

TEST_F(SettingsPairs, CoreBlockPairsJoinAndWin)
{
    loadMasterNameValuePairs("xOuterx o" + CR + "xBothx outer" + CR);
    loadMasterNameValuePairs("xBothx core" + CR + "xInnerx i" + CR, PairsLoad::AddCoreBlock);
    EXPECT_EQ(getPrefValue("xOuterx"), "o");
    EXPECT_EQ(getPrefValue("xBothx"), "core");
    EXPECT_EQ(getPrefValue("xInnerx"), "i");
}

// A second data file does not inherit the keys of the first one.
TEST_F(SettingsPairs, EveryDataFileLoadStartsAfresh)
{
    loadMasterNameValuePairs("xVersionx 2.0" + CR + "xServiceSubCategory1x Home" + CR + "xServiceUseCount1x 7" + CR);
    loadMasterNameValuePairs("xVersionx 2.0" + CR + "xServiceName1x Mail" + CR);
    EXPECT_FALSE(hasPrefValue("xServiceSubCategory1x"));
    EXPECT_FALSE(hasPrefValue("xServiceUseCount1x"));
    EXPECT_EQ(getPrefValue("xServiceName1x"), "Mail");
    state().PrefKeyMissing = false;
    EXPECT_EQ(getPrefValue("xServiceSubCategory1x"), "");
    EXPECT_TRUE(state().PrefKeyMissing);
}

TEST_F(SettingsPairs, ProgressInTheVisibleUnlockWindow)
{
    RecordingWindows w = installRecordingWindows();
    w.setUnlockVisible(true);
    loadMasterNameValuePairs("xAx 1" + CR + "xBx 2" + CR);
    EXPECT_EQ(logLines("unlock.status"), QStringList { "unlock.status Status: Loading data..." });
    EXPECT_EQ(logLines("unlock.progress").last(), "unlock.progress 100");
}

// A clock whose ticks move on by 20 at each reading, so that a load finds
// its 15 ticks passed at each look at the clock.
class SteppingClock : public fw::Clock {
public:
    int32_t ticks() const override { return ticks_ += 20; }
    int64_t microseconds() const override { return 0; }
    fw::Date localNow() const override { return fw::Date(2024, 3, 15, 9, 30, 0); }

private:
    mutable int32_t ticks_ = 0;
};

// A long load draws the bar as it goes: every 64 lines once 15 ticks have
// passed, at the share of the lines read so far among all of the text's
// lines (the empty one after the last line end included), for a data
// file's text, its bytes and a core block's bytes alike.
TEST_F(SettingsPairs, ProgressIsTheShareOfTheLinesRead)
{
    RecordingWindows w = installRecordingWindows();
    w.setUnlockVisible(true);
    const std::shared_ptr<fw::Clock> installed = fw::platform().clock;
    fw::platform().clock = std::make_shared<SteppingClock>();
    for (const int lines : { 200, 1000 }) {
        SCOPED_TRACE(lines);
        QByteArray text;
        for (int i = 1; i <= lines; ++i)
            text += "xServiceName" + QByteArray::number(i) + "x Name " + QByteArray::number(i) + "\r";
        const long pieces = lines + 1;
        QStringList expected;
        for (long i = 64; i <= pieces; i += 64)
            expected << "unlock.progress " + QString::number(i * 100 / pieces);
        expected << "unlock.progress 100" << "unlock.progress 100";

        controlLog().clear();
        loadMasterNameValuePairsUtf8(text);
        EXPECT_EQ(logLines("unlock.progress"), expected);
        controlLog().clear();
        loadMasterNameValuePairs(QString::fromUtf8(text));
        EXPECT_EQ(logLines("unlock.progress"), expected);
        controlLog().clear();
        loadCoreBlockPairs(text);
        EXPECT_EQ(logLines("unlock.progress"), expected);
    }
    fw::platform().clock = installed;
}

TEST_F(SettingsPairs, SequentialReadingTakesLinesFromTheFront)
{
    state().SequentialPrefReading = true;
    loadMasterNameValuePairs("xServiceNamex fromDictionary" + CR);

    QString text = "xServiceNamex Mail" + CR;
    EXPECT_EQ(getPrefValue("xServicePasswordx", text), "");
    EXPECT_TRUE(state().PrefKeyMissing);
    EXPECT_EQ(text, "xServiceNamex Mail" + CR);
    EXPECT_EQ(getPrefValue("xServiceNamex", text), "Mail");
    EXPECT_EQ(text, "");

    state().PrefKeyMissing = false;
    QString noEnd = "xServiceNamex Mail";
    EXPECT_EQ(readTaggedLine("xServiceNamex", noEnd), "");
    EXPECT_TRUE(state().PrefKeyMissing);
    EXPECT_EQ(noEnd, "xServiceNamex Mail");

    QString bare = "xServiceNamex" + CR + "xNextx 1" + CR;
    EXPECT_EQ(readTaggedLine("xServiceNamex", bare), "");
    EXPECT_EQ(bare, "xNextx 1" + CR);
}

TEST_F(SettingsPairs, BlocksKeepTheirLineEnds)
{
    QString text = "xServiceNotesx first" + CR + "second" + CR + "xServiceNotesxEndx" + CR + "xServiceNamex Mail" + CR;
    EXPECT_EQ(readTaggedBlock("xServiceNotesx", text), "first" + CR + "second" + CR);
    EXPECT_EQ(text, "xServiceNamex Mail" + CR);
    EXPECT_FALSE(state().PrefKeyMissing);

    QString noMarker = "xServiceNotesx first" + CR + "xServiceNamex Mail" + CR;
    const QString before = noMarker;
    EXPECT_EQ(readTaggedBlock("xServiceNotesx", noMarker), "");
    EXPECT_EQ(noMarker, before);
    EXPECT_TRUE(state().PrefKeyMissing);
}
