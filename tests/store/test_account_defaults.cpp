// A new account's first state and the controls that show it.
#include "store_test.h"

#include "store/account_defaults.h"
#include "store/settings_dictionary.h"

using namespace store;
using namespace storetest;

namespace {

class AccountDefaults : public StoreTest {};

// Lets a test choose the system's name and whether the Origami button set is there; for every
// other set name the answer is no. It takes effect once it is placed in links().shell.
struct Shell : testenv::FakeStoreShell {
    QString osVersionText() const override { return os; }
    bool hasCustomButtonSet(const QString& name) const override { return name == "Origami" && origami; }
    QString os = "Linux";
    bool origami = false;
};

} // namespace

// Fills the state with the remains of an earlier account first, because a reset of an already
// empty state would prove nothing. Each value set before the call is then checked as cleared,
// replaced or, for the installation ID, kept.
TEST_F(AccountDefaults, FreshAccountState)
{
    RecordingWindows w = installRecordingWindows();
    StoreState& s = state();
    loadMasterNameValuePairs("xSkinNamex Blue\r");
    addService({ .ServiceName = "Old" });
    s.CategoryNameArray = TextArray { "All", "Work" };
    s.MasterPassword = "previous";
    s.MasterPasswordLast = "older";
    s.StoredCoreBlock = "block";
    s.StoredRecoveryClue = "clue";
    s.MasterQuestionArray = TextArray { "q" };
    s.MasterAnswerArray = TextArray { "a" };
    // An ID that is already there must survive the reset; SkinAndButtonStyleFollowTheSystem covers
    // the empty one, which gets a new value.
    s.InstallationID = "kept-1";
    s.OnlineSyncPassword = "sp";

    setDefaultPreferences("");

    EXPECT_EQ(s.MasterNameValuePairs.count(), 0);
    EXPECT_EQ(getPrefValue("xSkinNamex"), "");
    EXPECT_TRUE(s.PrefKeyMissing);
    EXPECT_EQ(serviceCount(), 0);
    // The list is replaced, not added to: "Work" is gone and the reserved names stand there once,
    // in this order.
    EXPECT_EQ(s.CategoryNameArray, (TextArray { "All", "Bookmark", "Textclip", "Unsorted", "DAVoruziredive" }));
    EXPECT_TRUE(s.MasterQuestionArray.isEmpty());
    EXPECT_TRUE(s.MasterAnswerArray.isEmpty());
    EXPECT_TRUE(s.ServiceDataChanged);
    EXPECT_EQ(s.MasterPassword, "");
    EXPECT_EQ(s.MasterPasswordLast, "");
    EXPECT_EQ(s.StoredCoreBlock, "");
    EXPECT_EQ(s.StoredRecoveryClue, "");
    EXPECT_EQ(s.InstallationID, "kept-1");
    EXPECT_EQ(s.UserNameAccount, "");
    EXPECT_TRUE(s.MainWindowExpanded);
    EXPECT_EQ(s.AutoLockTime, 0);
    EXPECT_TRUE(s.AutoSyncToDesktop);
    EXPECT_EQ(s.SkinName, "White Marble");
    EXPECT_EQ(s.LastSelectedCategory, "All");
    EXPECT_EQ(s.LastSelectedService, "");
    EXPECT_TRUE(s.MaskPasswords);
    EXPECT_EQ(s.PasswordGeneratorType, "Alphanumeric");
    EXPECT_EQ(s.PasswordSize, 12);
    EXPECT_EQ(s.UsernamePasswordTransferType, "TimedPaste");
    EXPECT_EQ(s.TimedPasteTime, 3);
    EXPECT_TRUE(s.AutoEnterKeyPress);
    EXPECT_TRUE(s.EnableAutoDistribution);
    EXPECT_EQ(s.ButtonStyle, "WinXP");
    EXPECT_EQ(s.WindowTransparency, 0);
    EXPECT_TRUE(s.GetNewsOnLaunch);
    EXPECT_EQ(s.OnlineSyncPassword, "");
    EXPECT_FALSE(s.OnlineSyncEveryDay);
    EXPECT_EQ(s.LastOnlineSyncTimeStamp, 0);
    // The default positions are staggered by 40 each way: main window 100,160, add window 140,200,
    // master window 180,240. The floater takes the main window's place and the hidden unlock
    // window the master window's.
    EXPECT_EQ(s.MainWindowLeft, 100);
    EXPECT_EQ(s.MainWindowTop, 160);
    EXPECT_EQ(s.AddWindowLeft, 140);
    EXPECT_EQ(s.AddWindowTop, 200);
    EXPECT_EQ(s.MasterWindowLeft, 180);
    EXPECT_EQ(s.MasterWindowTop, 240);
    EXPECT_EQ(links().floater->left(), 100);
    EXPECT_EQ(links().floater->top(), 160);
    EXPECT_EQ(w.unlock->left(), 180);

    // The filter drops the lines of the other windows, such as unlock and autoDist. What remains
    // is compared in exact order, so moving one setter call in the store fails this test even if
    // the values stay the same.
    EXPECT_EQ(controlLog().filter(QRegularExpression("^(prefs|quickStart|sync|editor|main)\\.")),
              (QStringList { "editor.clearFields", "editor.clearList", "main.rebuildServiceMenu",
                             "main.changeServiceLabels", "main.copyPopupsToFloater", "prefs.skinRow 1",
                             "prefs.generator Alphanumeric", "prefs.size 12", "prefs.transfer TimedPaste",
                             "prefs.delay 3", "prefs.autoEnter on", "prefs.buttonStyle WinXP", "quickStart.news on",
                             "sync.username ", "sync.password ", "sync.everyDay off", "sync.time ", "sync.pin " }));
    // The category pop-ups were rebuilt and show "All".
    EXPECT_EQ(links().mainWindow->categoryPopupMenu().text(), "All");
}

