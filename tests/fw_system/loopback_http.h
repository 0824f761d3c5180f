#pragma once

// A loopback HTTP/1.1 server (plain or TLS) for the socket tests: it listens
// on 127.0.0.1 only, collects whole requests and hands each to a handler
// that writes the answer by hand, so tests control every byte, the
// compression and the moment the connection closes.

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

namespace fwtest {

struct HttpRequest {
    QByteArray method;
    QByteArray path;
    QList<std::pair<QByteArray, QByteArray>> headers; // in the order sent
    QByteArray body;
    QByteArray header(QByteArrayView name) const;
};

class LoopbackHttpServer : public QTcpServer {
    Q_OBJECT
public:
    explicit LoopbackHttpServer(QObject* parent = nullptr);

    // TLS with this certificate and key; call before start().
    void useTls(const QSslCertificate& cert, const QSslKey& key);
    bool start(); // 127.0.0.1, a free port
    quint16 serverPortNumber() const { return serverPort(); }
    QString base() const; // "http://127.0.0.1:port" or "https://..."

    // Writes the answer to the request on the socket; it may also close it,
    // or keep the socket to answer later.
    std::function<void(const HttpRequest&, QTcpSocket*)> handler;
    QList<HttpRequest> requests;

    static QByteArray response(int status, const QByteArray& body,
                               const QList<std::pair<QByteArray, QByteArray>>& headers = {});

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void serve(QTcpSocket* socket);

    bool tls_ = false;
    QSslCertificate cert_;
    QSslKey key_;
};

} // namespace fwtest
