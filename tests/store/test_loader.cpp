// Applying a loaded data file: the version decision, window placement, the
// preference rules and their controls, the missing-key gate, and the
// version-1.0 readings.
#include "store_test.h"

#include <QFile>

#include "framework/time/clock.h"
#include "store/data_loader.h"
#include "store/settings_dictionary.h"
#include "support/fakes_core.h"

using namespace store;
using namespace storetest;

namespace {

// Each line of a data text ends in a bare carriage return, without a line feed. textOf and
// sequentialVersion1 both build with it, and the last test counts it to learn how many lines a
// text has.
const QString CR = QString(QChar(13));

using Pairs = QList<std::pair<QString, QString>>;

// Every key a version-2.0 file has, with ordinary values.
Pairs fullVersion2()
{
    // The order of the rows matters: sequentialVersion1 cuts this list by position, taking rows 1
    // to 7 (the window keys) and everything from row 13 (xSkinNamex) on. A row added or moved
    // before xSkinNamex needs those two cuts changed. Several values differ from the fallbacks on
    // purpose of the checks, such as size 16 against 12 and delay 4 against 2.
    return {
        { "xVersionx", "2.0" },
        { "xMainWindowHorix", "200" },
        { "xMainWindowVertx", "150" },
        { "xAddWindowHorix", "220" },
        { "xAddWindowVertx", "170" },
        { "xMasterWindowHorix", "240" },
        { "xMasterWindowVertx", "190" },
        { "xMainWindowSmallx", "false" },
        { "xMasterQuestionCountx", "2" },
        { "xMasterQuestion1x", "First?" },
        { "xMasterQuestion2x", "Second?" },
        { "xBinarySettingsx", "ABCDEF" },
        { "xCoreVaultx", "QmxvY2s=" },
        { "xSkinNamex", "White Marble" },
        { "xLastSelectedCategoryx", "Work" },
        { "xLastSelectedServicex", "Mail" },
        { "xAutoLockTimex", "300000" },
        { "xAutoSyncToDesktopx", "true" },
        { "xMaskPasswordsx", "true" },
        { "xPasswordGeneratorTypex", "Numeric" },
        { "xPasswordSizex", "16" },
        { "xInstallationIDx", "3800000000-42" },
        { "xUsernamePasswordTransferTypex", "DragAndDrop" },
        { "xTimedPasteTimex", "4" },
        { "xAutoEnterKeyPressx", "true" },
        { "xEnableAutoDistributionx", "true" },
        { "xGetNewsOnLaunchx", "true" },
        { "xButtonStylex", "Origami" },
        { "xWindowTransparencyx", "5" },
        { "xOnlineSyncEveryDayx", "true" },
        { "xOnlineSyncTimex", "9:00 AM" },
        { "xLastOnlineSyncTimeStampx", "3800000000" },
        { "xUserNameAccountx", "Default" },
    };
}

// One line per pair: the key, one space, the value, the line end. An empty value still leaves the
// key and its space in the text, so it tests a key that is present but empty, which the loader
// treats differently from a key taken out by without().
QString textOf(const Pairs& pairs)
{
    QString out;
    for (const auto& [k, v] : pairs)
        out += k + " " + v + CR;
    return out;
}

// Works on its own copy and changes only keys that are already in the list. A key that is not
// there changes nothing and is not reported, so a misspelt key would quietly test the ordinary
// file.
Pairs with(Pairs pairs, const QString& key, const QString& value)
{
    for (auto& p : pairs)
        if (p.first == key)
            p.second = value;
    return pairs;
}

// Takes the whole line out, for the tests of a missing key; use with() and "" for a key that is
// there without a value.
Pairs without(Pairs pairs, const QString& key)
{
    pairs.removeIf([&](const auto& p) { return p.first == key; });
    return pairs;
}

// Every test starts from the base fixture's state with recording windows installed. Tests of the
// keyed layout go through load(); tests of the file-order layout set SequentialPrefReading and
// hand the text to loadServiceData themselves.
class Loader : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        windows_ = installRecordingWindows();
    }
    // Loads the pairs as a data file through the dictionary.
    void load(const Pairs& pairs)
    {
        // The text goes into the dictionary first, and loadServiceData then gets an empty string
        // because it finds its values there. The log is cleared between the two, so that what a
        // test reads from it comes from this load alone, also when one test loads several times.
        loadMasterNameValuePairs(textOf(pairs));
        controlLog().clear();
        loadServiceData(QString());
    }
    RecordingWindows windows_;
};

} // namespace

