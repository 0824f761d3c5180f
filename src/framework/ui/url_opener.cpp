#include "framework/ui/url_opener.h"

#include <QDesktopServices>

#include "framework/platform.h"
#include "framework/system/message_box.h"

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

bool userConfirmsAddress(const QString& address, const QString& lineEnd)
{
    const QString& br = lineEnd;
    MessageBoxRequest question;
    question.text = QStringLiteral("Open this address?") + br + br + address + br + br
                    + QStringLiteral("It is not a web or mail address, so it may start another program.");
    question.buttons = { QStringLiteral("Cancel"), QStringLiteral("Open") };
    return platform().messageBox && platform().messageBox->show(question) == 1;
}

std::shared_ptr<UrlOpener> makeProductionUrlOpener()
{
    return std::make_shared<DesktopUrlOpener>();
}

} // namespace fw
