// The menu bar's items, the main window's bindings by item name, the
// enabling pass and the routing of shortcuts to the front window.
#include <QAction>

#include "framework/ui/application.h"
#include "framework/ui/modal.h"
#include "main_window_fixture.h"

using mainwindow::MainWindow;

namespace {

// One expected row of the bar. The bar test compares all its fields with the live item; the
// enabling test uses just the name, to look the item up.
struct ItemRow {
    const char* menu;
    const char* name;
    const char* caption;
    const char* shortcut; // as Qt shows it, "" for none
    // Expected autoEnable() flag. It is false for AppleAbout and the Edit items before
    // EditPreferences, so a pass leaves those off unless some code enables them by hand.
    bool autoEnable;
    fw::MenuItemKind kind;
};

constexpr auto Plain = fw::MenuItemKind::Plain;

// clang-format off
const ItemRow kItems[] = {
    { "FileMenu", "FileImport", "Import...", "Ctrl+I", true, Plain },
    { "FileMenu", "FileExport", "Export...", "Ctrl+E", true, Plain },
    { "FileMenu", "FileOrganizeServices", "Organize Services...", "", true, Plain },
    { "FileMenu", "UntitledMenu5", "-", "", true, Plain },
    { "FileMenu", "FileQuit", "Quit", "Ctrl+Q", true, fw::MenuItemKind::Quit },
    { "EditMenu", "EditUndo", "Undo", "Ctrl+Z", false, Plain },
    { "EditMenu", "UntitledMenu3", "-", "", false, Plain },
    { "EditMenu", "EditCut", "Cut", "Ctrl+X", false, Plain },
    { "EditMenu", "EditCopy", "Copy", "Ctrl+C", false, Plain },
    { "EditMenu", "EditPaste", "Paste", "Ctrl+V", false, Plain },
    { "EditMenu", "EditClear", "Clear", "", false, Plain },
    { "EditMenu", "UntitledMenu2", "-", "", false, Plain },
    { "EditMenu", "EditPreferences", "Preferences...", "", true, fw::MenuItemKind::Prefs },
    { "SyncMenu", "SyncOnlineSync", "Setup Online Sync...", "", true, Plain },
    { "SyncMenu", "SyncSynchronizeNow", "Do Online Sync Now", "", true, Plain },
    { "SyncMenu", "SyncAutoDistribution", "Auto-Distribution...", "", true, Plain },
    { "SyncMenu", "SyncOpenDistributionLog", "Open Distribution Log...", "", true, Plain },
    { "SyncMenu", "SyncShowMonitorItem", "Show Activity Monitor...", "Ctrl+B", true, Plain },
    { "BackupMenu", "BackupBackupServiceData", "Save Service Data To File...", "", true, Plain },
    { "BackupMenu", "BackupRestoreServiceData", "Restore From Auto-Backup...", "", true, Plain },
    { "BackupMenu", "BackupClearAutoBackupFiles", "Clear Auto-Backup Files", "", true, Plain },
    { "QNServerMenu", "QNServerSettingsItem", "Connection Settings...", "", true, Plain },
    { "QNServerMenu", "QNServerSyncNowItem", "Sync To Server Now", "", true, Plain },
    { "QNServerMenu", "QNServerShowMonitor", "Show Activity Monitor...", "", true, Plain },
    { "HelpMenu", "HelpNews", "Get Latest News...", "", true, Plain },
    { "HelpMenu", "HelpUserManual", "Display User Manual...", "Ctrl+M", true, Plain },
    { "HelpMenu", "HelpBasicSetupItem", "Tutorial Video: The Basics...", "", true, Plain },
    { "HelpMenu", "HelpOnlineTutorialVideos", "Online Tutorial Videos...", "", true, Plain },
    { "HelpMenu", "HelpWebsite", "Brindlecote website...", "Ctrl+L", true, Plain },
    { "HelpMenu", "HelpEmail", "Email Brindlecote...", "", true, Plain },
    { "HelpMenu", "HelpSubscribe", "Subscribe To Newsletter...", "", true, Plain },
    { "HelpMenu", "UntitledMenu0", "-", "", true, Plain },
    { "HelpMenu", "AppleAbout", "About Quendrel...", "", false, fw::MenuItemKind::About },
};
// clang-format on

// The main window's 24 bindings.
// clang-format off
const QStringList kBound = {
    "FileQuit", "AppleAbout", "EditPreferences", "FileImport", "FileExport", "HelpUserManual",
    "HelpNews", "HelpWebsite", "HelpEmail", "HelpSubscribe", "FileOrganizeServices", "SyncOnlineSync",
    "SyncOpenDistributionLog", "SyncSynchronizeNow", "SyncAutoDistribution", "BackupBackupServiceData",
    "BackupClearAutoBackupFiles", "HelpOnlineTutorialVideos", "HelpBasicSetupItem",
    "BackupRestoreServiceData", "SyncShowMonitorItem", "QNServerSettingsItem", "QNServerSyncNowItem",
    "QNServerShowMonitor",
};
// clang-format on

// Stands in for the application object's enabling event.
class TestApplication : public fw::Application {
protected:
    // AppleAbout has no automatic enabling, so a pass turns it on just because of this call;
    // without it the expected list of the enabling test would be one name short. FileQuit would
    // come on by itself.
    void onEnableMenuItems() override
    {
        app::AppleAbout()->enable();
        app::FileQuit()->enable();
    }
};

// Adds nothing to the shared fixture, which supplies window(), urls(), manualPage() and
// useSourceManual(); it gives these tests a suite name of their own.
class MenuTest : public mwtest::MainWindowTest {};

// Checks the bar against the table in both directions. The counts must agree and each table name,
// all of them distinct, must be found, so an item the table lacks fails the test too. The order of
// items inside a menu is not compared.
TEST_F(MenuTest, BarHoldsTheItemsWithTheirCaptionsShortcutsAndKinds)
{
    // Repeated calls must give the same object, because the other tests fetch the bar anew and
    // expect to see one shared state.
    fw::MenuModel& bar = app::menuInstance();
    EXPECT_EQ(&bar, &app::menuInstance());
    // An assertion rather than an expectation, since the loop below indexes six menus.
    ASSERT_EQ(bar.bar().count(), 6);
    const char* menus[] = { "FileMenu", "EditMenu", "SyncMenu", "BackupMenu", "QNServerMenu", "HelpMenu" };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bar.bar().item(i)->name(), menus[i]);