TEST_F(Loader, Version2KeepsTheBlockClosed)
{
    // A service and an answer from before the load, to show that loading drops them: the file has
    // questions but no readable answers, and its services stay inside the closed block.
    addService({ .ServiceName = "Left over" });
    state().MasterAnswerArray = TextArray { "old answer" };
    load(fullVersion2());
    const StoreState& s = state();
    EXPECT_EQ(s.DataFormatVersion, "2.0");
    EXPECT_EQ(s.StoredCoreBlock, "QmxvY2s=");
    EXPECT_EQ(s.StoredRecoveryClue, "ABCDEF");
    EXPECT_EQ(s.MasterQuestionArray, (TextArray { "First?", "Second?" }));
    EXPECT_TRUE(s.MasterAnswerArray.isEmpty());
    EXPECT_EQ(serviceCount(), 0);
    EXPECT_FALSE(s.PrefKeyMissing);
    // The file stores the opposite sense: xMainWindowSmallx "false" means an expanded window.
    EXPECT_TRUE(s.MainWindowExpanded);
    EXPECT_EQ(s.SkinName, "White Marble");
    EXPECT_EQ(s.LastSelectedCategory, "Work");
    EXPECT_EQ(s.LastSelectedService, "Mail");
    // With no services to walk through, the bar is set once, straight to 100.
    EXPECT_EQ(logLines("splash.progress"), QStringList { "splash.progress 100" });
    EXPECT_TRUE(logLines("splash.status").isEmpty()); // the splash is hidden
    EXPECT_EQ(controlLog().filter("unlock.recoveryButton"), QStringList { "unlock.recoveryButton on" });

    // Any version other than "1.0" loads the same way.
    load(with(fullVersion2(), "xVersionx", "3.0"));
    EXPECT_EQ(state().DataFormatVersion, "3.0");
    EXPECT_EQ(state().StoredCoreBlock, "QmxvY2s=");
}

TEST_F(Loader, NoVersionMeansANewAccount)
{
    // A password held from before must not survive into the new account.
    state().MasterPassword = "held";
    // An empty text leaves the dictionary without any key, so the version is missing altogether
    // and the missing-key flag ends up set.
    loadMasterNameValuePairs(QString());
    loadServiceData(QString());
    EXPECT_EQ(state().DataFormatVersion, "2.0");
    EXPECT_EQ(state().UserNameAccount, "Default");
    EXPECT_EQ(state().MasterPassword, "");
    EXPECT_TRUE(state().ServiceDataChanged);
    EXPECT_TRUE(state().PrefKeyMissing);
    EXPECT_EQ(state().MainWindowLeft, 100); // the defaults' position, not a loaded one

    // A version key that is present but empty also means a new account, but here the flag stays
    // clear. The file's "Blue" is not applied, which shows that the rest of such a file is passed
    // over.
    load({ { "xVersionx", "" }, { "xSkinNamex", "Blue" } });
    EXPECT_EQ(state().DataFormatVersion, "2.0");
    EXPECT_FALSE(state().PrefKeyMissing);
    EXPECT_EQ(state().SkinName, "White Marble");
}

