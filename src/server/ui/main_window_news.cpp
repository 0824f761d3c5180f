// The Help menu's "Get Latest News...": in this program the news comes from
// the central server, in the reply to a validate command.
#include "framework/ui/front_window.h"
#include "info/ui/message_windows.h"
#include "mainwindow/ui/main_window.h"
#include "server/address_checks.h"
#include "server/request_channel.h"
#include "server/server_state.h"
#include "store/error_reporter.h"

namespace mainwindow {

bool MainWindow::HelpNews_Action()
{
    server::ServerState& s = server::state();
    info::NewsDialog& news = info::newsDialogInstance();
    if (!s.QNServerNewsText.isEmpty())
        news.processNewsFile(s.QNServerNewsText, false, true);
    // Nothing is sent, and nothing said, without a usable address. While
    // another request is out nothing is sent either, and nothing later in
    // its place: the window shows the news held, and the user is told.
    // The validate's answer brings the news to the window too.
    const bool busy = server::sendNewsCommand() == server::QNSSent::Busy;
    news.setTop(top() + 20);
    news.setLeft(left() + 20);
    news.show();
    // Asked for from the menu, it comes in front and takes the focus, also
    // when it was open already behind other windows.
    fw::bringOwnWindowToFront(&news);
    if (busy && server::isValidServerAddress(s.QNServerIPAddress))
        store::reportError(QStringLiteral("The QN Server is busy with another request, so the latest news could "
                                          "not be asked for. Try again in a moment."));
    return false;
}

} // namespace mainwindow
