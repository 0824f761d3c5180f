// The settings window and the traffic monitor as windows: their state after
// construction, the status line, Done, and the monitor's log.

#include <QScrollBar>

#include <algorithm>

#include "framework/net/local_address.h"
#include "framework/ui/modal.h"
#include "server/request_channel.h"
#include "server/server_state.h"
#include "server/ui/monitor_dialog.h"
#include "server/ui/settings_dialog.h"
#include "server_test_support.h"
#include "support/ui/fakes_system.h"
#include "support/ui/fakes_ui.h"

namespace servertest {
namespace {

using server::state;

class WindowTest : public ServerTest {};

TEST_F(WindowTest, SettingsWindowAfterConstruction)
{
    server::QNServerDialog& w = server::qnServerDialogInstance();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.title(), "QN Server Connection");
    EXPECT_EQ(w.width(), 411);
    EXPECT_EQ(w.height(), 627);
    EXPECT_FALSE(w.hasCloseBox());
    // Done is the way out: no close, minimise or maximise button, and no
    // menu bar of its own (the main window shows it).
    EXPECT_FALSE(w.windowFlags().testAnyFlags(Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                                              | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(w.menuBarView(), nullptr);
    EXPECT_EQ(w.StatusLabel->text(), "Status:");
    EXPECT_FALSE(w.RegisterWithQNSButton->isEnabled());
    EXPECT_TRUE(w.ConnectProgressWheel->isHidden());
    EXPECT_TRUE(w.RegisterProgressWheel->isHidden());
    EXPECT_TRUE(w.WriteButton->isHidden());
    EXPECT_TRUE(w.ReadButton->isHidden());
    EXPECT_EQ(w.DoneButton->caption(), "Done");
    for (fw::Label* value : { w.OrganizationLabel, w.ServerNameLabel, w.ServerSignatureLabel, w.ServerIPAddressLabel })
        EXPECT_EQ(value->text(), "-");
    EXPECT_EQ(w.StatusOffTimer->mode(), fw::Timer::Off);
    EXPECT_EQ(w.QNSGetInitialDataTimer->mode(), fw::Timer::Off);
    EXPECT_EQ(w.IPAddressTextField->limitText(), 22);
    EXPECT_EQ(w.UserNameTextField->limitText(), 100);
    EXPECT_EQ(w.EmailAddressTextField->limitText(), 100);
    EXPECT_EQ(w.defaultButton(), w.ConnectWithQNSButton);
    // Event_Open: this computer's details.
    EXPECT_EQ(w.LoginLabel->text(), testenv::fakeSystemInfo()->fullName);
    EXPECT_EQ(w.ComputerNameLabel->text(), testenv::fakeSystemInfo()->computer);
    EXPECT_EQ(w.IPAddressLabel->text(), fw::localAddress());
    // The same window comes back.
    EXPECT_EQ(&server::qnServerDialogInstance(), &w);
}

TEST_F(WindowTest, StatusLineAndTheRefusedAddress)
{
    server::QNServerDialog& w = server::qnServerDialogInstance();
    w.setStatusLabel("Something");
    EXPECT_EQ(w.StatusLabel->text(), "Status: Something");
    EXPECT_EQ(w.StatusOffTimer->mode(), fw::Timer::Single);
    testenv::fakeTime().advance(5000);
    EXPECT_EQ(w.StatusLabel->text(), "Status: Something");

    // Connect with an empty address: nothing goes out, and nothing waits
    // for an answer (a later validate's is not taken for it).
    w.IPAddressTextField->setText(QString());
    w.ConnectWithQNSButton->push();
    EXPECT_EQ(w.StatusLabel->text(), "Status: Invalid IP address entered");
    EXPECT_TRUE(w.ConnectProgressWheel->isHidden());
    EXPECT_FALSE(server::isQNServerConnectPending());
    EXPECT_FALSE(state().isRequestInFlight);

    w.RegisterWithQNSButton->setEnabled(true);
    w.RegisterWithQNSButton->push();
    EXPECT_EQ(w.StatusLabel->text(), "Status: Invalid IP address entered");
    EXPECT_TRUE(w.RegisterProgressWheel->isHidden());

    // A disabled Register does nothing when clicked.
    w.RegisterWithQNSButton->setEnabled(false);
    w.setStatusLabel("before");
    w.RegisterWithQNSButton->click();
    EXPECT_EQ(w.StatusLabel->text(), "Status: before");
}

// The status line shows its whole text: the longest of the window's own
// statuses (the busy channel's among them) fit in the line as it is drawn,
// wrapped if need be, and the line covers no other control.
TEST_F(WindowTest, TheStatusLineShowsItsWholeText)
{
    server::QNServerDialog& w = server::qnServerDialogInstance();
    const fw::Label& line = *w.StatusLabel;
    const QRect place = line.geometry();
    for (const QWidget* other : w.content()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other != &line && !other->isHidden()) {
            EXPECT_FALSE(place.intersects(other->geometry())) << other->objectName().toStdString();
        }
    }
    for (const QString& status :
         { server::qnServerBusyStatus(), QStringLiteral("QN Server closed the connection without answering"),
           QStringLiteral("QN Server certificate changed: connection refused"),
           QStringLiteral("Connect to this QN Server before registering"),
           QStringLiteral("User data could not be restored from QN Server") }) {
        SCOPED_TRACE(status.toStdString());
        w.setStatusLabel(status);
        const QString shown = static_cast<const QLabel&>(line).text();
        EXPECT_EQ(shown, QStringLiteral("Status: ") + status);
        const QFontMetrics metrics(line.drawnFont());
        const int flags = line.wordWrap() ? int(Qt::TextWordWrap) : 0;
        const QRect needed = metrics.boundingRect(QRect(0, 0, line.width(), 10000), flags, shown);
        EXPECT_LE(needed.width(), line.width());
        EXPECT_LE(needed.height(), line.height());
    }
}

TEST_F(WindowTest, DoneHidesAndQuitAsksTheProgramToQuit)
{
    server::QNServerDialog& w = server::qnServerDialogInstance();
    w.IPAddressTextField->setText("10.1.1.1");
    w.setStatusLabel("kept");
    w.show();
    w.DoneButton->push();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.isClosed());
    EXPECT_FALSE(neighbours->quitRequested);
    EXPECT_EQ(&server::qnServerDialogInstance(), &w);
    EXPECT_EQ(w.IPAddressTextField->text(), "10.1.1.1");
    EXPECT_EQ(w.StatusLabel->text(), "Status: kept");

