#pragma once

#include <QByteArray>
#include <QString>

namespace fw {

// Fetches a page over http or https and waits for it, running timers and
// sockets meanwhile (user input waits), so callers must expect re-entry from
// those. Gives up after timeoutMs in all; gives an empty body when the page
// could not be fetched. An HTTP error status still gives its page. Redirects
// are followed unless they go from https to http.
QByteArray syncGet(const QString& url, int timeoutMs = 20000);

} // namespace fw
