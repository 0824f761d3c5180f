#include "framework/net/sync_get.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "framework/net/http_socket.h"
#include "framework/net/tls.h"

namespace fw {

QByteArray syncGet(const QString& url, int timeoutMs)
{
    const QUrl target = HttpSocket::requestUrl(url, false);
    const QString scheme = target.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};

    QNetworkAccessManager manager;
    QNetworkRequest request(target);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (scheme == QLatin1String("https"))
        request.setSslConfiguration(tlsConfiguration());
    // Set by hand, so Qt leaves the body alone and it inflates within the
    // body limit.
    request.setRawHeader("Accept-Encoding", "gzip, deflate");

    QNetworkReply* reply = manager.get(request);
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, [&tooLarge, reply](qint64 received, qint64) {
        if (received > httpBodyLimit()) {
            tooLarge = true;
            reply->abort();
        }
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The transfer time-out counts from the last data; this one bounds the
    // whole fetch.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline.start(timeoutMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    QByteArray body;
    if (!tooLarge && isHttpAnswer(reply)) {
        body = reply->readAll();
        if (!decodeContent(reply->rawHeader("Content-Encoding"), body))
            body.clear();
    }
    delete reply;
    return body;
}

} // namespace fw
