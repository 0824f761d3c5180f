#include "framework/net/http_socket.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslError>

#include <zlib.h>

#include "framework/net/local_address.h"
#include "framework/net/tls.h"

namespace fw {

QByteArray headerValue(const HttpHeaders& headers, QByteArrayView name)
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

int httpSocketErrorCode(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::RemoteHostClosedError: return kHttpPeerClosed;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError: // Qt's name for "network unreachable"
        return kHttpUnreachable;
    case QNetworkReply::SslHandshakeFailedError: return kHttpTlsFailed;
    default: return kHttpOtherBase + int(error);
    }
}

namespace {

// The reply errors Qt raises for an HTTP error status; the answer itself
// came through.
bool isHttpStatusError(QNetworkReply::NetworkError e)
{
    return (e >= QNetworkReply::ContentAccessDenied && e <= QNetworkReply::UnknownContentError)
           || e == QNetworkReply::ProtocolInvalidOperationError
           || (e >= QNetworkReply::InternalServerError && e <= QNetworkReply::UnknownServerError);
}

bool inflateWith(const QByteArray& in, int windowBits, qint64 limit, QByteArray& out)
{
    z_stream zs {};
    if (inflateInit2(&zs, windowBits) != Z_OK)
        return false;
    QByteArray result;
    char buffer[16384];
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    zs.avail_in = uInt(in.size());
    int rc = Z_OK;
    for (;;) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        rc = inflate(&zs, Z_NO_FLUSH);
        result.append(buffer, qsizetype(sizeof buffer - zs.avail_out));
        if (result.size() > limit) {
            rc = Z_MEM_ERROR; // past the limit: refused, not cut
            break;
        }
        if (rc == Z_STREAM_END) {
            // gzip allows several members one after the other.
            if (zs.avail_in == 0)
                break;
            if (inflateReset(&zs) != Z_OK)
                break;
            continue;
        }
        if (rc != Z_OK)
            break;
        if (zs.avail_in == 0 && zs.avail_out != 0) {
            rc = Z_BUF_ERROR; // input ended inside the stream
            break;
        }
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END)
        return false;
    out = std::move(result);
    return true;
}

} // namespace

namespace {
qint64& bodyLimit()
{
    static qint64 limit = kDefaultHttpBodyLimit;
    return limit;
}
} // namespace

void setHttpBodyLimit(qint64 bytes)
{
    bodyLimit() = bytes > 0 ? bytes : kDefaultHttpBodyLimit;
}

qint64 httpBodyLimit()
{
    return bodyLimit();
}

bool decodeContent(const QByteArray& contentEncoding, QByteArray& body, qint64 limit)
{
    if (body.size() > limit)
        return false;
    const QList<QByteArray> codings = contentEncoding.split(',');
    // No server of ours stacks codings; two is the most a proxy adds.
    int stacked = 0;
    for (const QByteArray& coding : codings) {
        const QByteArray c = coding.trimmed().toLower();
        if (!c.isEmpty() && c != "identity")
            ++stacked;
    }
    if (stacked > 2)
        return false;
    // Codings apply in the order listed, so they come off from the last.
    for (auto it = codings.crbegin(); it != codings.crend(); ++it) {
        const QByteArray coding = it->trimmed().toLower();
        if (coding.isEmpty() || coding == "identity")
            continue;
        if (body.isEmpty())
            continue;
        QByteArray out;
        if (coding == "gzip" || coding == "x-gzip") {
            if (!inflateWith(body, 16 + MAX_WBITS, limit, out))
                return false;
        } else if (coding == "deflate") {
            // Properly a zlib stream; some servers send raw deflate.
            if (!inflateWith(body, MAX_WBITS, limit, out) && !inflateWith(body, -MAX_WBITS, limit, out))
                return false;
        } else {
            return true; // not one we asked for: hand it over as it came
        }
        body = std::move(out);
    }
    return true;
}

bool isHttpAnswer(const QNetworkReply* reply)
{
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return false;
    return reply->error() == QNetworkReply::NoError || isHttpStatusError(reply->error());
}

