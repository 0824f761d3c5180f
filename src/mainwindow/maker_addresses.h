#pragma once

#include <QString>

// The maker's web pages and support mail address that the main window opens
// from the Help menu, the logo and the quick-start timer.
namespace mainwindow::maker {

inline QString homePage()
{
    return QStringLiteral("https://www.brindlecote.example/");
}
// The support page, which lists the tutorial videos.
inline QString supportPage()
{
    return QStringLiteral("https://www.brindlecote.example/Support.html");
}
// The first basic-setup tutorial video.
inline QString basicTutorialPage()
{
    return QStringLiteral("https://www.brindlecote.example/Tutorial-Basics.html");
}
inline QString supportMailAddress()
{
    return QStringLiteral("support@brindlecote.example");
}

} // namespace mainwindow::maker

namespace mainwindow {

// Hands a web or mail address to the system's default program for it.
void openAddress(const QString& address);

} // namespace mainwindow
