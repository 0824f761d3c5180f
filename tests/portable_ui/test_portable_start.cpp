// The portable edition's steps in the start-up and the unlock, called
// directly (the build switch keeps the program from reaching them).
#include "portable_ui_test.h"

#include "lock/lock_state.h"
#include "mainwindow/ui/main_window.h"
#include "prefs/ui/desktop_account_dialog.h"
#include "store/settings_dictionary.h"
#include "store/store_state.h"
#include "support/fakes_core.h"
#include "support/ui/fakes_ui.h"
#include "sync/portable_state.h"
#include "sync/ui/portable_start.h"

using namespace portableuitest;

namespace {

class PortableStart : public PortableUiTest {
protected:
    QStringList serviceNames() const
    {
        QStringList names;
        for (long i = 0; i < store::state().Services.count(); ++i)
            names.append(store::state().Services.at(i).ServiceName + ":"
                         + store::state().Services.at(i).ServiceUsername);
        return names;
    }
    void answerDesktopAccount(bool autoSync, const QString& password)
    {
        testenv::fakeModalHook().on<prefs::CopyPrefsDialog>([=](prefs::CopyPrefsDialog& d) {
            d.AutoSyncCheckBox().setValue(autoSync);
            d.PasswordField().setText(password);
            d.ContinueButton().push();
        });
    }
};

TEST_F(PortableStart, AccountDataFileNames)
{
    EXPECT_EQ(portable::accountDataFile(dataFolder(), "Default").name(), "Prefs.txt");
    EXPECT_EQ(portable::accountDataFile(dataFolder(), "default").name(), "Prefs.txt");
    EXPECT_EQ(portable::accountDataFile(dataFolder(), "Work").name(), "Prefs-Work.txt");
}

TEST_F(PortableStart, UnlockMergesTheChosenAccountOncePerRun)
{
    writeDataFile("Prefs-Work.txt", "pw",
                  { service("Bank", "theirs", "3790000100"), service("Mail", "theirs", "3790000200") });
    writeDataFile("Prefs.txt", "pw", { service("Bank", "mine", "3790000300"), service("Shop", "mine", "3790000050") });
    unlockDataFile("Prefs.txt", "pw");

    portable::syncWithDesktopAccount(dataFolder(), "Work", "pw");

    EXPECT_EQ(serviceNames(), (QStringList { "Bank:mine", "Shop:mine", "Mail:theirs" }));
    EXPECT_EQ(main().getPortablePrefValue("xServiceName3x"), "Shop");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(portable::state().MergeDone);

    portable::syncWithDesktopAccount(dataFolder(), "Work", "pw");
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(PortableStart, APasswordThatDoesNotOpenTheAccountMergesNothing)
{
    writeDataFile("Prefs-Work.txt", "other", { service("Mail", "theirs", "3790000200") });
    writeDataFile("Prefs.txt", "pw", { service("Bank", "mine", "3790000300") });
    unlockDataFile("Prefs.txt", "pw");

    portable::syncWithDesktopAccount(dataFolder(), "Work", "pw");

    EXPECT_EQ(messages(), QStringList { "The master password of the selected desktop account and your portable "
                                        "account do not match, so no data was synced." });
    EXPECT_EQ(serviceNames(), QStringList { "Bank:mine" });
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(portable::state().MergeDone);
}

TEST_F(PortableStart, NoMergeWithAutoSyncOffOrTheAccountNone)
{
    writeDataFile("Prefs-Work.txt", "pw", { service("Mail", "theirs", "3790000200") });
    writeDataFile("Prefs.txt", "pw", { service("Bank", "mine", "3790000300") });
    unlockDataFile("Prefs.txt", "pw");

    portable::syncWithDesktopAccount(dataFolder(), "None", "pw");
    main().setMasterPrefValue("xAutoSyncToDesktopx", "false");
    portable::syncWithDesktopAccount(dataFolder(), "Work", "pw");

    EXPECT_EQ(serviceNames(), QStringList { "Bank:mine" });
    EXPECT_FALSE(portable::state().MergeDone);
    EXPECT_TRUE(reports.empty());
}

TEST_F(PortableStart, FirstStartTakesOverTheDesktopAccountAndSkipsTheUnlock)
{
    writeDataFile("Prefs.txt", "pw", { service("Bank", "desk", "3790000300") });
    answerDesktopAccount(true, "pw");

    EXPECT_TRUE(portable::takeOverDesktopAccount(dataFolder()));

    EXPECT_EQ(serviceNames(), QStringList { "Bank:desk" });
    EXPECT_EQ(store::getPrefValue("xAutoSyncToDesktopx"), "true");
    testenv::fakeModalHook().started.clear();
    main().displayMasterPasswordDialog();
    EXPECT_FALSE(testenv::fakeModalHook().started.contains("MasterPasswordDialog"));
    EXPECT_TRUE(lock::state().SessionUnlocked);
    EXPECT_FALSE(lock::state().BypassMasterPasswordEntry) << "only once";
}

struct FirstStartCase {
    const char* what;
    bool autoSync;
    const char* password;
    const char* storedChoice;
};

void PrintTo(const FirstStartCase& c, std::ostream* os)
{
    *os << c.what;
}

class FirstStartDefaults : public PortableStart, public ::testing::WithParamInterface<FirstStartCase> {};

const FirstStartCase kFirstStartCases[] = {
    { "a wrong password", true, "wrong", "true" },
    { "auto-sync off, with the right password", false, "pw", "false" },
    { "auto-sync off, no password", false, "", "false" },
};

TEST_P(FirstStartDefaults, StartWithTheDefaultsOfDefault)
{
    const FirstStartCase& c = GetParam();
    writeDataFile("Prefs.txt", "pw", { service("Bank", "desk", "3790000300") });
    answerDesktopAccount(c.autoSync, QString::fromUtf8(c.password));

    EXPECT_FALSE(portable::takeOverDesktopAccount(dataFolder()));

    EXPECT_TRUE(store::state().Services.isEmpty());
    EXPECT_EQ(store::state().UserNameAccount, "Default");
    EXPECT_EQ(store::state().AutoSyncToDesktop, c.autoSync);
    EXPECT_EQ(store::getPrefValue("xAutoSyncToDesktopx"), c.storedChoice);
    EXPECT_FALSE(lock::state().BypassMasterPasswordEntry);
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstStartDefaults, ::testing::ValuesIn(kFirstStartCases));

} // namespace
