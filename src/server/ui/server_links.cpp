/*
 * Connects the central-server client to its two windows, and the lock to the client. The client
 * reaches the settings window and the traffic monitor through link objects made here, and the lock
 * reaches the client's state, sync jobs and commands through ServerForLock. The adapters hold no
 * data: each call looks up the current window or state, so two objects of one kind are
 * interchangeable.
 */
#include "server/ui/server_links.h"

#include "lock/ui/links.h"
#include "server/links.h"
#include "server/request_channel.h"
#include "server/server_state.h"
#include "server/sync_jobs.h"
#include "server/ui/monitor_dialog.h"
#include "server/ui/settings_dialog.h"

namespace server {

namespace {

class ProgramSettingsWindow : public SettingsWindowLink {
public:
    QString addressField() const override { return win().IPAddressTextField->text(); }
    QString userNameField() const override { return win().UserNameTextField->text(); }
    QString departmentField() const override { return win().DeptTextField->text(); }
    QString emailAddressField() const override { return win().EmailAddressTextField->text(); }

    // Puts the stored address in two places, the editable field and the server label. Text typed
    // into the fields but not yet stored is overwritten.
    void showStoredSettings(const ServerState& s) override
    {
        QNServerDialog& w = win();
        w.OrganizationLabel->setText(s.QNServerOrganisation);
        w.IPAddressTextField->setText(s.QNServerIPAddress);
        w.ServerIPAddressLabel->setText(s.QNServerIPAddress);
        w.ServerNameLabel->setText(s.QNServerComputerName);
        w.ServerSignatureLabel->setText(s.QNServerComputerSignature);
        w.UserNameTextField->setText(s.QNServerUserName);
        w.DeptTextField->setText(s.QNServerDepartment);
        w.EmailAddressTextField->setText(s.QNServerEmailAddress);
    }

    // Touches only labels, so what the user has typed stays. The values are the QNSConnect ones,
    // not the stored settings.
    void showServerDetails(const ServerState& s) override
    {
        // A detail the answer has not brought (yet) shows as at creation.
        const auto shown = [](const QString& value) { return value.isEmpty() ? QStringLiteral("-") : value; };
        QNServerDialog& w = win();
        w.OrganizationLabel->setText(shown(s.QNSConnectOrganization));
        w.ServerIPAddressLabel->setText(shown(s.QNSConnectIPAddress));
        w.ServerNameLabel->setText(shown(s.QNSConnectComputerName));
        w.ServerSignatureLabel->setText(shown(s.QNSConnectComputerSignature));
    }

    void setRegisterEnabled(bool enabled) override { win().RegisterWithQNSButton->setEnabled(enabled); }
    void setStatusLabel(const QString& status) override { win().setStatusLabel(status); }
    void setDoneCaption(const QString& caption) override { win().DoneButton->setCaption(caption); }
    // Runs the window's one-second timer once; its handler then sends the read-data command.
    void startInitialDataTimer() override { win().QNSGetInitialDataTimer->setMode(fw::Timer::Single); }
    // Hides both wheels without asking which one sendFromWindow showed.
    void hideProgressWheels() override
    {
        QNServerDialog& w = win();
        w.ConnectProgressWheel->hide();
        w.RegisterProgressWheel->hide();
    }

private:
    // Looked up on each call, so no window pointer is kept between calls.
    static QNServerDialog& win() { return qnServerDialogInstance(); }
};

class ProgramTrafficMonitor : public TrafficMonitorLink {
public:
    // The server:: is needed: the bare name would find this member, which would then call itself
    // without end. addQNServerSyncJobs and doQNSCommand in ServerForLock need it for the same
    // reason.
    void writeTrafficLine(const QString& text) override { server::writeTrafficLine(text); }
};

} // namespace

std::shared_ptr<SettingsWindowLink> settingsWindowForServer()
{
    return std::make_shared<ProgramSettingsWindow>();
}

std::shared_ptr<TrafficMonitorLink> trafficMonitorForServer()
{
    return std::make_shared<ProgramTrafficMonitor>();
}

QString ServerForLock::syncPeriod() const
{
    return state().QNServerNextSyncPeriod;
}
QString ServerForLock::address() const
{
    return state().QNServerIPAddress;
}
void ServerForLock::addQNServerSyncJobs()
{
    server::addQNServerSyncJobs();
}

bool ServerForLock::doQNSCommand(int32_t code, const QString& address, bool fast)
{
    return server::doQNSCommand(code, address, fast);
}

QString ServerForLock::pendingServerNews() const
{
    return state().QNServerNewsText;
}
void ServerForLock::setShowServerNewsOnReply(bool on)
{
    state().isQNServerNewsRequested = on;
}

std::shared_ptr<lock::ServerServices> serverForLock()
{
    return std::make_shared<ServerForLock>();
}

} // namespace server