    // Separators count as items: 5 + 8 + 5 + 3 + 3 + 9 gives the 33 rows of the table.
    int counted = 0;
    for (int m = 0; m < bar.bar().count(); ++m)
        counted += bar.bar().item(m)->count();
    EXPECT_EQ(counted, int(std::size(kItems)));

    for (const ItemRow& row : kItems) {
        SCOPED_TRACE(row.name);
        fw::MenuItem* item = bar.find(row.name);
        // Leaves the test on a missing name, as the lines below dereference the item.
        ASSERT_TRUE(item);
        EXPECT_EQ(item->parent()->name(), row.menu);
        EXPECT_EQ(item->text(), row.caption);
        EXPECT_EQ(item->autoEnable(), row.autoEnable);
        EXPECT_EQ(item->kind(), row.kind);
        EXPECT_TRUE(item->visible());
        // The portable form does not vary with platform or language, so "Ctrl+I" can be compared
        // literally; an item without a shortcut gives an empty string.
        EXPECT_EQ(item->action()->shortcut().toString(QKeySequence::PortableText), row.shortcut);
    }
    EXPECT_EQ(app::FileQuit()->kind(), fw::MenuItemKind::Quit);
    EXPECT_EQ(app::AppleAbout()->kind(), fw::MenuItemKind::About);
}

