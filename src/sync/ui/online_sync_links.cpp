#include "sync/ui/online_sync_links.h"

#include "app/ui/utilities.h"
#include "store/links.h"
#include "sync/ui/online_sync_dialog.h"

namespace onlinesync {

namespace {

class OnlineSyncForStore : public store::OnlineSyncControls {
public:
    void setUsernameField(const QString& text) override { onlineSyncDialogInstance().UsernameField().setText(text); }
    void setPasswordField(const QString& text) override { onlineSyncDialogInstance().PasswordField().setText(text); }
    void setEncryptPasswordField(const QString& text) override
    {
        onlineSyncDialogInstance().EncryptPasswordField().setText(text);
    }
    void setSyncEveryDayCheckBox(bool on) override { onlineSyncDialogInstance().SyncEveryDayCheckBox().setValue(on); }
    void selectSyncTime(const QString& time) override
    {
        fw::PopupMenu& menu = onlineSyncDialogInstance().SyncTimePopupMenu();
        menu.setListIndex(0);
        if (!time.isEmpty())
            app::selectPopupItemByText(&menu, time);
    }
};

std::function<void()>& openerSlot()
{
    static std::function<void()> opener;
    return opener;
}

} // namespace

std::shared_ptr<store::OnlineSyncControls> windowForStore()
{
    return std::make_shared<OnlineSyncForStore>();
}

void showOnlineSyncStatus(const QString& text)
{
    onlineSyncDialogInstance().StatusText().setText(text);
}

void endOnlineSyncForJobs()
{
    onlineSyncDialogInstance().endOnlineSync();
}

bool onlineSyncStopRequested()
{
    return onlineSyncDialogInstance().StopButtonPressed;
}

void setAutoDistributionOpener(std::function<void()> opener)
{
    openerSlot() = std::move(opener);
}

const std::function<void()>& autoDistributionOpener()
{
    return openerSlot();
}

} // namespace onlinesync
