#include "app/ui/pending_links.h"

#include "info/news_file.h"
#include "info/ui/message_windows.h"
#include "store/links.h"
#include "sync/ui/online_sync_links.h"

namespace app {

namespace {

class PendingServerWindows : public server::OtherWindowsLink {
public:
    void setAutoDistributionStatus(const QString&) override {}
    void setOnlineSyncStatus(const QString& text) override { onlinesync::showOnlineSyncStatus(text); }
    QString convertEntNews(const QString& text) override { return info::convertEntNews(text); }
    void processNewsFile(const QString& newsFile) override
    {
        info::newsDialogInstance().processNewsFile(newsFile, false, true);
    }
};

class PendingAutoDistribution : public store::AutoDistributionControls {
public:
    void setEnableAutoDistributionCheckBox(bool) override {}
};

} // namespace

std::shared_ptr<server::OtherWindowsLink> otherWindowsForServer()
{
    return std::make_shared<PendingServerWindows>();
}
std::shared_ptr<store::AutoDistributionControls> autoDistributionForStore()
{
    return std::make_shared<PendingAutoDistribution>();
}

} // namespace app