// Asks the window about each name in the bar and collects those it has a handler for. Of the 33
// items, four separators and five Edit items drop out, which leaves 24. The walk sees names of the
// bar only, so a handler under some other name would go unnoticed.
TEST_F(MenuTest, MainWindowBindsExactlyItsTwentyFourItems)
{
    MainWindow& w = window();
    QStringList bound;
    fw::MenuModel& bar = app::menuInstance();
    for (int m = 0; m < bar.bar().count(); ++m)
        for (int i = 0; i < bar.bar().item(m)->count(); ++i)
            if (w.hasMenuHandler(bar.bar().item(m)->item(i)->name()))
                bound << bar.bar().item(m)->item(i)->name();
    // Both lists are sorted because kBound does not follow the order of the bar; comparing whole
    // lists shows missing and surplus names at once.
    std::sort(bound.begin(), bound.end());
    QStringList expected = kBound;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(bound, expected);
    // The Edit items run no handler of the window.
    for (const char* edit : { "EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear" })
        EXPECT_FALSE(w.handleMenuItem(edit)) << edit;
    // Accessors of names the bar does not have give nothing.
    EXPECT_FALSE(w.OtherMenu());
    EXPECT_FALSE(w.dfdf());
    EXPECT_FALSE(w.UntitledMenu6());
    // The window's accessor and the lookup by name must lead to the same item object, not to a
    // copy.
    EXPECT_EQ(w.FileImport(), bar.find("FileImport"));
    EXPECT_EQ(w.AppleAbout(), app::AppleAbout());
    // The bindings belong to a MainWindow, so handing over a plain window must throw instead of
    // binding anything to it.
    fw::Window other;
    EXPECT_THROW(w.AddMenuHandlers(other), fw::IllegalCastException);
}

// With the main window in front the items of the table are enabled by
// their automatic enabling and the application's pass; the window's own
// pass changes nothing, locked or unlocked, with or without a service.
TEST_F(MenuTest, EnablingPassEnablesTheBoundItemsInEveryState)
{
    // Has to exist before the first pass, since kBound includes AppleAbout and that item depends
    // on the application's event.
    TestApplication application;
    MainWindow& w = window();

    // Runs a fresh pass and returns the sorted names of the enabled items. Separators are skipped
    // because kBound names none.
    auto enabledItems = [] {
        fw::runMenuEnablingPass();
        QStringList on;
        for (const ItemRow& row : kItems) {
            fw::MenuItem* item = app::menuInstance().find(row.name);
            if (!item->isSeparator() && item->enabled())
                on << row.name;
        }
        std::sort(on.begin(), on.end());
        return on;
    };
    QStringList expected = kBound;
    std::sort(expected.begin(), expected.end());

    // A named step into a state. The steps build on each other in the same window, so their order
    // matters: the service is chosen in the window that the second step activated.
    struct State {
        const char* name;
        std::function<void()> enter;
    };
    // A failed ASSERT inside one of these lambdas leaves the lambda only; the comparison after it
    // still runs.
    const State states[] = {
        { "locked (main window hidden)", [&] { w.hide(); } },
        { "unlocked, no service", [&] { ASSERT_TRUE(mwtest::activate(&w)); } },
        { "unlocked, a service chosen",
          [&] {
              w.ServiceMenu().addRow("Mail");
              w.ServiceMenu().setListIndex(0);
          } },
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        s.enter();
        EXPECT_EQ(enabledItems(), expected);
    }
}

// The counterpart of the test above, with no TestApplication alive: AppleAbout loses its only
// source of enabling, while FileQuit keeps its automatic one.
TEST_F(MenuTest, AboutItemIsOffWithoutTheApplicationsEnablingEvent)
{
    window();
    fw::runMenuEnablingPass();
    EXPECT_FALSE(app::AppleAbout()->enabled());
    EXPECT_TRUE(app::FileQuit()->enabled()); // automatic enabling
    EXPECT_FALSE(app::menuInstance().find("EditCopy")->enabled());
}