// Each row changes one value of the full file, loads it and compares the resulting setting as
// text. Yes/no values are read without regard to case ("TRUE" is on, "False" is off), and any
// other text tried here gives the setting's own default: "yes" leaves the desktop sync off, while
// "no" leaves the news on.
TEST_F(Loader, PreferenceRules)
{
    struct Row {
        const char* key;
        const char* stored;
        // A function and not a value, because the setting has to be read after the row's load. The
        // lambdas hold references to s and num, so both must live as long as the table.
        std::function<QString()> target;
        const char* expected;
        const char* control; // the logged control line, or "" for none of this row
    };
    const auto& s = state();
    // The cast to a whole number keeps plain digits: QString::number on the double 1800000 would
    // give "1.8e+06" and match no expected text.
    auto num = [](double v) { return QString::number(qint64(v)); };
    // The numeric rows come in pairs around each limit. The lock time is accepted from 20000 to
    // 1800000 and is otherwise 0; the password size from 1 to 1000, otherwise 12; the paste delay
    // from 0 to 9, otherwise 2. An unknown generator type becomes Alphanumeric, but the button
    // style and the sync time are taken as they stand, even "Not a style" and "25:00". The
    // transparency comes out as 0 although the file says 5.
    const std::vector<Row> rows {
        { "xAutoLockTimex", "19999", [&] { return num(s.AutoLockTime); }, "0", "" },
        { "xAutoLockTimex", "20000", [&] { return num(s.AutoLockTime); }, "20000", "" },
        { "xAutoLockTimex", "1800000", [&] { return num(s.AutoLockTime); }, "1800000", "" },
        { "xAutoLockTimex", "1800001", [&] { return num(s.AutoLockTime); }, "0", "" },
        { "xAutoLockTimex", "abc", [&] { return num(s.AutoLockTime); }, "0", "" },
        { "xAutoSyncToDesktopx", "TRUE", [&] { return QString::number(s.AutoSyncToDesktop); }, "1", "" },
        { "xAutoSyncToDesktopx", "yes", [&] { return QString::number(s.AutoSyncToDesktop); }, "0", "" },
        { "xMaskPasswordsx", "False", [&] { return QString::number(s.MaskPasswords); }, "0", "" },
        { "xMaskPasswordsx", "", [&] { return QString::number(s.MaskPasswords); }, "1", "" },
        { "xPasswordGeneratorTypex", "hexadecimal", [&] { return s.PasswordGeneratorType; }, "hexadecimal",
          "prefs.generator hexadecimal" },
        { "xPasswordGeneratorTypex", "Special", [&] { return s.PasswordGeneratorType; }, "Alphanumeric",
          "prefs.generator Alphanumeric" },
        { "xPasswordSizex", "0", [&] { return QString::number(s.PasswordSize); }, "12", "prefs.size 12" },
        { "xPasswordSizex", "1", [&] { return QString::number(s.PasswordSize); }, "1", "prefs.size 1" },
        { "xPasswordSizex", "1000", [&] { return QString::number(s.PasswordSize); }, "1000", "prefs.size 1000" },
        { "xPasswordSizex", "1001", [&] { return QString::number(s.PasswordSize); }, "12", "prefs.size 12" },
        { "xInstallationIDx", "kept-1", [&] { return s.InstallationID; }, "kept-1", "" },
        { "xUsernamePasswordTransferTypex", "", [&] { return s.UsernamePasswordTransferType; }, "CopyToClipboard",
          "prefs.transfer CopyToClipboard" },
        { "xUsernamePasswordTransferTypex", "TimedPaste", [&] { return s.UsernamePasswordTransferType; }, "TimedPaste",
          "prefs.transfer TimedPaste" },
        { "xTimedPasteTimex", "-1", [&] { return QString::number(s.TimedPasteTime); }, "2", "prefs.delay 2" },
        { "xTimedPasteTimex", "0", [&] { return QString::number(s.TimedPasteTime); }, "0", "prefs.delay 0" },
        { "xTimedPasteTimex", "9", [&] { return QString::number(s.TimedPasteTime); }, "9", "prefs.delay 9" },
        { "xTimedPasteTimex", "10", [&] { return QString::number(s.TimedPasteTime); }, "2", "prefs.delay 2" },
        { "xAutoEnterKeyPressx", "false", [&] { return QString::number(s.AutoEnterKeyPress); }, "0",
          "prefs.autoEnter off" },
        { "xEnableAutoDistributionx", "", [&] { return QString::number(s.EnableAutoDistribution); }, "0",
          "autoDist.enable off" },
        { "xGetNewsOnLaunchx", "no", [&] { return QString::number(s.GetNewsOnLaunch); }, "1", "quickStart.news on" },
        { "xButtonStylex", "Not a style", [&] { return s.ButtonStyle; }, "Not a style",
          "prefs.buttonStyle Not a style" },
        { "xWindowTransparencyx", "5", [&] { return QString::number(s.WindowTransparency); }, "0", "" },
        { "xOnlineSyncEveryDayx", "true", [&] { return QString::number(s.OnlineSyncEveryDay); }, "1",
          "sync.everyDay on" },
        { "xOnlineSyncTimex", "25:00", [&] { return s.OnlineSyncTime; }, "25:00", "sync.time 25:00" },
        { "xUserNameAccountx", "", [&] { return s.UserNameAccount; }, "Default", "" },
        { "xUserNameAccountx", "Anna", [&] { return s.UserNameAccount; }, "Anna", "" },
        { "xLastSelectedCategoryx", "", [&] { return s.LastSelectedCategory; }, "Unsorted", "" },
        { "xLastSelectedServicex", "", [&] { return s.LastSelectedService; }, "", "" },
        { "xMainWindowSmallx", "TRUE", [&] { return QString::number(s.MainWindowExpanded); }, "0", "" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.key) + " = " + r.stored);
        load(with(fullVersion2(), r.key, r.stored));
        EXPECT_EQ(r.target(), r.expected);
        // A value that is empty or out of range falls back without counting as a missing key;
        // otherwise the whole preference block would be skipped.
        EXPECT_FALSE(state().PrefKeyMissing);
        // An empty control means that the log is not checked for this row, not that nothing was
        // logged. The check compares whole log lines, so "prefs.size 1" is not satisfied by
        // "prefs.size 12".
        if (*r.control) {
            EXPECT_TRUE(controlLog().contains(r.control)) << controlLog().join(" | ").toStdString();
        }
    }

    // The controls in their order, for the ordinary file.
    load(fullVersion2());
    // The pattern drops the splash and unlock lines. Comparing the complete list fixes the order
    // as well, and fails on a control that is set twice or left out.
    EXPECT_EQ(controlLog().filter(QRegularExpression("^(prefs|autoDist|quickStart|sync)\\.")),
              (QStringList { "prefs.generator Numeric", "prefs.size 16", "prefs.transfer DragAndDrop", "prefs.delay 4",
                             "prefs.autoEnter on", "autoDist.enable on", "quickStart.news on",
                             "prefs.buttonStyle Origami", "sync.everyDay on", "sync.time 9:00 AM" }));

    // An empty identifier gets a new one: seconds, "-", a number below a million.
    load(with(fullVersion2(), "xInstallationIDx", ""));
    const QStringList id = state().InstallationID.split('-');
    ASSERT_EQ(id.size(), 2);
    EXPECT_EQ(id[0], QString::number(qint64(fw::now().totalSeconds())));
    EXPECT_LE(id[1].toLongLong(), 1000000);
}

