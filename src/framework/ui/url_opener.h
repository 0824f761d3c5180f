#pragma once

#include <QString>
#include <QUrl>

#include <memory>

namespace fw {

// Hands addresses to the desktop: web and mail addresses to the default
// browser or mail program, files and folders to the program that opens them.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // false when the desktop could not open it.
    virtual bool openUrl(const QUrl& url) = 0;
    virtual bool openFile(const QString& path) = 0;
};

// Whether an address may be opened without asking the user first: only
// http, https, ftp and mailto. Anything else (file:, a custom handler) can
// launch a program chosen by whoever wrote the address, so callers ask
// first, naming the full address.
bool opensWithoutAsking(const QUrl& url);

// Asks before an address that opensWithoutAsking refuses, naming it whole,
// with `lineEnd` between the lines of the question: true when the user
// chose to open it.
bool userConfirmsAddress(const QString& address, const QString& lineEnd);

// Over QDesktopServices::openUrl (files through QUrl::fromLocalFile).
std::shared_ptr<UrlOpener> makeProductionUrlOpener();

} // namespace fw