TEST_F(AccountDefaults, VisibleUnlockWindowStaysWhereItIs)
{
    RecordingWindows w = installRecordingWindows();
    w.setUnlockVisible(true);
    w.unlock->setLeft(400);
    // Differs from the window's 400 on purpose: a copy in either direction between window and
    // state would show up in one of the checks below.
    state().MasterWindowLeft = 410;
    setDefaultPreferences("Anna");
    EXPECT_EQ(w.unlock->left(), 400);
    EXPECT_EQ(state().MasterWindowLeft, 410);
    EXPECT_EQ(state().MainWindowLeft, 100);
    EXPECT_EQ(state().UserNameAccount, "Anna");
}

// The skin depends only on whether the system is a Windows. The Origami style needs the button set
// and a system other than Windows XP: row three has the set and still gets WinXP, row two gets
// WinXP because the set is missing.
TEST_F(AccountDefaults, SkinAndButtonStyleFollowTheSystem)
{
    auto shell = std::make_shared<Shell>();
    links().shell = shell;
    struct Row {
        const char* os;
        bool origami;
        const char* skin;
        const char* style;
    } rows[] = {
        // clang-format off
        {"Linux", true, "White Marble", "Origami"},
        {"Mac OS X", false, "White Marble", "WinXP"},
        {"Windows XP", true, "Brushed Platinum", "WinXP"},
        {"Windows 7", true, "Brushed Platinum", "Origami"},
    };
    // clang-format on
    for (const Row& r : rows) {
        // The store holds this same shell object through links(), so changing its fields is enough
        // for the next round.
        shell->os = r.os;
        shell->origami = r.origami;
        // Cleared in each round, as an ID left from the round before would be kept and the check
        // for a newly made one would prove nothing.
        state().InstallationID.clear();
        setDefaultPreferences("Default");
        EXPECT_EQ(state().SkinName, r.skin) << r.os;
        EXPECT_EQ(state().ButtonStyle, r.style) << r.os;
        EXPECT_TRUE(state().InstallationID.contains('-'));
    }
}
