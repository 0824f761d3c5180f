#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <utility>

#include "framework/net/form_encode.h"

class QNetworkAccessManager;

namespace fw {

// Reply headers as the server sent them, in order.
using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// The value of a header, its name compared without letter case; empty when
// absent.
QByteArray headerValue(const HttpHeaders& headers, QByteArrayView name);

// Error codes of HttpSocket::error: the peer closed the connection; the host
// cannot be reached (refused, unknown host, unreachable, connect time-out);
// TLS failed (handshake or certificate). Any other failure is 1000 plus
// Qt's QNetworkReply::NetworkError value.
enum HttpSocketError : int {
    kHttpPeerClosed = 102,
    kHttpUnreachable = 103,
    kHttpTlsFailed = 22,
    kHttpOtherBase = 1000,
};
int httpSocketErrorCode(QNetworkReply::NetworkError error);

// An HTTP (or, with the secure flag, HTTPS) client socket with the
// framework's events. One request at a time: a new post() or get(), or
// close(), drops the running one, whose events never arrive. The socket sets
// no time-out of its own; callers run their own timers.
//
// Events, per request: connected(), then headersReceived() once the status
// line and headers are in, then either pageReceived() or error(). An HTTP
// error status (404, 500, ...) is a page, not an error.
//
// Bodies sent gzip- or deflate-encoded arrive inflated (the headers still
// say how they were sent). TLS is verified as tlsConfiguration() says; when
// it fails, lastSslError() tells why.
class HttpSocket : public QObject {
    Q_OBJECT
public:
    explicit HttpSocket(bool secure = false, QObject* parent = nullptr);
    ~HttpSocket() override;

    bool isSecure() const { return secure_; }
    void setSecure(bool secure) { secure_ = secure; }

    // Request headers go out in the order they were first set; setting a
    // name again replaces its value in place.
    void setRequestHeader(const QString& name, const QString& value);
    void clearRequestHeaders();

    // The body of the next post(), sent as application/x-www-form-urlencoded
    // (unless a Content-Type header was set).
    void setFormData(const FormPairs& pairs);
    template <PositionalDictionary Dict>
    void setFormData(const Dict& dict)
    {
        setFormData(formPairs(dict));
    }

    // Asynchronous requests. An address without a scheme is http (port 80),
    // or https when the socket is secure; a secure socket never sends in
    // the clear, so it turns "http://" into "https://".
    void post(const QString& address);
    void get(const QString& address);
    // Drops the running request; no event of it follows.
    void close();
    bool isBusy() const { return reply_ != nullptr; }

    // The framework's polling calls; Qt's loop already delivers everything.
    void poll() {}
    void yield() {}

    // The SHA-256 digest (fw::certificateDigest) of the one certificate that
    // the next requests accept; empty for the usual verification. With a pin
    // no authority counts: a certificate that differs is refused, even one
    // that would verify, and the one that matches is accepted whatever its
    // issuer or names.
    void setPinnedCertificate(const QByteArray& digest) { pin_ = digest; }
    QByteArray pinnedCertificate() const { return pin_; }
    // The digest of the certificate the server showed when the last request
    // failed TLS (empty when it showed none), and whether that failure was a
    // certificate other than the pinned one.
    QByteArray lastPeerCertificateDigest() const { return lastPeerDigest_; }
    bool lastPinMismatch() const { return pinMismatch_; }

    // The port of the last request (80 or 443 unless the address gave one).
    int port() const { return port_; }
    // This machine's address (first non-loopback IPv4).
    QString localAddress() const;

    // Why the last TLS connection failed (empty when it did not), and the
    // last failure's text in general, for messages to the user.
    QString lastSslError() const { return lastSslError_; }
    QString lastErrorText() const { return lastErrorText_; }

    // The URL an address stands for.
    static QUrl requestUrl(const QString& address, bool secure);

signals:
    void connected();
    void headersReceived(const fw::HttpHeaders& headers, int httpStatus);
    void pageReceived(const QString& url, int httpStatus, const fw::HttpHeaders& headers, const QByteArray& content);
    void error(int code);

private:
    void start(const QString& address, bool isPost);
    void dropReply();
    void onMetaData();
    void onFinished();
    void announceConnected();

    bool secure_;
    QNetworkAccessManager* manager_;
    QList<std::pair<QString, QString>> headers_;
    QByteArray body_;
    QPointer<QNetworkReply> reply_;
    QString url_;
    int port_ = 80;
    bool connectedSent_ = false;
    bool headersSent_ = false;
    bool bodyTooLarge_ = false;
    quint64 generation_ = 0;
    QString lastSslError_;
    QString lastErrorText_;
    QByteArray pin_;
    QByteArray lastRequestPin_;
    QByteArray lastPeerDigest_;
    bool pinMismatch_ = false;
};

// The most bytes a reply body may hold, as sent and once inflated: well
// above the largest real reply (a distribution text of a large account), so
// that a small compressed body cannot inflate without bound. The start-up
// sets it from the build setting "http.body.limit"; this is its default.
constexpr qint64 kDefaultHttpBodyLimit = 64 * 1024 * 1024;
void setHttpBodyLimit(qint64 bytes);
qint64 httpBodyLimit();

// Inflates a body sent with the given Content-Encoding (gzip, deflate, or a
// list of at most two of them). Identity and unknown codings give the body
// unchanged; a body that does not inflate, more than two stacked codings,
// and a body that would exceed `limit` bytes give false.
bool decodeContent(const QByteArray& contentEncoding, QByteArray& body, qint64 limit = httpBodyLimit());

// Whether a finished reply carries an HTTP answer (any status) rather than a
// transport failure.
bool isHttpAnswer(const QNetworkReply* reply);

} // namespace fw
