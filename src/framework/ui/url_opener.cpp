#include "framework/ui/url_opener.h"

#include <QDesktopServices>

namespace fw {
namespace {

class DesktopUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
    bool openFile(const QString& path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
};

} // namespace

bool opensWithoutAsking(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp")
               || scheme == QLatin1String("mailto"));
}

std::shared_ptr<UrlOpener> makeProductionUrlOpener()
{
    return std::make_shared<DesktopUrlOpener>();
}

} // namespace fw
