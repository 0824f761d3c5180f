#include "app/ui/remove_confirm_dialog.h"

#include "editor/export_jobs.h"
#include "framework/text/numbers.h"
#include "framework/time/clock.h"
#include "mainwindow/ui/main_window.h"
#include "store/category_helpers.h"
#include "store/data_text_writer.h"
#include "store/store_state.h"
#include "transfer/transfer_state.h"

namespace app {

RemoveConfirmDialog::RemoveConfirmDialog()
    : fw::Window(fw::WindowKind::GlobalFloating, /*hasCloseBox=*/true)
{
}

void RemoveConfirmDialog::layoutControls()
{
    setTitle(QStringLiteral("Remove Service Confirmation"));
    // Only the main window shows the menu bar; the shortcuts work here too.
    setBounds(left(), top(), 394, 110);
    setFixedSize(QWidget::size());

    messageText_ = new fw::Label(this);
    messageText_->setGeometry(20, 19, 352, 31);
    messageText_->setMultiline(true);
    messageText_->setTextSize(12);
    yesButton_ = new fw::PushButton(this, QStringLiteral("Yes"));
    yesButton_->setGeometry(47, 70, 69, 25);
    yesButton_->setTextSize(12);
    noButton_ = new fw::PushButton(this, QStringLiteral("No"));
    noButton_->setGeometry(272, 70, 69, 25);
    noButton_->setTextSize(12);
    // The harmless answer is the default.
    setDefaultButton(noButton_);

    fw::connectHandler(QStringLiteral("YesButton_Action"), yesButton_->action, [this] { YesButton_Action(); });
    fw::connectHandler(QStringLiteral("NoButton_Action"), noButton_->action, [this] { NoButton_Action(); });
}

void RemoveConfirmDialog::YesButton_Action()
{
    mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
    int row = main.ServiceMenu().listIndex();
    store::StoreState& s = store::state();
    const int32_t index = store::findSelectedServiceIndex();
    if (index >= 0) {
        store::ServiceRecordClass& r = s.Services[index];
        r.ServiceUpdateTime = QStringLiteral("-") + fw::format(fw::now().totalSeconds(), u"#");
        const QString formerCategory = r.ServiceCategory;
        r.ServiceCategory = QStringLiteral("Deleted");
        r.ServiceUsername = QStringLiteral("O");
        r.ServicePassword = QStringLiteral("O");
        r.ServiceNotes = QString();
        r.ServiceWebAddress = QString();
        main.rebuildServiceMenu();
        fw::PopupMenu& menu = main.ServiceMenu();
        if (menu.listCount() > 0) {
            // The row of the removed service now holds the one after it;
            // the last row when the removed one was last.
            if (row >= menu.listCount())
                row = menu.listCount() - 1;
            menu.setListIndex(row);
        }
        // The export jobs that carry the former category pass the removal
        // on: those that run on every change now, the periodic ones at
        // their next due time.
        editor::runExportJobsForSave(formerCategory, QString());
    }
    store::saveDataFile();
    transfer::state().isModalDialogOpen = false;
    hide();
}

void RemoveConfirmDialog::NoButton_Action()
{
    transfer::state().isModalDialogOpen = false;
    hide();
}

void RemoveConfirmDialog::onClose()
{
    transfer::state().isModalDialogOpen = false;
}

RemoveConfirmDialog& removeConfirmDialogInstance()
{
    return fw::instance<RemoveConfirmDialog>();
}

} // namespace app
