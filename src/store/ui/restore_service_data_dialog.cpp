#include "store/ui/restore_service_data_dialog.h"

#include "app/ui/app_state.h"
#include "framework/loop/dispatch.h"
#include "store/error_reporter.h"
#include "store/store_state.h"
#include "store/ui/window_layout.h"

namespace store {

using detail::placed;

RestoreServiceDataDialog::RestoreServiceDataDialog()
    : fw::Window(fw::WindowKind::Document, true)
{
}

void RestoreServiceDataDialog::layoutControls()
{
    setTitle(QStringLiteral("Restore Service Data"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setBounds(left(), top(), 521, 254);
    setMinimumSize(64, 64);

    staticText1_ = placed(new fw::Label(this), "StaticText1", 20, 14, 481, 186);
    staticText1_->setMultiline(true);
    staticText1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    staticText1_->setTextColor(Qt::black);
    staticText1_->setText(
        QStringLiteral("Your service data is automatically backed up every two hours as you use Quendrel. Older "
                       "backup files are automatically cleared to minimize storage space used.\r\r"
                       "Please select the date you wish to restore from.\r\r"
                       "Note that any changes made to your data from that backup date to the present time will be "
                       "lost, if you restore.\r\r"
                       "If you restore, Quendrel will restore your data and then quit. Simply relaunch Quendrel to "
                       "continue."));

    restoreDayPopupMenu_ = placed(new fw::PopupMenu(this), "RestoreDayPopupMenu", 120, 211, 190, 20);

    staticText2_ = placed(new fw::Label(this), "StaticText2", 20, 212, 100, 20);
    staticText2_->setTextColor(Qt::black);
    staticText2_->setText(QStringLiteral("Restore Date:"));

    myCancelButton_ = placed(new fw::PushButton(this, QStringLiteral("Cancel")), "MyCancelButton", 421, 209, 80, 25);
    setDefaultButton(myCancelButton_);
    fw::connectHandler(QStringLiteral("RestoreServiceDataDialog.MyCancelButton_Action"), myCancelButton_->action,
                       [this] { MyCancelButton_Action(); });

    restoreButton_ = placed(new fw::PushButton(this, QStringLiteral("Restore")), "RestoreButton", 322, 209, 80, 25);
    fw::connectHandler(QStringLiteral("RestoreServiceDataDialog.RestoreButton_Action"), restoreButton_->action,
                       [this] { RestoreButton_Action(); });
}

void RestoreServiceDataDialog::MyCancelButton_Action()
{
    hide();
}

void RestoreServiceDataDialog::RestoreButton_Action()
{
    StoreState& s = state();
    const long n = RestoreDayPopupMenu().listCount();
    const long k = RestoreDayPopupMenu().listIndex();
    const fw::FolderItem& backup = FileRefArray.at(n - 1 - k);
    // The copy goes through a temporary file renamed over the data file, so
    // the data file is replaced whole or stays as it was.
    bool replaced = false;
    if (s.PrefsFile.isNil() || !backup.copyFileTo(s.PrefsFile, &replaced)) {
        if (!replaced) {
            reportError(QStringLiteral("The backup could not be restored.") + s.MessageLineEnd + s.MessageLineEnd
                        + QStringLiteral("Your data file has been left as it was."));
            return;
        }
        // The backup is the data file now, only the disk did not confirm
        // its folder's flush: the restore goes on, so that nothing in
        // memory is saved over it, and the user is told.
        reportError(QStringLiteral("The backup has been written over your data file, but the disk did not confirm "
                                   "that it is stored."));
    }
    hide();
    s.ServiceDataChanged = false;
    s.DataFileRestored = true;
    app::armQuitTimer();
}

RestoreServiceDataDialog& restoreServiceDataDialogInstance()
{
    return fw::instance<RestoreServiceDataDialog>();
}

} // namespace store
