#pragma once

#include <QString>

#include "framework/files/folder_item.h"

// The maker's web pages and support mail address that the main window opens
// from the Help menu, the logo and the quick-start timer. They are build
// settings (maker.*): a deployment names its own pages there, and by default
// they are pages of the user manual that comes with the program, so that
// every item opens a page that exists. `manualFolder` is the folder of that
// manual (User_Manual beside the program).
namespace mainwindow::maker {

// The address to open for a setting's value: a value with a scheme
// ("https://...", "mailto:...", "file:...") as it is; any other value is a
// page of the manual, a path below its folder with an optional "#anchor",
// given as a file:// URL. A manual page that is not there (no manual, a
// missing file, a path leaving the folder) and an empty value give the empty
// text: nothing is opened.
QString resolveAddress(const QString& value, const fw::FolderItem& manualFolder);

QString homePage(const fw::FolderItem& manualFolder);
// The home page as the about text shows it: the setting when it is a web
// address ("http:" or "https:"), else empty (a page of the manual is no
// address to give).
QString webSiteAddress();
// The support page, which lists the tutorials.
QString supportPage(const fw::FolderItem& manualFolder);
// The first basic-setup tutorial.
QString basicTutorialPage(const fw::FolderItem& manualFolder);
// The support mail address; empty when the build names none.
QString supportMailAddress();
// The manual's contact section, which the mail items open when there is no
// support mail address.
QString contactPage(const fw::FolderItem& manualFolder);
// "mailto:", the support address, "?Subject=" and the subject (its blanks
// as they are), or the contact page when there is no support address.
QString mailLink(const QString& subject, const fw::FolderItem& manualFolder);

} // namespace mainwindow::maker

namespace mainwindow {

// Hands a web or mail address to the system's default program for it; an
// empty address opens nothing.
void openAddress(const QString& address);

} // namespace mainwindow
