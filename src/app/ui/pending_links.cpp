#include "app/ui/pending_links.h"

#include "mainwindow/ui/links.h"
#include "store/links.h"

namespace app {

namespace {

class PendingServerWindows : public server::OtherWindowsLink {
public:
    void setAutoDistributionStatus(const QString&) override {}
    void setOnlineSyncStatus(const QString&) override {}
    QString convertEntNews(const QString& text) override { return text; }
    void processNewsFile(const QString&) override {}
};

class PendingOnlineSync : public store::OnlineSyncControls {
public:
    void setUsernameField(const QString&) override {}
    void setPasswordField(const QString&) override {}
    void setEncryptPasswordField(const QString&) override {}
    void setSyncEveryDayCheckBox(bool) override {}
    void selectSyncTime(const QString&) override {}
};

class PendingAutoDistribution : public store::AutoDistributionControls {
public:
    void setEnableAutoDistributionCheckBox(bool) override {}
};

class PendingQuickStartControls : public store::QuickStartControls {
public:
    void setGetNewsOnLaunchCheckBox(bool) override {}
};

// A window that does not exist: never visible, placed nowhere.
template <class Base>
class PendingWindow : public Base {
public:
    int32_t left() const override { return 0; }
    int32_t top() const override { return 0; }
    void setLeft(int32_t) override {}
    void setTop(int32_t) override {}
    bool isVisible() const override { return false; }
    void showModal() override {}
};

class PendingImportExport : public PendingWindow<mainwindow::ImportExportWindow> {
public:
    void setExportMode(bool) override {}
    void formatMenuChange() override {}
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
std::shared_ptr<store::AutoDistributionControls> autoDistributionForStore()
{
    return std::make_shared<PendingAutoDistribution>();
}
std::shared_ptr<store::QuickStartControls> quickStartForStore()
{
    return std::make_shared<PendingQuickStartControls>();
}
std::shared_ptr<mainwindow::ImportExportWindow> importExportForMainWindow()
{
    return std::make_shared<PendingImportExport>();
}

} // namespace app
