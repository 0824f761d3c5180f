#include "framework/net/tls.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSslCertificate>

namespace fw {

namespace {

// Reading the system store parses every certificate of it (a quarter of a
// second here, at every request), so it is read once per run. The one extra
// certificate is cheap to read and is read for each connection, so a new one
// counts at once. The certificates are let go when the application object
// goes, while the TLS plug-in that made them is still loaded.
QList<QSslCertificate>*& cachedSystemCertificates()
{
    static QList<QSslCertificate>* certificates = nullptr;
    return certificates;
}

const QList<QSslCertificate>& systemCertificates()
{
    QList<QSslCertificate>*& certificates = cachedSystemCertificates();
    if (!certificates) {
        certificates = new QList<QSslCertificate>(QSslConfiguration::systemCaCertificates());
        qAddPostRoutine([] {
            delete cachedSystemCertificates();
            cachedSystemCertificates() = nullptr;
        });
    }
    return *certificates;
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

QSslConfiguration pinnedTlsConfiguration()
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setProtocol(QSsl::TlsV1_2OrLater);
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // An empty list also turns off the on-demand loading of the system
    // store, so nothing verifies and the pin check always runs.
    config.setCaCertificates({});
    return config;
}

QByteArray certificateDigest(const QSslCertificate& certificate)
{
    if (certificate.isNull())
        return {};
    return certificate.digest(QCryptographicHash::Sha256);
}

QString certificateFingerprint(const QByteArray& digest)
{
    return QString::fromLatin1(digest.toHex(':').toUpper());
}

} // namespace fw
