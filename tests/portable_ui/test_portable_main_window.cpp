// The main window's side of the portable-edition merge: the writers, the
// whole-dictionary copies, the merge with its report and its failures.
#include "portable_ui_test.h"

#include "framework/exceptions.h"
#include "mainwindow/ui/main_window.h"
#include "store/settings_dictionary.h"
#include "store/store_state.h"
#include "store/ui/splash_dialog.h"
#include "support/fakes_core.h"
#include "support/ui/fakes_ui.h"
#include "transfer/transfer_state.h"

using namespace portableuitest;

namespace {

// Separates the pairs in the dictionary text and ends the lines of the report message.
const QChar CR(13);

// Adds access to the second dictionary through the main window's own methods. Until loadPortable
// is called there is no such dictionary, and several tests depend on that.
class PortableMainWindow : public PortableUiTest {
protected:
    // The main window's second dictionary, filled from these lines.
    void loadPortable(const QStringList& lines)
    {
        // The load reports back through these two, but the tests look only at the dictionary it
        // fills.
        bool hasCore = false;
        int32_t count = 0;
        main().loadPortableNameValuePairs(lines.join(CR), QString(), hasCore, count);
    }
    QString portableValue(const QString& key) { return main().getPortablePrefValue(key); }
};

// Compares the two kinds of writer with and without a second dictionary. A set shows its code in a
// message box and returns, while an append lets the exception out, so a caller adding a whole
// record stops at the first failure.
TEST_F(PortableMainWindow, SetWritersReportTheirCodeWhileAppendsPassTheFailureOn)
{
    main().setPortablePrefValue("xAx", "1");
    EXPECT_EQ(messages(), QStringList { "15" });
    EXPECT_THROW(main().appendPortablePrefValue("xAx", "1"), fw::NilObjectException);

    // Creates the second dictionary, so the same two calls succeed from here on.
    loadPortable({ "xVersionx 2.0" });
    main().setPortablePrefValue("xVersionx", "3.0");
    main().appendPortablePrefValue("xServiceName1x", "");
    // Cleared before the reads, so that the check below speaks for them alone. An empty value that
    // is present must not count as a missing key.
    store::state().PrefKeyMissing = false;
    EXPECT_EQ(portableValue("xVersionx"), "3.0");
    EXPECT_EQ(portableValue("xServiceName1x"), "");
    EXPECT_FALSE(store::state().PrefKeyMissing);

    main().setMasterPrefValue("xButtonStylex", "Aqua");
    main().appendMasterPrefValue("xServiceName1x", "Bank");
    EXPECT_EQ(store::getPrefValue("xButtonStylex"), "Aqua");
    EXPECT_EQ(store::getPrefValue("xServiceName1x"), "Bank");
    // Still the one message from the first call: none of the later writes failed.
    EXPECT_EQ(messages(), QStringList { "15" });
    EXPECT_TRUE(store::state().Services.isEmpty()) << "the service table waits for a load";
}

// The desktop's entries are replaced, not merged. A key that both sides hold takes the second
// dictionary's value, and one that only the desktop held disappears.
TEST_F(PortableMainWindow, CopyMakesTheDesktopDictionaryTheSecondOnesAndEmptiesIt)
{
    store::loadMasterNameValuePairs("xVersionx 2.0\rxOnlyDesktopx 1");
    loadPortable({ "xVersionx 9.9", "xOnlyPortablex 2" });

    main().copyPortableToMasterPrefs();

    // Two keys went in from the second dictionary, so a count of 3 would mean that xOnlyDesktopx
    // had survived.
    EXPECT_EQ(store::settingsKeyCount(), 2);
    EXPECT_EQ(store::getPrefValue("xVersionx"), "9.9");
    EXPECT_EQ(store::getPrefValue("xOnlyPortablex"), "2");
    EXPECT_FALSE(store::hasPrefValue("xOnlyDesktopx"));
    EXPECT_EQ(portableValue("xVersionx"), "");
    EXPECT_TRUE(messages().isEmpty()) << "the second dictionary is empty but present";
}

// Without a second dictionary nothing is copied and the desktop's data stays.
TEST_F(PortableMainWindow, CopyWithoutASecondDictionaryLeavesTheDesktopData)
{
    store::loadMasterNameValuePairs("xVersionx 2.0\rxServiceCountx 1\rxServiceName1x Bank");

    main().copyPortableToMasterPrefs();

    // The copy reports its code instead of throwing. The important part is the order: the missing
    // source is noticed before the desktop's entries are cleared.
    EXPECT_EQ(messages(), QStringList { "9" });
    EXPECT_EQ(store::getPrefValue("xServiceName1x"), "Bank");
    EXPECT_EQ(store::settingsKeyCount(), 3);
}

// Starts without a second dictionary, where the rewrite throws as the appends do. It then shrinks
// two old records to one.
TEST_F(PortableMainWindow, RewriteOfTheSecondDictionaryTakesTheServiceTable)
{
    EXPECT_THROW(main().replacePortableWithMasterServiceInfo(), fw::NilObjectException);

    // Record 2 has notes as well as a name, so the test can tell whether removal takes the other
    // fields too.
    loadPortable({ "xVersionx 2.0", "xServiceCountx 2", "xServiceName1x Old1", "xServiceName2x Old2",
                   "xServiceNotes2x old notes" });
    // A deleted service is written like a live one, with the minus sign kept.
    store::ServiceRecordClass bank = service("Bank", "ann", "-3790000000");
    bank.ServiceNotes = "a\tb";
    bank.ServiceUseCount = 7;
    store::state().Services.append(bank);

    main().replacePortableWithMasterServiceInfo();

    EXPECT_EQ(portableValue("xServiceCountx"), "1");
    EXPECT_EQ(portableValue("xServiceName1x"), "Bank");
    EXPECT_EQ(portableValue("xServiceUpdateTimeArray1x"), "-3790000000");
    EXPECT_EQ(portableValue("xServiceNotes1x"), "a\tb");
    EXPECT_EQ(portableValue("xServiceUseCount1x"), "7");
    // A missing key reads as an empty text, so these two checks stand for the removal of old
    // record 2.
    EXPECT_EQ(portableValue("xServiceName2x"), "");
    EXPECT_EQ(portableValue("xServiceNotes2x"), "");
    EXPECT_EQ(portableValue("xVersionx"), "2.0");
}

// The merge reads the desktop's records where an unlock holds them and
// shows one report window, collapsed, with its counters and lines.
TEST_F(PortableMainWindow, MergeWritesBothSidesAndShowsTheReport)
{
    // Bank is later on the desktop, 3790000300 against 3790000100, so the portable record is
    // overwritten. Shop is unknown to the portable side and becomes its record 3. Mail is a
    // deletion that only the portable side has.
    writeDataFile("Prefs.txt", "pw", { service("Bank", "mine", "3790000300"), service("Shop", "mine", "3790000050") });
    // After this the service records are in the unlocked block and not in the plain dictionary,
    // which is the state the merge meets in a running program.
    unlockDataFile("Prefs.txt", "pw");
    loadPortable({ "xServiceCountx 2", "xServiceName1x Bank", "xServiceUsername1x theirs",
                   "xServiceUpdateTimeArray1x 3790000100", "xServiceName2x Mail", "xServiceUsername2x theirs",
                   "xServiceUpdateTimeArray2x -3790000400", "xServiceCategoryArray2x Deleted" });
    // Left over on purpose: the report must come with its own title and not with this one.
    transfer::state().MessageWindowTitle = "an earlier report";
    store::SplashDialog& splash = store::splashDialogInstance();
    // Shown first, so that finding it hidden after the merge means something.
    splash.show();

    main().syncMasterAndPortableServices();

    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(portableValue("xServiceUsername1x"), "mine");
    EXPECT_EQ(portableValue("xServiceUpdateTimeArray1x"), "3790000300");
    EXPECT_EQ(portableValue("xServiceCountx"), "3");
    EXPECT_EQ(portableValue("xServiceName3x"), "Shop");
    // A one-sided deletion is not copied.
    EXPECT_EQ(store::getPrefValue("xServiceCountx"), "2");
    // The fixture's hook recorded the window and pressed OK, which is why the merge call has
    // already returned here.
    ASSERT_EQ(reports.size(), 1u);
    const ShownReport& r = reports.front();
    EXPECT_EQ(r.title, "Synchronization Complete");
    EXPECT_TRUE(r.message.startsWith("The portable and desktop versions of Quendrel have been synchronized."));
    EXPECT_TRUE(r.message.contains(QString("Portable services added: 1") + CR + "Portable services updated: 1" + CR
                                   + "Portable services deleted: 0" + CR + "Desktop services added: 0" + CR));
    ASSERT_EQ(r.rows.size(), 2);
    // Compared only up to the bracket, so the test does not depend on how the time after it is
    // written.
    EXPECT_TRUE(r.rows[0].startsWith("Portable service updated: Work / Bank ("));
    EXPECT_TRUE(r.rows[1].startsWith("Portable service added: Work / Shop ("));
    EXPECT_EQ(r.height, 287);
    EXPECT_FALSE(r.triangleOpen);
    EXPECT_TRUE(messages().isEmpty());
}

// The times 5 and -5 have the same magnitude, so neither side is later and the deletion does not
// win. With all counters at 0 no window may open.
TEST_F(PortableMainWindow, MergeWithoutChangesShowsNoReport)
{
    store::loadMasterNameValuePairs("xServiceCountx 1\rxServiceName1x Bank\rxServiceUpdateTimeArray1x 5");
    loadPortable({ "xServiceCountx 1", "xServiceName1x Bank", "xServiceUpdateTimeArray1x -5" });

    main().syncMasterAndPortableServices();

    EXPECT_TRUE(reports.empty());
    // Covers windows of every kind, whereas the list of reports knows only the one the fixture's
    // hook handles.
    EXPECT_TRUE(testenv::fakeModalHook().started.isEmpty());
    EXPECT_TRUE(messages().isEmpty());
}

// Without a second dictionary the first added record fails: the merge stops
// with its report, the splash goes all the same and no report is shown.
TEST_F(PortableMainWindow, AFailedMergeIsReportedAndTakesTheSplashDown)
{
    // The time must be above 0. A record with 0 or a deletion would not be added, the missing
    // dictionary would not be touched and nothing would fail.
    store::loadMasterNameValuePairs("xServiceCountx 1\rxServiceName1x Bank\rxServiceUpdateTimeArray1x 5");
    store::SplashDialog& splash = store::splashDialogInstance();
    splash.show();

    // No exception may leave this call: the failure ends inside it as a message.
    main().syncMasterAndPortableServices();

    EXPECT_FALSE(splash.isVisible());
    EXPECT_TRUE(reports.empty());
    ASSERT_FALSE(messages().isEmpty());
    // The last message names the method that failed. Only the last is compared, since others may
    // come before it.
    EXPECT_EQ(messages().back(), "MainWindow.syncMasterAndPortableServices");
    // The desktop's own data is as it was before the failed merge.
    EXPECT_EQ(store::getPrefValue("xServiceCountx"), "1");
}

} // namespace
