#pragma once

#include <QSslConfiguration>

namespace fw {

// The environment variable that may name one extra trusted certificate (PEM),
// for a server whose certificate no public authority signed (the tests'
// loopback peers, a private central server).
inline constexpr const char* kCaFileVariable = "QUENDREL_CA_FILE";

// TLS for every connection the program makes: TLS 1.2 or later, the peer's
// certificate verified against the system store plus the certificate named by
// QUENDREL_CA_FILE, when set. Errors are never ignored.
QSslConfiguration tlsConfiguration();

} // namespace fw
