// The data-file text: the exact layout of a small fixture state, what an
// export under another password or with a category filter writes and leaves,
// and line breaks inside values.
#include "store_test.h"

#include "crypto/core_block.h"
#include "framework/text/encoding.h"
#include "store/core_unlock.h"
#include "store/data_text_writer.h"
#include "store/recovery_clue.h"
#include "store/service_table.h"
#include "store/settings_dictionary.h"

using namespace store;
using namespace storetest;

namespace {

const QString CR = QString(QChar(13));

class DataText : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        StoreState& s = state();
        s.MainWindowLeft = 60;
        s.MainWindowTop = 80;
        s.AddWindowLeft = 80;
        s.AddWindowTop = 100;
        s.MasterWindowLeft = -40;
        s.MasterWindowTop = 100;
        s.MainWindowExpanded = true;
        s.MasterPassword = "Secret1";
        s.MasterPasswordLast = "Old1";
        s.MasterQuestionArray = TextArray { "First pet?" };
        s.MasterAnswerArray = TextArray { "Rex" };
        s.OnlineSyncUsername = "sync-user";
        s.SkinName = "White Marble";
        s.LastSelectedCategory = "Finance";
        s.LastSelectedService = "Bank";
        s.AutoLockTime = 300000;
        s.AutoSyncToDesktop = true;
        s.MaskPasswords = true;
        s.PasswordGeneratorType = "Alphanumeric";
        s.PasswordSize = 12;
        s.InstallationID = "3800000000-123456";
        s.UsernamePasswordTransferType = "TimedPaste";
        s.TimedPasteTime = 3;
        s.AutoEnterKeyPress = true;
        s.EnableAutoDistribution = true;
        s.GetNewsOnLaunch = false;
        s.ButtonStyle = "WinXP";
        s.WindowTransparency = 0;
        s.OnlineSyncEveryDay = false;
        s.OnlineSyncTime = "";
        s.LastOnlineSyncTimeStamp = 3800000500;
        s.UserNameAccount = "Default";
        addService(serviceRecord("Bank", "Username/Password", "alice", "pw1", "line1\tline2", "Finance", "Online/Home",
                                 "https://bank.example", "3800000000", 5, "3800000100"));
        addService(
            serviceRecord("Old Mail", "Username/Password", "O", "O", "", "Deleted", "", "", "-3800000200", 0, "0"));
    }

    static QString decipher(const QString& text, const QString& password)
    {
        for (const QString& line : linesOf(text))
            if (line.startsWith("xCoreVaultx "))
                return fw::markUtf8(crypto::decryptCoreBlock(line.mid(12), crypto::hashMasterPassword(password)));
        return {};
    }
    static QString valueOf(const QString& text, const QString& key)
    {
        for (const QString& line : linesOf(text))
            if (line.startsWith(key + " "))
                return line.mid(key.size() + 1);
        return "<absent>";
    }
};

} // namespace

