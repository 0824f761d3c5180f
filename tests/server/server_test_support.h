#pragma once

// Shared pieces of the central-server client tests: the loopback peer
// (tests/peers/qns_server.py) as a child process, a recording stand-in for
// the neighbouring subsystems, and a fixture that gives every test a fresh
// client (state, windows, channel) on the fake clock.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

#include "server/links.h"
#include "support/fakes_core.h"
#include "transfer/server_links.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace servertest {

// The loopback central server. It listens on 127.0.0.1 on a free port,
// writes its certificate and a JSON-lines log of every request.
class QnsPeer {
public:
    QnsPeer();
    ~QnsPeer();

    // Starts the peer; false (with a test failure) when it does not print
    // its port in time.
    bool start(const QStringList& extraArgs = {});
    void stop();

    int port() const { return port_; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    QString certPath() const { return dir_.filePath(QStringLiteral("cert.pem")); }

    // POST /control with the document (GET when null); the peer's state.
    QJsonObject control(const QJsonObject& doc);
    QJsonObject controlState() { return control(QJsonObject()); }
    // Removes every fault rule, forgets the users and puts the reply values
    // back to the peer's defaults.
    void reset();

    // The "request" records of the log, oldest first.
    QList<QJsonObject> requests() const;

private:
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
};

// Records what the client asks of the shell, the job engine and the other
// windows, and scripts the job engine's queue and the data folder. One
// object stands in all three links; the job engine's log prefix and its
// hold of replies during an import are the program's own.
class RecordingNeighbours : public server::ShellLink, public transfer::JobsForServer, public server::OtherWindowsLink {
public:
    void setCustomQuitImmediately() override { quitRequested = true; }
    fw::FolderItem prefFolder() const override { return dataFolder; }
    bool dataFolderExisted() const override { return folderExisted; }
    void setDataFolderExisted() override { folderExisted = true; }
    void writeMonitorMessage(const QString& text) override { monitorLines.append(text); }
    void releaseQueueEntry(const QString& entry) override
    {
        released.append(entry);
        if (!queue.isEmpty() && queue.first() == entry) {
            ++headRemovals;
            queue.removeFirst();
        }
    }
    void logAutoImportError(const QString& job, const QString& message) override
    {
        activityLog.append(job + QStringLiteral(": ") + message);
    }
    void reportFailedJob(const QString& type, const QString& job, const QString& why) override
    {
        failedJobs.append(type + u' ' + job + QStringLiteral(": ") + why);
    }
    QString timeDateStamp() const override { return QStringLiteral("9:30:00am Mar 15, 2024"); }
    QString autoImportFolderItem(const QString& text, const QString& job, const server::RequestJob& request) override
    {
        imports.append(job + QStringLiteral(": ") + text);
        importJobs.append(request);
        if (realImports)
            return transfer::JobsForServer::autoImportFolderItem(text, job, request);
        return importAnswers.isEmpty() ? QStringLiteral("Success") : importAnswers.takeFirst();
    }
    void appendJobQueueEntry(const QString& entry) override { queue.append(entry); }
    void setAutoDistributionStatus(const QString& text) override { autoDistributionStatus = text; }
    void setOnlineSyncStatus(const QString& text) override { onlineSyncStatus = text; }
    QString convertEntNews(const QString& text) override { return QStringLiteral("news-file:") + text; }
    void processNewsFile(const QString& text) override { newsShown.append(text); }

    bool quitRequested = false;
    fw::FolderItem dataFolder;
    bool folderExisted = true;
    QStringList monitorLines;
    // The job queue as the test sets it, the entries requests gave back
    // (whatever the head was) and how many of them left it.
    QStringList queue;
    QStringList released;
    int headRemovals = 0;
    QStringList activityLog;
    // The jobs whose request ended unanswered ("type name: why").
    QStringList failedJobs;
    QString autoDistributionStatus;
    QString onlineSyncStatus;
    QStringList newsShown;
    // The distribution imports asked for ("job: text"), and the status
    // words they answer in turn ("Success" once these run out).
    QStringList imports;
    QList<server::RequestJob> importJobs;
    QStringList importAnswers;
    // The job engine's own import and merge in place of the answers.
    bool realImports = false;
};

// A fresh client for every test: module state, windows and channel made
// anew (so their timers run on this test's fake clock), the recording
// neighbours installed and the socket configured.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Ends the client as the program's end would and starts it again with
    // empty memory (the settings file stays): a later start.
    void restartClient();

    // Shows the traffic monitor, so its lines are kept.
    void showTrafficMonitor();
    QStringList trafficLines() const;

    // Runs the real event loop until no request is in flight.
    bool waitForAnswer(int ms = 10000);

    std::shared_ptr<RecordingNeighbours> neighbours;
    QTemporaryDir dataDir;
};

// A fixture whose suite shares one loopback central server: reset to its
// defaults before every test, its certificate trusted, and the requests of
// the test told apart from those before it.
class LoopbackServerTest : public ServerTest {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The "request" records of this test, oldest first.
    QList<QJsonObject> newRequests() const;

    static QnsPeer* peer;
    std::optional<testenv::ScopedEnv> trust;
    int requestsBefore = 0;
};

// Fields of an opened tagged text, in order.
QStringList taggedFieldNames(const QString& text);

} // namespace servertest