TEST_F(MenuTest, ImportAndExportShortcutsOpenTheWindowForTheirDirection)
{
    MainWindow& w = window();
    ASSERT_TRUE(mwtest::activate(&w));
    // Gives the expected place of the modal window: 300 + 20 and 200 + 20 make the "320,220"
    // below.
    w.setLeft(300);
    w.setTop(200);
    mwtest::typeKey(&w, Qt::Key_I, Qt::ControlModifier);
    mwtest::typeKey(&w, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(mwtest::calls(), QStringList({ "importExport.setExportMode(false)", "importExport.formatMenuChange",
                                             "importExport.showModal at 320,220 suspended=1 modal=1",
                                             "importExport.setExportMode(true)", "importExport.formatMenuChange",
                                             "importExport.showModal at 320,220 suspended=1 modal=1" }));
}

// A window in front that binds the same item runs its own handler; one that
// does not bind it runs nothing of the main window.
TEST_F(MenuTest, ShortcutsGoToTheFrontWindowsBindings)
{
    // The main window exists but is not brought to the front, so a shortcut that wrongly fell
    // through to it would show up in the recorded calls.
    window();
    fw::Window floater(fw::WindowKind::GlobalFloating);
    int floaterManual = 0;
    floater.addMenuHandler("HelpUserManual", [&] {
        ++floaterManual;
        return true;
    });
    ASSERT_TRUE(mwtest::activate(&floater));
    mwtest::typeKey(&floater, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(floaterManual, 1);
    mwtest::typeKey(&floater, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(floaterManual, 1);
    EXPECT_TRUE(mwtest::calls().filter("resetAutoLockTimer").isEmpty());
    EXPECT_TRUE(mwtest::calls().filter("importExport").isEmpty());
}

// The unlock window, shown modally and without a bar of its own, still gets
// the bar's shortcuts for the items it binds.
TEST_F(MenuTest, ShortcutsReachAModalWindowWithoutAMenuBar)
{
    window();
    fw::Window unlock(fw::WindowKind::MovableModal);
    unlock.setTitle("Unlock");
    int quits = 0;
    unlock.addMenuHandler("FileQuit", [&] {
        ++quits;
        return true;
    });
    // Registered before showModal, and matched by the title set above. The hook waits until the
    // window is active, as shortcuts go to the front window, and hides it at the end so that the
    // modal call can return.
    testenv::fakeModalHook().onTitle("Unlock", [&](fw::Window& w) {
        mwtest::waitUntil([&] { return QApplication::activeWindow() == &w; }, 1000);
        mwtest::typeKey(&w, Qt::Key_Q, Qt::ControlModifier);
        w.hide();
    });
    fw::showModal(unlock);
    EXPECT_EQ(quits, 1);
    // The window's own handler took the item, so the framework's default quit must not have run.
    EXPECT_FALSE(fw::Application::quitting());
}

// Closing a menu silences its shortcuts but keeps its items reachable through the accessors.
TEST_F(MenuTest, ShortcutOfAClosedMenuDoesNothingButItsItemIsStillFound)
{
    MainWindow& w = window();
    useSourceManual();
    ASSERT_TRUE(mwtest::activate(&w));
    app::SyncMenu()->close();
    app::BackupMenu()->close();
    int monitor = 0;
    // A counting handler for the item behind Ctrl+B; it would reveal a shortcut that still fires
    // from the closed menu.
    w.addMenuHandler("SyncShowMonitorItem", [&] {
        ++monitor;
        return true;
    });
    mwtest::typeKey(&w, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(monitor, 0);
    ASSERT_TRUE(app::SyncShowMonitorItem());
    EXPECT_TRUE(w.BackupBackupServiceData());
    // Ctrl+L sits in the Help menu, which is still open. That it works shows that keys do reach
    // the window, so the silence of Ctrl+B comes from the closed menu.
    mwtest::typeKey(&w, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(urls(), QStringList({ manualPage("contents.html") }));
}

// The window has a handler for FileQuit, yet it reports the item as not handled; the dispatcher
// then goes on to the framework's default, which sets the quitting flag.
TEST_F(MenuTest, QuitItemQuitsThroughTheFrameworkDefault)
{
    MainWindow& w = window();
    ASSERT_TRUE(mwtest::activate(&w));
    EXPECT_FALSE(w.handleMenuItem("FileQuit"));
    fw::MenuDispatcher::dispatch("FileQuit");
    EXPECT_TRUE(fw::Application::quitting());
    // The flag is static and would outlive this test; the modal window test, for one, expects it
    // to be false.
    fw::Application::resetQuittingForTesting();
}

} // namespace
