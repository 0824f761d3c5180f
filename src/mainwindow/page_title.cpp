#include "mainwindow/page_title.h"

#include "framework/net/sync_get.h"
#include "framework/text/text.h"
#include "store/category_helpers.h"

namespace mainwindow {

namespace t = fw::text;

QString pageTitleOf(const QByteArray& page)
{
    const QString text = QString::fromUtf8(page);
    const long open = t::inStr(text, u"<title>");
    const long close = t::inStr(text, u"</title>");
    // A closing tag ahead of the opening one gives no title, not the rest
    // of the page.
    if (open == 0 || close == 0 || close < open + 7)
        return {};
    return store::cleanServiceName(t::trim(t::mid(text, open + 7, close - open - 7)));
}

QString fetchDroppedPageTitle(const QString& text, int timeoutMs)
{
    const long separator = t::inStr(text, u"://");
    if (separator == 0)
        return {};
    const QString address = t::mid(text, separator + 3);
    const QString scheme = t::startsWith(text, u"https") ? QStringLiteral("https://") : QStringLiteral("http://");
    return pageTitleOf(fw::syncGet(scheme + address, timeoutMs));
}

} // namespace mainwindow
