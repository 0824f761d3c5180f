#include "app/ui/pending_links.h"

#include "distribution/ui/distribution_links.h"
#include "info/news_file.h"
#include "info/ui/message_windows.h"
#include "store/links.h"

namespace app {

namespace {

class PendingServerWindows : public server::OtherWindowsLink {
public:
    void setAutoDistributionStatus(const QString& text) override { distribution::setAutoDistributionStatus(text); }
    void setOnlineSyncStatus(const QString&) override {}
    QString convertEntNews(const QString& text) override { return info::convertEntNews(text); }
    void processNewsFile(const QString& newsFile) override
    {
        info::newsDialogInstance().processNewsFile(newsFile, false, true);
    }
};

class PendingOnlineSync : public store::OnlineSyncControls {
public:
    void setUsernameField(const QString&) override {}
    void setPasswordField(const QString&) override {}
    void setEncryptPasswordField(const QString&) override {}
    void setSyncEveryDayCheckBox(bool) override {}
    void selectSyncTime(const QString&) override {}
};

} // namespace

std::shared_ptr<server::OtherWindowsLink> otherWindowsForServer()
{
    return std::make_shared<PendingServerWindows>();
}
std::shared_ptr<store::OnlineSyncControls> onlineSyncForStore()
{
    return std::make_shared<PendingOnlineSync>();
}

} // namespace app
