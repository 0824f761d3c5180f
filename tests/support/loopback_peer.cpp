/*
 * Starts a helper process, reads its port from the first line it prints, and later ends it. The
 * caller owns the QProcess, and a failed start can leave it running, so stopLoopbackPeer is due
 * then too.
 */
#include "support/loopback_peer.h"

namespace testenv {

int startLoopbackPeer(QProcess& process, const QStringList& arguments, QString* why)
{
    auto fail = [&](const QString& reason) {
        if (why)
            *why = reason;
        return 0;
    };
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!process.waitForStarted(10000))
        return fail(QStringLiteral("the peer did not start"));
    QByteArray out;
    // A pipe can deliver the line in pieces, so chunks gather until a newline is in.
    while (!out.contains('\n')) {
        if (!process.waitForReadyRead(30000))
            return fail(QStringLiteral("the peer printed no port: ")
                        + QString::fromUtf8(process.readAllStandardError()));
        out += process.readAllStandardOutput();
    }
    const QByteArray line = out.left(out.indexOf('\n')).trimmed();
    if (!line.startsWith("PORT "))
        return fail(QStringLiteral("unexpected first line from the peer: ") + QString::fromUtf8(line));
    // "PORT 8123" gives 8123; toInt answers 0 for text that is no number, which counts as a
    // failure.
    const int port = line.mid(5).toInt();
    return port > 0 ? port : fail(QStringLiteral("no port in: ") + QString::fromUtf8(line));
}

void stopLoopbackPeer(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(2000);
}

} // namespace testenv