HttpSocket::HttpSocket(bool secure, QObject* parent)
    : QObject(parent)
    , secure_(secure)
    , manager_(new QNetworkAccessManager(this))
{
    // Redirects are the caller's business, as with the framework's socket.
    manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpSocket::~HttpSocket()
{
    dropReply();
}

void HttpSocket::setRequestHeader(const QString& name, const QString& value)
{
    for (auto& header : headers_) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    headers_.append({ name, value });
}

void HttpSocket::clearRequestHeaders()
{
    headers_.clear();
}

void HttpSocket::setFormData(const FormPairs& pairs)
{
    body_ = formEncode(pairs).toUtf8();
}

void HttpSocket::post(const QString& address)
{
    start(address, true);
}

void HttpSocket::get(const QString& address)
{
    start(address, false);
}

void HttpSocket::close()
{
    dropReply();
}

QString HttpSocket::localAddress() const
{
    return fw::localAddress();
}

QUrl HttpSocket::requestUrl(const QString& address, bool secure)
{
    QString text = address.trimmed();
    if (!text.contains(QLatin1String("://")))
        text.prepend(secure ? QLatin1String("https://") : QLatin1String("http://"));
    QUrl url(text, QUrl::TolerantMode);
    if (secure && url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)
        url.setScheme(QStringLiteral("https"));
    return url;
}

void HttpSocket::dropReply()
{
    ++generation_;
    if (!reply_)
        return;
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    // Signals first, so that the abort's own finished/error never reaches us.
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}

void HttpSocket::start(const QString& address, bool isPost)
{
    dropReply();
    connectedSent_ = false;
    headersSent_ = false;
    lastSslError_.clear();
    lastErrorText_.clear();
    lastPeerDigest_.clear();
    pinMismatch_ = false;

    const QUrl url = requestUrl(address, secure_);
    const bool https = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    url_ = url.toString();
    port_ = url.port(https ? 443 : 80);

    // The manager reuses an open connection to the same host and port with
    // the TLS settings it was opened with, so a request pinned otherwise
    // than the last one starts from fresh connections.
    if (pin_ != lastRequestPin_) {
        manager_->clearConnectionCache();
        lastRequestPin_ = pin_;
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (https)
        request.setSslConfiguration(pin_.isEmpty() ? tlsConfiguration() : pinnedTlsConfiguration());
    bool acceptEncoding = false;
    bool contentType = false;
    for (const auto& [name, value] : headers_) {
        request.setRawHeader(name.toLatin1(), value.toUtf8());
        acceptEncoding |= name.compare(QLatin1String("Accept-Encoding"), Qt::CaseInsensitive) == 0;
        contentType |= name.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0;
    }
    // Set by hand, so Qt leaves the body alone and we inflate it ourselves.
    if (!acceptEncoding)
        request.setRawHeader("Accept-Encoding", "gzip, deflate");
    if (isPost && !contentType)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));

    QNetworkReply* reply = isPost ? manager_->post(request, body_) : manager_->get(request);
    reply_ = reply;
    if (https)
        connect(reply, &QNetworkReply::encrypted, this, &HttpSocket::announceConnected);
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpSocket::onMetaData);
    connect(reply, &QNetworkReply::sslErrors, this, [this, reply](const QList<QSslError>& errors) {
        QSslCertificate peer = reply->sslConfiguration().peerCertificate();
        for (qsizetype i = 0; peer.isNull() && i < errors.size(); ++i)
            peer = errors[i].certificate();
        lastPeerDigest_ = certificateDigest(peer);
        if (!pin_.isEmpty()) {
            if (lastPeerDigest_ == pin_) {
                // The one certificate trusted for this server.
                reply->ignoreSslErrors(errors);
                return;
            }
            pinMismatch_ = true;
            lastSslError_ = QStringLiteral("The server's certificate is not the one trusted for it (SHA-256 %1)")
                                .arg(certificateFingerprint(lastPeerDigest_));
            return;
        }
        QStringList texts;
        for (const QSslError& e : errors)
            texts << e.errorString();
        lastSslError_ = texts.join(QLatin1String("; "));
        // Never ignored: the handshake fails and error(22) follows.
    });
    // A body past the limit is not read to its end.
    bodyTooLarge_ = false;
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
        if (received > httpBodyLimit() && reply == reply_) {
            bodyTooLarge_ = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, &HttpSocket::onFinished);
}

void HttpSocket::announceConnected()
{
    if (connectedSent_)
        return;
    connectedSent_ = true;
    emit connected();
}

void HttpSocket::onMetaData()
{
    const quint64 generation = generation_;
    QPointer<HttpSocket> self(this);
    // A kept-alive TLS connection is not encrypted again, so the headers
    // stand in for the handshake then.
    announceConnected();
    if (!self || generation != generation_ || !reply_ || headersSent_)
        return;
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    headersSent_ = true;
    emit headersReceived(reply_->rawHeaderPairs(), status.toInt());
}

void HttpSocket::onFinished()
{
    QNetworkReply* reply = reply_;
    if (!reply)
        return;
    reply_ = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    reply->deleteLater();
    const quint64 generation = ++generation_;
    QPointer<HttpSocket> self(this);
    auto stillCurrent = [&] { return self && generation == generation_; };

    if (bodyTooLarge_) {
        lastErrorText_ = QStringLiteral("The server's reply is larger than the program accepts.");
        emit error(kHttpOtherBase + int(QNetworkReply::ProtocolFailure));
        return;
    }
    if (!isHttpAnswer(reply)) {
        const QNetworkReply::NetworkError e = reply->error();
        lastErrorText_ = reply->errorString();
        if (e == QNetworkReply::SslHandshakeFailedError && lastSslError_.isEmpty())
            lastSslError_ = lastErrorText_;
        emit error(httpSocketErrorCode(e));
        return;
    }

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const HttpHeaders headers = reply->rawHeaderPairs();
    QByteArray content = reply->readAll();
    if (!decodeContent(headerValue(headers, "Content-Encoding"), content)) {
        lastErrorText_ = QStringLiteral("The server's reply could not be read: it is damaged, or larger than the "
                                        "program accepts.");
        emit error(kHttpOtherBase + int(QNetworkReply::ProtocolFailure));
        return;
    }
    if (!connectedSent_) {
        connectedSent_ = true;
        emit connected();
        if (!stillCurrent())
            return;
    }
    if (!headersSent_) {
        headersSent_ = true;
        emit headersReceived(headers, status);
        if (!stillCurrent())
            return;
    }
    emit pageReceived(url_, status, headers, content);
}

} // namespace fw