TEST_F(Loader, WindowPlacementLimits)
{
    // The fake screen is 1280 by 1000.
    struct Row {
        // A left edge is accepted from 21 to 1240 and a top edge from 41 to 960; the upper limits
        // are the screen's size less 40 (1280 - 40 and 1000 - 40). Anything else, including empty
        // text and words, gives the fallback 60,80 for the main window, which is not the 100 a new
        // account starts with. A fraction is cut off: 300.7 becomes 300.
        const char* left;
        const char* top;
        int32_t expectedLeft;
        int32_t expectedTop;
    } rows[] = {
        // clang-format off
        {"20", "40", 60, 80},     {"21", "41", 21, 41},   {"1240", "960", 1240, 960},
        {"1241", "961", 60, 80},  {"", "", 60, 80},       {"-40", "abc", 60, 80},
        {"300.7", "200", 300, 200},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.left) + "," + r.top);
        // All three windows get the same stored position, so one row checks the limits for each of
        // them.
        Pairs p = with(with(fullVersion2(), "xMainWindowHorix", r.left), "xMainWindowVertx", r.top);
        p = with(with(p, "xAddWindowHorix", r.left), "xAddWindowVertx", r.top);
        p = with(with(p, "xMasterWindowHorix", r.left), "xMasterWindowVertx", r.top);
        load(p);
        const StoreState& s = state();
        EXPECT_EQ(s.MainWindowLeft, r.expectedLeft);
        EXPECT_EQ(s.MainWindowTop, r.expectedTop);
        // The fallback's own numbers serve as the sign that a position was refused, so no row may
        // use 60 as an accepted left edge or 80 as an accepted top edge. The other two windows
        // fall back to 80,100 instead.
        const bool main = r.expectedLeft != 60;
        EXPECT_EQ(s.AddWindowLeft, main ? r.expectedLeft : 80);
        EXPECT_EQ(s.AddWindowTop, r.expectedTop != 80 ? r.expectedTop : 100);
        EXPECT_EQ(s.MasterWindowLeft, main ? r.expectedLeft : 80);
        EXPECT_EQ(s.MasterWindowTop, r.expectedTop != 80 ? r.expectedTop : 100);
        // The position must reach the windows and not only the state; the floater is put at the
        // main window's place.
        EXPECT_EQ(links().mainWindow->left(), s.MainWindowLeft);
        EXPECT_EQ(links().floater->left(), s.MainWindowLeft);
        EXPECT_EQ(links().floater->top(), s.MainWindowTop);
        EXPECT_EQ(windows_.unlock->left(), s.MasterWindowLeft); // hidden: placed at once
    }
}

