// The "QNServer" menu: the connection settings, a sync with the central
// server at the next job step, and the diagnostic log window.
#include "app/ui/app_state.h"
#include "app/ui/monitor_dialog.h"
#include "framework/platform.h"
#include "framework/system/system_info.h"
#include "framework/text/numbers.h"
#include "mainwindow/ui/main_window.h"
#include "server/server_state.h"
#include "server/ui/settings_dialog.h"
#include "store/store_state.h"
#include "transfer/job_lookup.h"

namespace mainwindow {

bool MainWindow::QNServerSettingsItem_Action()
{
    // Opened over the window it is asked from, as a modal window is, until
    // the user moves it; then where they left it. Nothing else moves and
    // nothing takes the focus.
    server::QNServerDialog& settings = server::qnServerDialogInstance();
    if (!settings.isVisible() && settings.opensOverAsker())
        settings.placeOverAsker();
    settings.show();
    return true;
}

bool MainWindow::QNServerSyncNowItem_Action()
{
    app::monitorDialogInstance().WriteMessage(true,
                                              transfer::distributionJobLogPrefix(QStringLiteral("XXXQNServerSync"))
                                                  + QStringLiteral("Sync to QN Server triggered manually"));
    // The scheduler's next job step runs the first periodic job (the
    // central-server download) as due and clears the flag; picking the item
    // again before then asks for nothing more.
    server::state().isQNServerSyncNowRequested = true;
    return true;
}

bool MainWindow::QNServerShowMonitor_Action()
{
    app::MonitorDialog& monitor = app::monitorDialogInstance();
    monitor.show();
    if (!monitor.MsgField()->text().isEmpty())
        return true;
    const auto& info = fw::platform().systemInfo;
    monitor.WriteMessage(true, QStringLiteral("Detected OS: ") + app::state().OSVersionText);
    monitor.WriteMessage(true, QStringLiteral("Login name: ") + (info ? info->shortUsername() : QString()));
    monitor.WriteMessage(true,
                         QStringLiteral("Number of services: ") + fw::format(double(store::serviceCount()), u"#"));
    return true;
}

} // namespace mainwindow
