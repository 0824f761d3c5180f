// The "QNServer" menu's three commands, as the main window runs them.

#include "app/ui/app_state.h"
#include "app/ui/monitor_dialog.h"
#include "mainwindow/ui/main_window.h"
#include "server/server_state.h"
#include "server/ui/settings_dialog.h"
#include "server_test_support.h"
#include "store/store_state.h"
#include "support/ui/fakes_system.h"
#include "support/ui/fakes_ui.h"

namespace servertest {
namespace {

using server::state;

class MenuCommandTest : public ServerTest {
protected:
    void TearDown() override
    {
        store::resetState();
        app::state().OSVersionText.clear();
        ServerTest::TearDown();
    }

    mainwindow::MainWindow& main() { return mainwindow::mainWindowInstance(); }
    QString log() { return app::monitorDialogInstance().MsgField()->text(); }
};

// The settings window shows modelessly where it already stands, and the
// window it shows is the one the rest of the client fills.
TEST_F(MenuCommandTest, ConnectionSettingsShowsTheOneSettingsWindowInPlace)
{
    server::QNServerDialog& w = server::qnServerDialogInstance();
    w.setLeft(210);
    w.setTop(130);
    w.IPAddressTextField->setText(QStringLiteral("10.1.2.3"));
    EXPECT_TRUE(main().QNServerSettingsItem_Action());
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isModal());
    EXPECT_EQ(&server::qnServerDialogInstance(), &w);
    EXPECT_EQ(w.left(), 210);
    EXPECT_EQ(w.top(), 130);
    EXPECT_EQ(w.IPAddressTextField->text(), "10.1.2.3");
    // Chosen while shown, it stays the same window.
    EXPECT_TRUE(main().QNServerSettingsItem_Action());
    EXPECT_EQ(&server::qnServerDialogInstance(), &w);
}

// Sync Now checks nothing and only asks: the flag is set whatever the mode or
// address, a second pick leaves one request, and the log line appears only
// while the log window is open (the command never opens it).
TEST_F(MenuCommandTest, SyncNowSetsTheRequestAndLogsOnlyIntoAnOpenMonitor)
{
    app::MonitorDialog& monitor = app::monitorDialogInstance();
    ASSERT_FALSE(state().isQNServerMode);
    ASSERT_TRUE(state().QNServerIPAddress.isEmpty());
    EXPECT_TRUE(main().QNServerSyncNowItem_Action());
    EXPECT_TRUE(state().isQNServerSyncNowRequested);
    EXPECT_FALSE(monitor.isVisible());
    EXPECT_FALSE(state().isRequestInFlight);

    monitor.show();
    EXPECT_TRUE(log().isEmpty());
    EXPECT_TRUE(main().QNServerSyncNowItem_Action());
    EXPECT_TRUE(main().QNServerSyncNowItem_Action());
    EXPECT_TRUE(state().isQNServerSyncNowRequested);
    EXPECT_EQ(log(), QStringLiteral("QNServerSync - Sync to QN Server triggered manually\r"
                                    "QNServerSync - Sync to QN Server triggered manually\r"));
    // Not the traffic monitor of the channel.
    EXPECT_TRUE(neighbours->monitorLines.isEmpty());
}

// Show Activity Monitor opens the diagnostic log and writes its three
// lines only into an empty log: not again while text stands, again after
// Clear.
TEST_F(MenuCommandTest, ShowActivityMonitorWritesItsThreeLinesIntoAnEmptyLogOnly)
{
    app::state().OSVersionText = QStringLiteral("Linux");
    testenv::fakeSystemInfo()->shortName = QStringLiteral("jdoe");
    for (int i = 0; i < 12; ++i)
        store::state().Services.append(store::ServiceRecordClass());
    const QString lines = QStringLiteral("Detected OS: Linux\rLogin name: jdoe\rNumber of services: 12\r");

    EXPECT_TRUE(main().QNServerShowMonitor_Action());
    app::MonitorDialog& monitor = app::monitorDialogInstance();
    EXPECT_TRUE(monitor.isVisible());
    EXPECT_EQ(monitor.title(), "Activity Monitor");
    EXPECT_EQ(log(), lines);

    store::state().Services.clear();
    EXPECT_TRUE(main().QNServerShowMonitor_Action());
    EXPECT_EQ(log(), lines);

    monitor.ClearMonButton_Action();
    monitor.hide();
    EXPECT_TRUE(main().QNServerShowMonitor_Action());
    EXPECT_EQ(log(), QStringLiteral("Detected OS: Linux\rLogin name: jdoe\rNumber of services: 0\r"));
}

} // namespace
} // namespace servertest
