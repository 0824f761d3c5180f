#include "framework/net/tls.h"

#include <QSslCertificate>

namespace fw {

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
            QList<QSslCertificate> all = QSslConfiguration::systemCaCertificates();
            all += extra;
            config.setCaCertificates(all);
        }
    }
    return config;
}

} // namespace fw