TEST_F(Loader, VisibleUnlockWindowSlidesOrStays)
{
    // The window has to be visible and stand somewhere else before the load, as a hidden one is
    // placed at once.
    windows_.setUnlockVisible(true);
    windows_.unlock->setLeft(500);
    windows_.unlock->setTop(700);
    load(fullVersion2());
    // The step is a quarter of the way, cut towards zero: (240 - 500) / 4 = -65, and (190 - 700) /
    // 4 = -127.5, which gives -127.
    EXPECT_EQ(logLines("unlock.slide"), QStringList { "unlock.slide 500,700 step -65,-127 to 240,190 count 0" });
    // The load only starts the slide: the window itself has not moved yet, while the state already
    // holds the target.
    EXPECT_EQ(windows_.unlock->left(), 500);
    EXPECT_EQ(state().MasterWindowLeft, 240);

    // Once the user has moved the window, the direction turns round: the window stays and the
    // state takes over its position, 500,700, in place of the file's 240,190.
    windows_.setUnlockMovedByUser(true);
    load(fullVersion2());
    EXPECT_TRUE(logLines("unlock.slide").isEmpty());
    EXPECT_EQ(state().MasterWindowLeft, 500);
    EXPECT_EQ(state().MasterWindowTop, 700);
}

// One missing key and the file's preferences are not applied at all.
TEST_F(Loader, MissingKeySkipsThePreferenceBlock)
{
    StoreState& s = state();
    // These held values differ both from the file's (300000, 16, Origami) and from the fallbacks,
    // so finding them unchanged proves that the block did not run at all.
    s.AutoLockTime = 60000;
    s.PasswordSize = 33;
    s.ButtonStyle = "held";
    // The skin's key is read ahead of the preference block, so its absence closes the block. The
    // window position and the last selection are still applied.
    load(without(fullVersion2(), "xSkinNamex"));
    EXPECT_TRUE(s.PrefKeyMissing);
    EXPECT_EQ(s.SkinName, "");
    EXPECT_EQ(s.LastSelectedCategory, "Work");
    EXPECT_EQ(s.LastSelectedService, "Mail");
    EXPECT_EQ(s.MainWindowLeft, 200);
    EXPECT_EQ(s.AutoLockTime, 60000);
    EXPECT_EQ(s.PasswordSize, 33);
    EXPECT_EQ(s.ButtonStyle, "held");
    EXPECT_TRUE(controlLog().filter(QRegularExpression("^(prefs|autoDist|quickStart|sync)\\.")).isEmpty());

    // A missing preference itself only falls back to its default, and the
    // completed block clears the flag.
    load(without(fullVersion2(), "xPasswordSizex"));
    EXPECT_FALSE(s.PrefKeyMissing);
    // The fallback 12 replaces the held 33, which shows that the block ran this time.
    EXPECT_EQ(s.PasswordSize, 12);
}

