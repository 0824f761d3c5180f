/*
 * Turns build settings into addresses that can be opened. Each page function passes its setting or
 * fixed page name through resolveAddress, which lets a value with a scheme through and looks for
 * anything else among the manual's files. Settings are read again at every call, and an empty
 * result means there is nothing to open.
 */
#include "mainwindow/maker_addresses.h"

#include <QRegularExpression>
#include <QUrl>

#include "config/build_settings.h"

namespace mainwindow::maker {

namespace {

// The manual's page with the support contact.
const char kContactPage[] = "support.html#contact";

QString settingText(const char* name)
{
    // Trimming makes a setting of blanks count as empty, so resolveAddress gives nothing and
    // mailLink falls back to the contact page.
    return QString::fromUtf8(config::setting(name)).trimmed();
}

bool hasScheme(const QString& value)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(value).hasMatch();
}

} // namespace

QString resolveAddress(const QString& value, const fw::FolderItem& manualFolder)
{
    if (value.isEmpty())
        return {};
    if (hasScheme(value))
        return value;
    // "support.html#contact" splits into the path "support.html" and the fragment "contact";
    // without a "#" the whole value is the path.
    const qsizetype hash = value.indexOf(u'#');
    const QString path = hash < 0 ? value : value.left(hash);
    // Name by name, so that no "..", "." or empty name leaves the folder.
    fw::FolderItem page = manualFolder;
    for (const QString& name : path.split(u'/'))
        page = page.child(name);
    if (!page.exists() || page.isDirectory())
        return {};
    QUrl url = QUrl::fromLocalFile(page.absolutePath());
    // The fragment is set separately because fromLocalFile would take a "#" as part of the file
    // name.
    if (hash >= 0)
        url.setFragment(value.mid(hash + 1));
    return url.toString(QUrl::FullyEncoded);
}

QString homePage(const fw::FolderItem& manualFolder)
{
    return resolveAddress(settingText("maker.home.page"), manualFolder);
}

QString webSiteAddress()
{
    const QString home = settingText("maker.home.page");
    const QString scheme = QUrl(home).scheme().toLower();
    // The setting is returned as written; the lowered scheme serves the comparison alone.
    return scheme == u"http" || scheme == u"https" ? home : QString();
}

QString supportPage(const fw::FolderItem& manualFolder)
{
    return resolveAddress(settingText("maker.support.page"), manualFolder);
}

QString basicTutorialPage(const fw::FolderItem& manualFolder)
{
    return resolveAddress(settingText("maker.tutorial.page"), manualFolder);
}

QString supportMailAddress()
{
    return settingText("maker.support.mail");
}

QString contactPage(const fw::FolderItem& manualFolder)
{
    return resolveAddress(QString::fromLatin1(kContactPage), manualFolder);
}

QString mailLink(const QString& subject, const fw::FolderItem& manualFolder)
{
    const QString address = supportMailAddress();
    if (address.isEmpty())
        return contactPage(manualFolder);
    return QStringLiteral("mailto:") + address + QStringLiteral("?Subject=") + subject;
}

} // namespace mainwindow::maker
