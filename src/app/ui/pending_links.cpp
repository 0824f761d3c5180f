#include "app/ui/pending_links.h"

#include "distribution/ui/distribution_links.h"
#include "info/news_file.h"
#include "info/ui/message_windows.h"
#include "sync/ui/online_sync_links.h"

namespace app {

namespace {

class ServerOtherWindows : public server::OtherWindowsLink {
public:
    void setAutoDistributionStatus(const QString& text) override { distribution::setAutoDistributionStatus(text); }
    void setOnlineSyncStatus(const QString& text) override { onlinesync::showOnlineSyncStatus(text); }
    QString convertEntNews(const QString& text) override { return info::convertEntNews(text); }
    void processNewsFile(const QString& newsFile) override
    {
        info::newsDialogInstance().processNewsFile(newsFile, false, true);
    }
};

} // namespace

std::shared_ptr<server::OtherWindowsLink> otherWindowsForServer()
{
    return std::make_shared<ServerOtherWindows>();
}

} // namespace app