namespace {

// A version-1.0 file written in file order (the layout read sequentially).
QString sequentialVersion1(bool withPreviousPassword = true)
{
    // In this layout the order of the lines carries the meaning, so the lines must be written in
    // the order the loader reads them. Keys that repeat have no number, unlike xMasterQuestion1x
    // in the keyed layout.
    QString t;
    auto line = [&](const QString& k, const QString& v) { t += k + " " + v + CR; };
    line("xVersionx", "1.0");
    line("xMasterPasswordx", "old secret");
    // Leaving out this one line gives the text for the test of a missing line.
    if (withPreviousPassword)
        line("xMasterPasswordLastx", "older");
    line("xOnlineSyncUsernamex", "su");
    line("xOnlineSyncPasswordx", "sp");
    line("xOnlineEncryptSyncPasswordx", "pin");
    line("xMasterQuestionCountx", "2");
    line("xMasterQuestionx", "Q1");
    line("xMasterAnswerx", "A1");
    line("xMasterQuestionx", "Q2");
    line("xMasterAnswerx", "A2");
    line("xServiceCountx", "3");
    auto service = [&](const QString& name, const QString& pw, const QString& notes) {
        line("xServiceNamex", name);
        line("xServiceTypeArrayx", "Username/Password");
        line("xServiceUsernamex", "u");
        line("xServicePasswordx", pw);
        // Notes may contain line ends themselves, so they are closed by an end marker and not by
        // the first carriage return.
        t += "xServiceNotesx " + notes + "xServiceNotesxEndx" + CR;
    };
    // The notes hold all three kinds of line break, angle brackets and a final break. The next
    // record has the same name and neither password nor notes, to show that this layout keeps such
    // a record.
    service("Same", "p", "a\r\nb\nc\rd<b>e</b>" + CR);
    service("Same", "", "");
    service("Third", "p3", "x");
    // The six window positions and the small-window flag, cut from the list by position.
    for (const auto& [k, v] : fullVersion2().mid(1, 7))
        line(k, v);
    // From xSkinNamex on. This passes over the numbered questions, already written above in this
    // layout's form, and the two keys of the closed block.
    for (const auto& [k, v] : fullVersion2().mid(13))
        if (k != "xLastOnlineSyncTimeStampx")
            line(k, v);
    return t;
}

} // namespace

