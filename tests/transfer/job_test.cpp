/*
 * Resets the job engine's surroundings for each test and lets tests wait in real time for results.
 * SetUp clears the state before it chooses an account and turns automatic distribution on;
 * TearDown destroys the job channel before the state is reset. The accessors reach the fakes
 * through the installed links, and WebPeer runs a separate process for real loopback requests.
 */
#include "job_test.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "server/server_state.h"
#include "store/store_state.h"
#include "support/loopback_peer.h"
#include "transfer/job_queue.h"
#include "transfer/job_socket.h"
#include "transfer/links.h"
#include "transfer/transfer_state.h"

namespace jobtest {

testenv::FakeJobWindows& windows()
{
    // The link must hold the fake, because the result of the cast is dereferenced directly.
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
    // The job's fields are in another order than the parameters: the password comes before the
    // location and the categories.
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
        // The condition is tested before the clock, so one that already holds returns at once
        // without running events.
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

WebPeer::~WebPeer()
{
    testenv::stopLoopbackPeer(process_);
}

bool WebPeer::start(const QString& root)
{
    port_ =
        testenv::startLoopbackPeer(process_,
                                   { QStringLiteral(QUENDREL_PEERS_DIR "/web_peer.py"), QStringLiteral("--port"),
                                     QStringLiteral("0"), QStringLiteral("--root"), root, QStringLiteral("--delay"),
                                     QStringLiteral("20"), QStringLiteral("--idle-timeout"), QStringLiteral("120") });
    // The port is picked at start, so hostPath is useful only after this returned true.
    return port_ > 0;
}

QString WebPeer::hostPath(const QString& path) const
{
    return QStringLiteral("127.0.0.1:%1").arg(port_) + path;
}

} // namespace jobtest
