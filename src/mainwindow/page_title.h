#pragma once

#include <QByteArray>
#include <QString>

// The title of a dropped web address's page, proposed as the new service's
// name.
namespace mainwindow {

// The title of a page: the text between its first "<title>" and its first
// "</title>" (letter case ignored), trimmed and cleaned like a service name.
// Empty when either is missing or "</title>" comes first.
QString pageTitleOf(const QByteArray& page);

// The proposed name of a dropped web address: when the text holds "://",
// the page at the address after it is fetched (over https when the text
// begins with "https", else http) and its title returned; empty when there
// is no "://", the fetch fails or the page has no title.
QString fetchDroppedPageTitle(const QString& text, int timeoutMs = 20000);

} // namespace mainwindow