TEST_F(Loader, Version1ReadSequentially)
{
    // The flag must be set before the call, and the text is passed directly: the dictionary is not
    // filled in this test.
    state().SequentialPrefReading = true;
    windows_.setSplashVisible(true);
    // This layout stores no times for its services, so the loader gives them the current time. The
    // expected record needs it taken here.
    const QString stamp = QString::number(qint64(fw::now().totalSeconds()));
    loadServiceData(sequentialVersion1());
    const StoreState& s = state();
    EXPECT_EQ(s.DataFormatVersion, "1.0");
    EXPECT_EQ(s.StoredCoreBlock, "");
    EXPECT_TRUE(s.ServiceDataChanged);
    EXPECT_EQ(s.MasterPassword, "old secret");
    EXPECT_EQ(s.MasterPasswordLast, "older");
    EXPECT_EQ(s.MasterQuestionArray, (TextArray { "Q1", "Q2" }));
    EXPECT_EQ(s.MasterAnswerArray, (TextArray { "A1", "A2" }));
    ASSERT_EQ(serviceCount(), 3);
    // Each break in the notes becomes one tab, with \r\n counting as one, and the angle brackets
    // are dropped, so "d<b>e</b>" is read as "dbe/b". The category is Unsorted because the text
    // names none.
    EXPECT_EQ(serviceAt(0), serviceRecord("Same", "Username/Password", "u", "p", "a\tb\tc\tdbe/b\t", "Unsorted", "", "",
                                          stamp, 0, stamp));
    EXPECT_EQ(serviceAt(1).ServicePassword, "");
    EXPECT_EQ(serviceAt(1).ServiceName, "Same");
    EXPECT_EQ(serviceAt(2).ServiceNotes, "x");
    EXPECT_FALSE(s.PrefKeyMissing);
    EXPECT_EQ(s.MainWindowLeft, 200);
    EXPECT_EQ(s.PasswordSize, 16);
    EXPECT_EQ(s.UserNameAccount, "Default");
    EXPECT_EQ(logLines("sync."), (QStringList { "sync.username su", "sync.password sp", "sync.pin pin",
                                                "sync.everyDay on", "sync.time 9:00 AM" }));
    EXPECT_EQ(logLines("editor."), QStringList { "editor.list Q1=A1;Q2=A2" });
    // The status line is logged here because the splash was made visible; the version-2.0 test has
    // it hidden and expects none.
    EXPECT_EQ(logLines("splash.status"), QStringList { "splash.status Loading services..." });
    // Fewer than 99 services: the bar still moves in whole per cents.
    const QStringList bar = logLines("splash.progress");
    ASSERT_GE(bar.size(), 2);
    // One service of three done: 100 / 3, cut to 33.
    EXPECT_EQ(bar.first(), "splash.progress 33");
    EXPECT_EQ(bar.last(), "splash.progress 100");
}

TEST_F(Loader, Version1SequentialLineMissing)
{
    state().SequentialPrefReading = true;
    // Neither the file's 16 nor the fallback 12, so that a skipped preference block can be told
    // from one that ran.
    state().PasswordSize = 33;
    loadServiceData(sequentialVersion1(false));
    // The missing line reads as empty and does not use up the line found in its place: the sync
    // name after it and all three services still arrive. The flag stays set, though, so the
    // preferences are left alone.
    EXPECT_EQ(state().MasterPasswordLast, "");
    EXPECT_EQ(state().OnlineSyncUsername, "su");
    EXPECT_EQ(serviceCount(), 3);
    EXPECT_TRUE(state().PrefKeyMissing);
    EXPECT_EQ(state().PasswordSize, 33);
    EXPECT_EQ(state().MainWindowLeft, 200);
}

TEST_F(Loader, Version1ReadByKey)
{
    // The list already holds a category that no service in the file uses; it must still be there
    // after the load.
    state().CategoryNameArray = TextArray { "All", "Bookmark", "Textclip", "Unsorted", "DAVoruziredive", "Kept" };
    Pairs p = with(fullVersion2(), "xVersionx", "1.0");
    // A version-1.0 file has its data in plain keys, so the closed block and the recovery value
    // are taken out.
    p = without(without(p, "xCoreVaultx"), "xBinarySettingsx");
    p += Pairs {
        { "xMasterPasswordx", "old secret" },
        { "xMasterPasswordLastx", "older" },
        { "xOnlineSyncUsernamex", "su" },
        { "xOnlineSyncPasswordx", "sp" },
        { "xOnlineEncryptSyncPasswordx", "pin" },
        { "xMasterAnswer1x", "A1" },
        { "xMasterAnswer2x", "A2" },
        { "xServiceCountx", "3" },
    };
    // Adds the numbered keys of one service: n = 2 gives "xServiceName2x", "xServicePassword2x"
    // and so on. The numbers must run from 1 and agree with xServiceCountx above.
    auto record = [&](int n, const QString& name, const QString& password, const QString& category) {
        const QString i = QString::number(n);
        p += Pairs {
            { "xServiceName" + i + "x", name },          { "xServiceTypeArray" + i + "x", "Username/Password" },
            { "xServiceUsername" + i + "x", "u" },       { "xServicePassword" + i + "x", password },
            { "xServiceNotes" + i + "x", "" },           { "xServiceCategoryArray" + i + "x", category },
            { "xServiceWebAddressArray" + i + "x", "" }, { "xServiceUpdateTimeArray" + i + "x", "3800000000" }
        };
    };
    // Only the first record is kept. The second has no password, and the third repeats the first
    // apart from the case of its name and its empty category. Read in file order, a record without
    // a password is kept.
    record(1, "Same", "p", "Work");
    record(2, "NoPass", "", "Travel");
    record(3, "same", "p", "");
    StoreState& s = state();
    s.MasterPassword = "before";
    load(p);
    EXPECT_EQ(s.DataFormatVersion, "1.0");
    EXPECT_EQ(s.StoredCoreBlock, "");
    EXPECT_TRUE(s.ServiceDataChanged);
    EXPECT_EQ(s.MasterPassword, "old secret");
    EXPECT_EQ(s.MasterQuestionArray, (TextArray { "First?", "Second?" }));
    EXPECT_EQ(s.MasterAnswerArray, (TextArray { "A1", "A2" }));
    ASSERT_EQ(serviceCount(), 1);
    EXPECT_EQ(serviceAt(0).ServiceName, "Same");
    EXPECT_EQ(serviceAt(0).ServiceCategory, "Work");
    EXPECT_EQ(serviceAt(0).ServiceUpdateTime, "3800000000");
    // Travel is added although its only service was dropped. It stands before Work, which the file
    // names first, so the new categories do not simply follow the order of the records.
    EXPECT_EQ(s.CategoryNameArray,
              (TextArray { "All", "Bookmark", "Textclip", "Unsorted", "DAVoruziredive", "Kept", "Travel", "Work" }));
    EXPECT_FALSE(s.PrefKeyMissing); // the optional service keys are asked with hasPrefValue
    EXPECT_EQ(s.PasswordSize, 16);
}

