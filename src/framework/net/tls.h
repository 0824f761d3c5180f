#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>

namespace fw {

// The environment variable that may name one extra trusted certificate (PEM),
// for a server whose certificate no public authority signed (the tests'
// loopback peers, a private central server).
inline constexpr const char* kCaFileVariable = "QUENDREL_CA_FILE";

// TLS for every connection the program makes: TLS 1.2 or later, the peer's
// certificate verified against the system store plus the certificate named by
// QUENDREL_CA_FILE, when set. Errors are never ignored.
QSslConfiguration tlsConfiguration();

// TLS for a server pinned to one certificate: no authority is trusted, so
// every certificate reaches the pin check (HttpSocket::setPinnedCertificate),
// which alone decides.
QSslConfiguration pinnedTlsConfiguration();

// The SHA-256 digest of a certificate's DER form (empty for a null one).
QByteArray certificateDigest(const QSslCertificate& certificate);
// A digest as the user compares it: upper-case hex pairs joined by ":".
QString certificateFingerprint(const QByteArray& digest);

} // namespace fw
