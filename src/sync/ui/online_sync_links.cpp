#include "sync/ui/online_sync_links.h"

#include "app/ui/utilities.h"
#include "floater/ui/floater_window.h"
#include "info/ui/message_windows.h"
#include "mainwindow/ui/main_window.h"
#include "store/links.h"
#include "store/store_state.h"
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

void showSyncDecryptionError()
{
    if (onlineSyncDialogInstance().isVisible())
        return;
    info::GeneralMessageDialog& box = info::sharedMessageDialog();
    const mainwindow::MainWindow* main = fw::findWindow<mainwindow::MainWindow>();
    const floater::FloaterWindow* floater = fw::findWindow<floater::FloaterWindow>();
    if (main && main->isVisible()) {
        box.setLeft(store::state().MainWindowLeft + 40);
        box.setTop(store::state().MainWindowTop + 40);
    } else if (floater && floater->isVisible()) {
        box.setLeft(floater->left());
        box.setTop(floater->top() + floater->height() + 40);
    } else {
        box.setLeft(100);
        box.setTop(100);
    }
    box.setTitle(QStringLiteral("Sync Data Decryption Error"));
    const QString gap = QStringLiteral("\r\r");
    box.MessageText().setText(
        QStringLiteral("The downloaded sync data could not be decrypted with the default 'Encryption PIN'.") + gap
        + QStringLiteral("Please select 'Online Synchronization' from the 'Sync' menu and press the 'Sync Now' "
                         "button to check the PIN.")
        + gap
        + QStringLiteral("You may need to clear the online file (press 'Clear Online File') and then press 'Sync "
                         "Now' again to restore your online sync data."));
    box.show();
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
