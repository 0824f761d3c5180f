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
    // false when the desktop could not open it (production has told the
    // user so).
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

// Hands each address (a file as a file: address) to the desktop's launcher,
// `launcher` found on PATH, which gives it to the user's browser, mail
// program or file viewer; without the launcher, to Qt's own search for a
// browser. When nothing can open it (no launcher and no browser, or the
// launcher ending with a failure), the user is told in a message that names
// the address; openUrl and openFile then return false, or for a failure the
// launcher reports later, the message comes when it does.
std::shared_ptr<UrlOpener> makeProductionUrlOpener(const QString& launcher = QStringLiteral("xdg-open"));

} // namespace fw
