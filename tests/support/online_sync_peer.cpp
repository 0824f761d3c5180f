/*
 * Runs a web peer for the life of one object and talks to it over a plain socket. The constructor
 * starts the peer and, once its port is known, publishes the address in an environment variable;
 * the destructor unsets that and stops the process. Switches travel through the same post as other
 * forms.
 */
#include "support/online_sync_peer.h"

#include <QTcpSocket>
#include <QUrlQuery>

#include "support/loopback_peer.h"

namespace testenv {

OnlineSyncPeer::OnlineSyncPeer(double slowSeconds)
{
    port_ = startLoopbackPeer(process_, { QStringLiteral(QUENDREL_PEERS_DIR "/web_peer.py"), QStringLiteral("--port"),
                                          QStringLiteral("0"), QStringLiteral("--root"), root_.path(),
                                          QStringLiteral("--delay"), QString::number(slowSeconds),
                                          QStringLiteral("--idle-timeout"), QStringLiteral("120") });
    if (port_ > 0)
        qputenv("QUENDREL_SETTING_MAKER_SYNC_HOST", host().toUtf8());
}

OnlineSyncPeer::~OnlineSyncPeer()
{
    qunsetenv("QUENDREL_SETTING_MAKER_SYNC_HOST");
    stopLoopbackPeer(process_);
}

QString OnlineSyncPeer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

QByteArray OnlineSyncPeer::post(const QString& script, const QString& formBody)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port_));
    if (!socket.waitForConnected(5000))
        return {};
    const QByteArray body = formBody.toUtf8();
    // Content-Length counts bytes, so the body is turned into UTF-8 first. "Connection: close"
    // asks the peer to hang up after its reply, which ends the read loop below without a full 5 s
    // wait.
    socket.write("POST " + script.toUtf8() + " HTTP/1.1\r\nHost: " + host().toUtf8()
                 + "\r\nContent-Type: application/x-www-form-urlencoded\r\nConnection: close\r\nContent-Length: "
                 + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray reply;
    while (socket.waitForReadyRead(5000))
        reply += socket.readAll();
    reply += socket.readAll();
    // The body starts after the blank line, four bytes on; the status line is not looked at.
    const qsizetype end = reply.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : reply.mid(end + 4);
}

bool OnlineSyncPeer::setSwitch(const QString& script, const QString& answer)
{
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("script"), script);
    form.addQueryItem(QStringLiteral("answer"), answer);
    return post(QStringLiteral("/control.php"), form.toString(QUrl::FullyEncoded)) == "OK";
}

} // namespace testenv