// --- forged counts ---

// The counts in a data text's head are readable and writable by anyone who
// has the program. One far beyond the file costs no more than the file: the
// load neither loops two thousand million times nor makes room for as many
// records, and what the file does hold loads as before.
TEST_F(Loader, ACountFarBeyondTheTextCostsNoMoreThanTheText)
{
    const StoreState& s = state();
    const Pairs head = with(fullVersion2(), "xMasterQuestionCountx", "2000000000");
    load(head);
    // The number of pairs is the number of lines in the text, which bounds what may be made for a
    // count of 2000000000. The exact count is left open; only the two real questions must come
    // first.
    EXPECT_LE(s.MasterQuestionArray.count(), long(head.size()));
    // This has to stop the test when it fails, because the next lines index the array.
    ASSERT_GE(s.MasterQuestionArray.count(), 2);
    EXPECT_EQ(s.MasterQuestionArray[0], "First?");
    EXPECT_EQ(s.MasterQuestionArray[1], "Second?");

    // A version-1.0 file read by key, with the count beyond int32 as well.
    Pairs keyed = without(without(with(fullVersion2(), "xVersionx", "1.0"), "xCoreVaultx"), "xBinarySettingsx");
    // The count does not fit in 32 bits, and only one record follows. That record also lacks its
    // type and notes keys and must load all the same.
    keyed += Pairs { { "xServiceCountx", "38000000004" },   { "xServiceName1x", "Only" },
                     { "xServiceUsername1x", "u" },         { "xServicePassword1x", "p" },
                     { "xServiceCategoryArray1x", "Work" }, { "xServiceUpdateTimeArray1x", "3800000000" } };
    load(keyed);
    ASSERT_EQ(serviceCount(), 1);
    EXPECT_EQ(serviceAt(0).ServiceName, "Only");

    // Read in file order: no more records than the text has lines.
    state().SequentialPrefReading = true;
    QString sequential = sequentialVersion1();
    // The search text must match the count line that sequentialVersion1 writes. If that count
    // changes, nothing is replaced and the test runs with an ordinary count.
    sequential.replace("xServiceCountx 3", "xServiceCountx 2000000000");
    loadServiceData(sequential);
    // One more than the number of line ends, for text that might follow the last of them.
    EXPECT_LE(serviceCount(), sequential.count(CR) + 1);
    EXPECT_EQ(serviceAt(2).ServiceName, "Third");
}
