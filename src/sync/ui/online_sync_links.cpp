/*
 * Passes calls from the rest of the program on to the shared online-sync window, which is fetched
 * through onlineSyncDialogInstance() on every call, so no reference to it is kept in between. The
 * store gets its access through an OnlineSyncForStore object, which has no state of its own. The
 * decryption message goes to the shared message window instead and only asks the sync window
 * whether it is visible. The auto-distribution opener is kept in a function-local slot and stays
 * empty until it is installed.
 */
#include "sync/ui/online_sync_links.h"

#include "app/ui/utilities.h"
#include "info/ui/message_windows.h"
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
        // Row 0 is selected first, so an empty time shows the first row and not the row of an
        // earlier setting.
        fw::PopupMenu& menu = onlineSyncDialogInstance().SyncTimePopupMenu();
        menu.setListIndex(0);
        if (!time.isEmpty())
            app::selectPopupItemByText(&menu, time);
    }
};

std::function<void()>& openerSlot()
{
    // Built on first use, so even a very early caller finds a valid, empty function.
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
    // The flag keeps its value until it is cleared; SyncSynchronizeNow_Action does that before it
    // adds new jobs.
    return onlineSyncDialogInstance().StopButtonPressed;
}

void showSyncDecryptionError()
{
    if (onlineSyncDialogInstance().isVisible())
        return;
    info::GeneralMessageDialog& box = info::sharedMessageDialog();
    // Over the window in front (the main window or the floater), as every
    // message; at 100, 100 when no window shows.
    if (fw::WindowRegistry::asker(&box)) {
        box.placeOverAsker();
    } else {
        box.setLeft(100);
        box.setTop(100);
    }
    // Title and text are set on each call because the box is shared and may still hold another
    // message.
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
    // This refers to the slot itself, so a later setAutoDistributionOpener changes what the holder
    // sees. Test it before calling: an empty std::function throws.
    return openerSlot();
}

} // namespace onlinesync