TEST_F(DataText, GoldenLayout)
{
    const QString text = buildServiceDataText({}, "Secret1");
    ASSERT_TRUE(text.endsWith(CR));
    const QStringList lines = linesOf(text);
    ASSERT_EQ(lines.size(), 32);

    const QStringList head {
        "xVersionx 2.0",
        "xMainWindowHorix 60",
        "xMainWindowVertx 80",
        "xAddWindowHorix 80",
        "xAddWindowVertx 100",
        "xMasterWindowHorix -40",
        "xMasterWindowVertx 100",
        "xMainWindowSmallx false",
        "xMasterQuestionCountx 1",
        "xMasterQuestion1x First pet?",
        "xBinarySettingsx 6A9A25716BDE547ADAE55AFA5C4DC104E8558ECAEEBCD0F1BDB94674BE53329B",
    };
    EXPECT_EQ(lines.mid(0, 11), head);
    EXPECT_TRUE(lines[11].startsWith("xCoreVaultx "));
    const QStringList tail {
        "xSkinNamex White Marble",
        "xLastSelectedCategoryx Finance",
        "xLastSelectedServicex Bank",
        "xAutoLockTimex 300000",
        "xAutoSyncToDesktopx true",
        "xMaskPasswordsx true",
        "xPasswordGeneratorTypex Alphanumeric",
        "xPasswordSizex 12",
        "xInstallationIDx 3800000000-123456",
        "xUsernamePasswordTransferTypex TimedPaste",
        "xTimedPasteTimex 3",
        "xAutoEnterKeyPressx true",
        "xEnableAutoDistributionx true",
        "xGetNewsOnLaunchx false",
        "xButtonStylex WinXP",
        "xWindowTransparencyx 0",
        "xOnlineSyncEveryDayx false",
        "xOnlineSyncTimex ",
        "xLastOnlineSyncTimeStampx 3800000500",
        "xUserNameAccountx Default",
    };
    EXPECT_EQ(lines.mid(12), tail);

    const QString core =
        "xMasterPasswordx Secret1" + CR + "xMasterPasswordLastx Old1" + CR + "xMasterAnswer1x Rex" + CR
        + "xOnlineSyncUsernamex sync-user" + CR + "xOnlineSyncPasswordx " + CR + "xOnlineEncryptSyncPasswordx " + CR
        + "xServiceCountx 2" + CR + "xServiceName1x Bank" + CR + "xServiceTypeArray1x Username/Password" + CR
        + "xServiceUsername1x alice" + CR + "xServicePassword1x pw1" + CR + "xServiceNotes1x line1\tline2" + CR
        + "xServiceCategoryArray1x Finance" + CR + "xServiceSubCategory1x Online/Home" + CR
        + "xServiceWebAddressArray1x https://bank.example" + CR + "xServiceUpdateTimeArray1x 3800000000" + CR
        + "xServiceUseCount1x 5" + CR + "xServiceLastUseTime1x 3800000100" + CR + "xServiceName2x Old Mail" + CR
        + "xServiceTypeArray2x Username/Password" + CR + "xServiceUsername2x O" + CR + "xServicePassword2x O" + CR
        + "xServiceNotes2x " + CR + "xServiceCategoryArray2x Deleted" + CR + "xServiceSubCategory2x " + CR
        + "xServiceWebAddressArray2x " + CR + "xServiceUpdateTimeArray2x -3800000200" + CR + "xServiceUseCount2x 0" + CR
        + "xServiceLastUseTime2x 0" + CR;
    EXPECT_EQ(decipher(text, "Secret1"), core);

    const StoreState& s = state();
    EXPECT_EQ(s.StoredCoreBlock, lines[11].mid(12));
    EXPECT_EQ(s.StoredRecoveryClue, valueOf(text, "xBinarySettingsx"));
    EXPECT_EQ(s.ExportedServiceCount, 2);
    EXPECT_EQ(buildServiceDataText({}, "Secret1"), text) << "the text is deterministic";
}

// Only a full save replaces the stored block and clue; an export under
// another password carries no recovery data at all.
TEST_F(DataText, ExportsLeaveTheStoredBlockAlone)
{
    const QString saved = buildServiceDataText({}, "Secret1");
    const QString block = state().StoredCoreBlock;
    const QString clue = state().StoredRecoveryClue;

    struct Row {
        TextArray filter;
        QString password;
        bool foreign;
        int32_t exported;
    } rows[] = {
        // clang-format off
        {{}, "Colleague", true, 2},
        {{}, "secret1", true, 2}, // a case variant is another password
        {{"Finance"}, "Secret1", false, 1},
        {{"bookmark", "deleted"}, "Secret1", false, 1},
        {{"Nothing"}, "Other", true, 0},
    };
    // clang-format on
    for (const Row& r : rows) {
        const QString text = buildServiceDataText(r.filter, r.password);
        SCOPED_TRACE(r.password.toStdString() + " " + QString::number(r.filter.count()).toStdString());
        EXPECT_EQ(state().StoredCoreBlock, block);
        EXPECT_EQ(state().StoredRecoveryClue, clue);
        EXPECT_EQ(state().ExportedServiceCount, r.exported);
        const QString core = decipher(text, r.password);
        ASSERT_FALSE(core.isEmpty());
        EXPECT_TRUE(core.startsWith("xMasterPasswordx " + r.password + CR));
        EXPECT_TRUE(core.contains("xServiceCountx " + QString::number(r.exported) + CR));
        if (r.exported > 0) {
            EXPECT_TRUE(core.contains("xServiceName" + QString::number(r.exported) + "x "));
        }
        EXPECT_FALSE(core.contains("xServiceName" + QString::number(r.exported + 1) + "x "));
        if (r.foreign) {
            EXPECT_EQ(valueOf(text, "xMasterQuestionCountx"), "0");
            EXPECT_EQ(valueOf(text, "xMasterQuestion1x"), "<absent>");
            EXPECT_EQ(valueOf(text, "xBinarySettingsx"), "");
            EXPECT_FALSE(core.contains("xMasterPasswordLastx"));
            EXPECT_FALSE(core.contains("xMasterAnswer1x"));
            EXPECT_TRUE(decipher(text, "Secret1").isEmpty());
        } else {
            EXPECT_EQ(valueOf(text, "xBinarySettingsx"), clue);
            EXPECT_TRUE(core.contains("xMasterAnswer1x Rex" + CR));
        }
    }
    // The stored block still opens with the master password and holds all
    // services, and the recovery answers still open it.
    EXPECT_TRUE(unlockCoreBlock(state().StoredCoreBlock, crypto::hashMasterPassword("Secret1")));
    EXPECT_EQ(serviceCount(), 2);
    EXPECT_TRUE(
        unlockCoreBlock(state().StoredCoreBlock, store::recoveryKey(state().StoredRecoveryClue, TextArray { "rex" })));
    EXPECT_EQ(serviceCount(), 2);
}

