#pragma once

#include <QString>

namespace fw {

// This machine's address as the framework's unconnected socket gives it: the
// first non-loopback IPv4 address, or "127.0.0.1" when there is none.
QString localAddress();

} // namespace fw
