#include "job_test.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "server/server_state.h"
#include "store/store_state.h"
#include "transfer/job_queue.h"
#include "transfer/job_socket.h"
#include "transfer/links.h"
#include "transfer/transfer_state.h"

namespace jobtest {

testenv::FakeJobWindows& windows()
{
    return *dynamic_cast<testenv::FakeJobWindows*>(transfer::links().windows.get());
}

testenv::FakeTransferServer& server()
{
    return *dynamic_cast<testenv::FakeTransferServer*>(transfer::links().server.get());
}

QStringList& monitorLines()
{
    return dynamic_cast<testenv::FakeTransferShell*>(transfer::links().shell.get())->lines;
}

QStringList queued()
{
    QStringList out;
    for (const QString& e : transfer::jobQueue().DistributionJobQueue)
        out.append(e);
    return out;
}

void addJob(const QString& name, const QString& type, const QString& every, const QString& location,
            const QString& categories, const QString& password)
{
    distribution::appendJob({ name, type, every, password, location, categories });
}

void JobTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    store::resetState();
    server::resetState();
    transfer::resetState();
    distribution::resetJobs();
    store::state().UserNameAccount = QStringLiteral("Default");
    store::state().EnableAutoDistribution = true;
}

void JobTest::TearDown()
{
    transfer::destroyJobChannel();
    transfer::resetState();
    distribution::resetJobs();
    server::resetState();
    store::resetState();
}

fw::FolderItem JobTest::file(const QString& name) const
{
    return fw::FolderItem(dir_.filePath(name));
}

bool waitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

WebPeer::~WebPeer()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(2000);
    }
}

bool WebPeer::start(const QString& root)
{
    process_.start(QStringLiteral("/usr/bin/python3"),
                   { QStringLiteral(QUENDREL_PEERS_DIR "/web_peer.py"), QStringLiteral("--port"), QStringLiteral("0"),
                     QStringLiteral("--root"), root, QStringLiteral("--delay"), QStringLiteral("20"),
                     QStringLiteral("--idle-timeout"), QStringLiteral("120") });
    if (!process_.waitForStarted(10000))
        return false;
    QByteArray out;
    while (!out.contains('\n')) {
        if (!process_.waitForReadyRead(15000))
            return false;
        out += process_.readAllStandardOutput();
    }
    const QByteArray line = out.left(out.indexOf('\n')).trimmed();
    if (!line.startsWith("PORT "))
        return false;
    port_ = line.mid(5).toInt();
    return port_ > 0;
}

QString WebPeer::hostPath(const QString& path) const
{
    return QStringLiteral("127.0.0.1:%1").arg(port_) + path;
}

} // namespace jobtest