    // The modal start-up window with "Quit".
    w.DoneButton->setCaption("Quit");
    testenv::fakeModalHook().on<server::QNServerDialog>([](server::QNServerDialog& d) { d.DoneButton->push(); });
    EXPECT_TRUE(fw::showModal(w));
    EXPECT_TRUE(neighbours->quitRequested);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(state().QNServerSettingsFile.exists()); // Done writes nothing
}

TEST_F(WindowTest, TrafficMonitorKeepsLinesOnlyWhileVisible)
{
    server::QNServerMonitorDialog& m = server::qnServerMonitorDialogInstance();
    EXPECT_FALSE(m.isVisible());
    EXPECT_EQ(m.title(), "QN Server Monitor");
    EXPECT_EQ(m.width(), 600);
    EXPECT_EQ(m.height(), 400);
    server::writeTrafficLine("dropped");
    EXPECT_TRUE(m.MsgField->text().isEmpty());

    m.show();
    server::writeTrafficLine("one");
    server::writeTrafficLine(QString());
    EXPECT_EQ(m.MsgField->text(), "one\r\r");
    m.MsgField->setText("edited\r");
    server::writeTrafficLine("two");
    EXPECT_EQ(m.MsgField->text(), "edited\rtwo\r");

    // The end of the log stays in view once it is past line 14.
    for (int i = 0; i < 10; ++i)
        server::writeTrafficLine(QString::number(i));
    EXPECT_EQ(m.MsgField->scrollPosition(), 0);
    for (int i = 0; i < 30; ++i)
        server::writeTrafficLine(QString::number(i));
    const int endLine = m.MsgField->lineOfPosition(int(m.MsgField->text().size()));
    // (The scroll bar stops where the last line reaches the bottom.)
    EXPECT_EQ(m.MsgField->scrollPosition(), std::min(endLine - 14, m.MsgField->verticalScrollBar()->maximum()));
    EXPECT_GT(m.MsgField->scrollPosition(), 0);

    m.ClearMonButton->push();
    EXPECT_TRUE(m.MsgField->text().isEmpty());

    // Only the height can change.
    m.setHeight(600);
    m.setWidth(800);
    EXPECT_EQ(m.width(), 600);
    EXPECT_EQ(m.height(), 600);
    EXPECT_EQ(m.MsgField->height(), 500);

    // Closing discards the log; the next writer gets a new hidden window.
    server::writeTrafficLine("last");
    m.close();
    testenv::drainEvents();
    server::QNServerMonitorDialog& again = server::qnServerMonitorDialogInstance();
    EXPECT_FALSE(again.isVisible());
    EXPECT_TRUE(again.MsgField->text().isEmpty());
}

} // namespace
} // namespace servertest
