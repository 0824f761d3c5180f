#include "framework/net/tls.h"

#include <QSslCertificate>

namespace fw {

namespace {

// Reading the system store parses every certificate of it (a quarter of a
// second here, at every request), so it is read once per run. The one extra
// certificate is cheap to read and is read for each connection, so a new one
// counts at once.
const QList<QSslCertificate>& systemCertificates()
{
    static const QList<QSslCertificate> certificates = QSslConfiguration::systemCaCertificates();
    return certificates;
}

} // namespace

QSslConfiguration tlsConfiguration()
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setProtocol(QSsl::TlsV1_2OrLater);
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);

    const QString caFile = qEnvironmentVariable(kCaFileVariable);
    if (!caFile.isEmpty()) {
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(caFile, QSsl::Pem);
        if (!extra.isEmpty()) {
            // Setting a list turns off Qt's on-demand loading of the system
            // store, so the system certificates go in explicitly.
            QList<QSslCertificate> all = systemCertificates();
            all += extra;
            config.setCaCertificates(all);
        }
    }
    return config;
}

} // namespace fw