// A line break inside a value would add lines to the text; a later line of
// the same key replaces an earlier one when the text is read.
TEST_F(DataText, LineBreaksStayInsideTheirValue)
{
    state().Services.clear();
    addService({ .ServiceName = "Evil" + CR + "xServiceCountx 0",
                 .ServiceCategory = "Work\r\nxMaskPasswordsx false",
                 .ServiceNotes = "one\r\ntwo" + CR + "three\nfour\tfive",
                 .ServiceUsername = "u\nx",
                 .ServiceWebAddress = "http://a\r" });
    state().SkinName = "Blue" + CR + "xUserNameAccountx Intruder";
    state().MasterQuestionArray = TextArray { "Q" + CR + "xMasterQuestionCountx 9" };
    const QString text = buildServiceDataText({}, "Secret1");

    EXPECT_EQ(linesOf(text).size(), 32);
    EXPECT_EQ(valueOf(text, "xSkinNamex"), "Blue xUserNameAccountx Intruder");
    EXPECT_EQ(valueOf(text, "xMasterQuestion1x"), "Q xMasterQuestionCountx 9");
    const QString core = decipher(text, "Secret1");
    EXPECT_EQ(valueOf(core, "xServiceName1x"), "Evil xServiceCountx 0");
    EXPECT_EQ(valueOf(core, "xServiceUsername1x"), "u x");
    EXPECT_EQ(valueOf(core, "xServiceNotes1x"), "one\ttwo\tthree\tfour\tfive");
    EXPECT_EQ(valueOf(core, "xServiceCategoryArray1x"), "Work xMaskPasswordsx false");
    EXPECT_EQ(valueOf(core, "xServiceWebAddressArray1x"), "http://a ");
    EXPECT_EQ(valueOf(core, "xServiceCountx"), "1");

    loadMasterNameValuePairs(text);
    ASSERT_TRUE(unlockCoreBlock(state().StoredCoreBlock, crypto::hashMasterPassword("Secret1")));
    ASSERT_EQ(serviceCount(), 1);
    EXPECT_EQ(state().Services.at(0).ServiceName, "Evil xServiceCountx 0");
    EXPECT_EQ(getPrefValue("xUserNameAccountx"), "Default");
}

TEST_F(DataText, EmptyTableAndSmallWindow)
{
    state().Services.clear();
    state().MainWindowExpanded = false;
    state().MasterQuestionArray.clear();
    const QString text = buildServiceDataText({}, "Secret1");
    EXPECT_EQ(valueOf(text, "xMainWindowSmallx"), "true");
    EXPECT_EQ(valueOf(text, "xMasterQuestionCountx"), "0");
    EXPECT_EQ(state().ExportedServiceCount, 0);
    const QString core = decipher(text, "Secret1");
    EXPECT_EQ(valueOf(core, "xServiceCountx"), "0");
    EXPECT_EQ(valueOf(core, "xMasterAnswer1x"), "Rex"); // the answers follow their own list
    EXPECT_FALSE(core.contains("xServiceName"));
}

TEST_F(DataText, WindowPositionsAreTakenOnlyAfterStartUp)
{
    Links& w = links();
    w.mainWindow->setLeft(300);
    w.serviceEditor->setTop(222);
    w.mainWindow->categoryPopupMenu().addRow("Work");
    w.mainWindow->categoryPopupMenu().setListIndex(0);
    saveWindowPositions();
    EXPECT_EQ(state().MainWindowLeft, 60);
    EXPECT_FALSE(state().WindowStateChanged);

    state().StartupComplete = true;
    saveWindowPositions();
    EXPECT_EQ(state().MainWindowLeft, 300);
    EXPECT_EQ(state().AddWindowTop, 222);
    EXPECT_EQ(state().LastSelectedCategory, "Work");
    EXPECT_EQ(state().LastSelectedService, "");
    EXPECT_TRUE(state().WindowStateChanged);
}
