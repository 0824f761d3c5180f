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
// shown, for the address the Connect went to, and Register offered.
void showConnectAnswer(const QNSRequestContext& request, const QString& reply)
{
    ServerState& s = state();
    s.QNSConnectAddress = request.address;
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
void revalidate(const QNSRequestContext& request, const QString& reply)
{
    ServerState& s = state();
    const QString organization = field(reply, "QNSOrganization");
    const QString address = field(reply, "QNSIPAddress");
    const QString computerName = field(reply, "QNSComputerName");
    const QString signature = field(reply, "QNSComputerSignature");
    const QString news = field(reply, "QNSNews");

    // Only an answer from the stored address counts: its period is taken,
    // and it validates the installation when it names the server stored.
    if (!eq(request.address, s.QNServerIPAddress))
        return;
    takeSyncPeriod(field(reply, "QNSNextSyncPeriod"));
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
    if (request.showsNews)
        news_.processNewsFile(s.QNServerNewsText);
}

void validateReply(const QNSRequestContext& request, const QString& reply, const QString& status)
{
    if (!eq(status, u"ValidateSuccess"))
        tellAnsweredWithoutSuccess(status);
    else if (request.isConnect)
        showConnectAnswer(request, reply);
    else
        revalidate(request, reply);
}

// The registration the server confirmed becomes the stored settings: the
// window's fields as they went out, the address they went to, and the
// details of that server (a detail left empty keeps the stored one, as a
// period that is no sync period does).
void storeRegistration(const QNSRegistration& r)
{
    ServerState& s = state();
    const auto storeIfNotEmpty = [](QString& setting, const QString& value) {
        if (!value.isEmpty())
            setting = withoutAngleBrackets(value);
    };
    s.QNServerUserName = withoutAngleBrackets(r.userName);
    s.QNServerEmailAddress = withoutAngleBrackets(r.emailAddress);
    s.QNServerDepartment = withoutAngleBrackets(r.department);
    storeIfNotEmpty(s.QNServerOrganisation, r.organisation);
    s.QNServerIPAddress = withoutAngleBrackets(r.address);
    storeIfNotEmpty(s.QNServerComputerName, r.computerName);
    storeIfNotEmpty(s.QNServerComputerSignature, r.computerSignature);
    if (isSyncPeriodText(r.syncPeriod))
        s.QNServerNextSyncPeriod = r.syncPeriod;
}

void loginReply(const QNSRequestContext& request, const QString& reply, const QString& status)
{
    ServerState& s = state();
    SettingsWindowLink& window = *links().settingsWindow;
    const bool registered = eq(status, u"NewRego") || eq(status, u"UpdatedRego");
    if (!registered) {
        tellAnsweredWithoutSuccess(status);
        return;
    }
    storeRegistration(request.registration);
    s.QNServerNextSyncOffset = field(reply, "QNSNextSyncOffset");
    if (eq(status, u"NewRego")) {
        window.setStatusLabel(QStringLiteral("New user details stored successfully"));
        window.setDoneCaption(QStringLiteral("Done"));
        saveQNServerPrefs();
        addQNServerSyncJobs();
        return;
    }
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
}

void handleCommand(const QNSRequestContext& request, const QString& name, const QString& status, const QString& reply)
{
    if (eq(name, u"QNPing"))
        links().trafficMonitor->writeTrafficLine(QStringLiteral("QNPing command received"));
    else if (eq(name, u"QNServerValidate"))
        validateReply(request, reply, status);
    else if (eq(name, u"QNUserLogin"))
        loginReply(request, reply, status);
    else if (eq(name, u"QNReadData"))
        handleQNSReadReply(request, reply, status);
    else if (eq(name, u"QNWriteData"))
        handleQNSWriteReply(request, reply, status);
}

// The request is over whatever the page held (a 404, a page that does not
// open, a reply naming another command), so a queued job gives its entry
// back here: otherwise the next queue step would send the same command
// again, and a server that keeps failing would hold every job behind it
// for good. Its time-outs end with it, so nothing of it is sent again.
void finalSteps(fw::HttpSocket& sender, const QString& name)
{
    QNServerChannel& channel = qnServerChannel();
    const QNSRequestContext& request = channel.request();
    links().settingsWindow->hideProgressWheels();
    if (request.code == kQNSWriteData)
        sender.close();
    if (eq(request.commandName, name))
        links().trafficMonitor->writeTrafficLine(QStringLiteral("QNServerTimeoutTimer cleared on ")
                                                 + request.commandName);
    channel.settleAnswered();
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

void tellAnsweredWithoutSuccess(const QString& status)
{
    qnServerChannel().tellUnanswered(QStringLiteral("QN Server reply: ") + status,
                                     QStringLiteral("the QN Server answered ") + status);
}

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
    // A copy: the handling may begin another request (the initial data's
    // read, the upload a download queues is only queued).
    const QNSRequestContext request = qnServerChannel().request();
    QString name;
    // Whether the page answered the request in a way its handling told, or
    // the server refused this computer.
    bool told = false;
    bool rejected = false;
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
                // Only an answer to the command this request asked: a reply
                // naming another is none of its business.
                if (eq(name, request.commandName)) {
                    handleCommand(request, name, status, reply);
                    told = true;
                } else {
                    links().trafficMonitor->writeTrafficLine(QStringLiteral("QN Server reply names another command ("
                                                                            "asked: ")
                                                             + request.commandName + u')');
                }
            } else if (eq(status, u"Error 4")) {
                rejected = true;
            }
        }
    }
    finalSteps(sender, name);
    if (rejected) {
        // Told as the end of whoever asked: a job's in its status line, the
        // settings window's in its own.
        qnServerChannel().tellUnanswered(QStringLiteral("Your IP address rejected by QN Server"),
                                         QStringLiteral("the QN Server rejected this computer's address"));
        return;
    }
    if (told)
        return;
    if (httpStatus == 200)
        qnServerChannel().tellUnanswered(QStringLiteral("QN Server command error"),
                                         QStringLiteral("the QN Server's reply could not be read"));
    else
        qnServerChannel().tellUnanswered(QStringLiteral("QN Server answered with HTTP status ")
                                             + QString::number(httpStatus),
                                         QStringLiteral("the QN Server answered with HTTP status ")
                                             + QString::number(httpStatus));
}

} // namespace server
