#include "server/reply_handling.h"

#include <QRegularExpression>

#include "framework/text/encoding.h"
#include "framework/text/text.h"
#include "server/command_envelope.h"
#include "server/data_replies.h"
#include "server/links.h"
#include "server/request_channel.h"
#include "server/server_state.h"
#include "server/settings_file.h"
#include "server/sync_jobs.h"
#include "server/tagged_text.h"

namespace server {

namespace {

using fw::text::eq;

QString field(const QString& reply, const char* tag)
{
    return getXMLValue(reply, QLatin1String(tag));
}

// The validate reply that answers the user's Connect: the server's details
// shown, Register offered.
void showConnectAnswer(const QString& reply)
{
    ServerState& s = state();
    s.isQNServerConnectPending = false;
    s.QNSConnectOrganization = field(reply, "QNSOrganization");
    s.QNSConnectIPAddress = field(reply, "QNSIPAddress");
    s.QNSConnectComputerName = field(reply, "QNSComputerName");
    s.QNSConnectComputerSignature = field(reply, "QNSComputerSignature");
    const QString period = field(reply, "QNSNextSyncPeriod");
    // A reply without a usable period keeps the stored one for the login.
    s.QNSConnectNextSyncPeriod = isSyncPeriodText(period) ? period : s.QNServerNextSyncPeriod;
    s.QNServerNewsText = field(reply, "QNSNews");
    if (!s.QNServerNewsText.isEmpty())
        s.QNServerNewsText = links().otherWindows->convertEntNews(s.QNServerNewsText);

    SettingsWindowLink& window = *links().settingsWindow;
    window.showServerDetails(s);
    window.setRegisterEnabled(true);
    window.setStatusLabel(QStringLiteral("QN Server details retrieved and displayed"));
}

// A background validate reply: the installation is validated when the
// server is the one registered in the settings.
void revalidate(const QString& reply)
{
    ServerState& s = state();
    const QString organization = field(reply, "QNSOrganization");
    const QString address = field(reply, "QNSIPAddress");
    const QString computerName = field(reply, "QNSComputerName");
    const QString signature = field(reply, "QNSComputerSignature");
    takeSyncPeriod(field(reply, "QNSNextSyncPeriod"));
    const QString news = field(reply, "QNSNews");

    const QString storedHost = addressHost(s.QNServerIPAddress);
    const bool matches = eq(organization, s.QNServerOrganisation) && !storedHost.isEmpty()
                         && eq(addressHost(address), storedHost) && eq(computerName, s.QNServerComputerName)
                         && signature == s.QNServerComputerSignature;
    if (!matches)
        return;

    s.isQNServerValidated = true;
    links().settingsWindow->setRegisterEnabled(true);
    const JobsLink& jobs = *links().jobs;
    links().shell->writeMonitorMessage(jobs.distributionJobLogPrefix(QStringLiteral("XXXQNServerSync"))
                                       + QStringLiteral("QN Server revalidated at IP address '") + storedHost
                                       + QStringLiteral("' at ") + jobs.timeDateStamp());
    if (news.isEmpty())
        return;
    OtherWindowsLink& news_ = *links().otherWindows;
    s.QNServerNewsText = news_.convertEntNews(news);
    if (s.isQNServerNewsRequested) {
        s.isQNServerNewsRequested = false;
        news_.processNewsFile(s.QNServerNewsText);
    }
}

void validateReply(const QString& reply, const QString& status)
{
    if (!eq(status, u"ValidateSuccess"))
        links().settingsWindow->setStatusLabel(QStringLiteral("QN Server reply: ") + status);
    else if (state().isQNServerConnectPending)
        showConnectAnswer(reply);
    else
        revalidate(reply);
}

void loginReply(const QString& reply, const QString& status)
{
    ServerState& s = state();
    SettingsWindowLink& window = *links().settingsWindow;
    if (eq(status, u"NewRego")) {
        s.QNServerNextSyncOffset = field(reply, "QNSNextSyncOffset");
        window.setStatusLabel(QStringLiteral("New user details stored successfully"));
        window.setDoneCaption(QStringLiteral("Done"));
        saveQNServerPrefs();
        addQNServerSyncJobs();
    } else if (eq(status, u"UpdatedRego")) {
        s.QNServerNextSyncOffset = field(reply, "QNSNextSyncOffset");
        window.setStatusLabel(QStringLiteral("User details updated successfully"));
        saveQNServerPrefs();
        addQNServerSyncJobs();
        const ShellLink& shell = *links().shell;
        const fw::FolderItem folder = shell.prefFolder();
        const fw::FolderItem dataFile = folder.isNil() ? fw::FolderItem() : folder.child(QStringLiteral("Prefs.txt"));
        const bool restore = !shell.dataFolderExisted() || (!dataFile.isNil() && !dataFile.exists());
        if (restore) {
            s.isQNServerRestoreMode = true;
            window.startInitialDataTimer();
        } else {
            window.setDoneCaption(QStringLiteral("Done"));
        }
    } else {
        window.setStatusLabel(QStringLiteral("QN Server reply: ") + status);
    }
}

void handleCommand(const QString& name, const QString& status, const QString& reply)
{
    if (eq(name, u"QNPing"))
        links().trafficMonitor->writeTrafficLine(QStringLiteral("QNPing command received"));
    else if (eq(name, u"QNServerValidate"))
        validateReply(reply, status);
    else if (eq(name, u"QNUserLogin"))
        loginReply(reply, status);
    else if (eq(name, u"QNReadData"))
        handleQNSReadReply(reply, status);
    else if (eq(name, u"QNWriteData"))
        handleQNSWriteReply(reply, status);
    else
        links().settingsWindow->setStatusLabel(QStringLiteral("QN Server command error"));
}

void finalSteps(fw::HttpSocket& sender, const QString& name)
{
    ServerState& s = state();
    QNServerChannel& channel = qnServerChannel();
    links().settingsWindow->hideProgressWheels();
    if (s.isQNServerWriteAnswered)
        sender.close();
    // The request is over whatever the page held (a 404, a page that does
    // not open, a reply naming another command), so a queued job gives its
    // entry back here: otherwise the next queue step would send the same
    // command again, and a server that keeps failing would hold every job
    // behind it for good. Its time-outs end with it, so nothing of it is
    // sent again.
    releaseQueueEntry();
    channel.ImportTimeoutTimer().setMode(fw::Timer::Off);
    channel.QNServerTimeoutTimer().setMode(fw::Timer::Off);
    if (eq(s.currentQNSCommandName, name))
        links().trafficMonitor->writeTrafficLine(QStringLiteral("QNServerTimeoutTimer cleared on ")
                                                 + s.currentQNSCommandName);
    channel.request().open = false;
    s.isRequestInFlight = false;
}

// HTTP status 0: the server gave nothing. The request goes out again a
// second later, a bounded number of times; then it counts as unreachable.
void repostAfterEmptyAnswer()
{
    QNServerChannel& channel = qnServerChannel();
    QNSRequestContext& request = channel.request();
    if (request.emptyAnswerReposts >= kMaxEmptyAnswerReposts) {
        channel.QNServerSocket_Error(fw::kHttpUnreachable);
        return;
    }
    ++request.emptyAnswerReposts;
    channel.QNServerResendTimer().setMode(fw::Timer::Single);
}

} // namespace

void takeSyncPeriod(const QString& period)
{
    ServerState& s = state();
    if (!isSyncPeriodText(period) || period == s.QNServerNextSyncPeriod)
        return;
    s.QNServerNextSyncPeriod = period;
    saveQNServerPrefs();
    addQNServerSyncJobs();
}

bool isSyncPeriodText(const QString& period)
{
    static const QRegularExpression decimal(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    return decimal.match(period).hasMatch();
}

QString addressHost(const QString& address)
{
    const qsizetype colon = address.indexOf(u':');
    return colon < 0 ? address : address.left(colon);
}

bool openReplyPage(const QByteArray& content, QString* reply)
{
    const qsizetype open = content.indexOf("<Data>");
    const qsizetype close = content.indexOf("</Data>");
    if (open < 0 || close < 0)
        return false;
    const qsizetype start = open + 6;
    if (close < start)
        return false;
    *reply = decryptQNSCommand(fw::markUtf8(content.mid(start, close - start)));
    return true;
}

void QNServerSocket_PageReceived(fw::HttpSocket& sender, const QString&, int httpStatus, const fw::HttpHeaders&,
                                 const QByteArray& content)
{
    if (httpStatus == 0) {
        repostAfterEmptyAnswer();
        return;
    }
    QString name;
    if (httpStatus == 200 || httpStatus == 404) {
        QString reply;
        if (openReplyPage(content, &reply)) {
            name = field(reply, "QNSCmdReply");
            const QString status = field(reply, "QNSStatus");
            if (httpStatus == 200) {
                links().trafficMonitor->writeTrafficLine(QStringLiteral("******-------- QNSCmdReply( ") + name
                                                         + QStringLiteral(" ) ---------******"));
                if (eq(name, u"QNWriteData"))
                    links().trafficMonitor->writeTrafficLine(QString(57, u'-'));
                handleCommand(name, status, reply);
            } else if (eq(status, u"Error 4")) {
                links().settingsWindow->setStatusLabel(QStringLiteral("Your IP address rejected by QN Server"));
            }
        }
    }
    finalSteps(sender, name);
}

} // namespace server
