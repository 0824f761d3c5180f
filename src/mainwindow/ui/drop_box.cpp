// Adding, editing and removing services from the main window: the Add
// button, the drop box and its paste item, the Edit and Remove buttons, and
// the organiser's button and menu item.
#include "mainwindow/ui/drop_box.h"

#include <QPoint>

#include "app/ui/remove_confirm_dialog.h"
#include "app/ui/utilities.h"
#include "editor/ui/add_service_dialog.h"
#include "framework/platform.h"
#include "framework/system/message_box.h"
#include "framework/system/popup_chooser.h"
#include "framework/text/text.h"
#include "framework/ui/input/clipboard.h"
#include "framework/ui/input/keyboard.h"
#include "framework/ui/modal.h"
#include "mainwindow/service_list_state.h"
#include "mainwindow/ui/links.h"
#include "mainwindow/ui/main_window.h"
#include "store/category_helpers.h"
#include "store/data_text_writer.h"
#include "store/error_reporter.h"
#include "store/links.h"
#include "store/service_table.h"
#include "store/store_state.h"

namespace mainwindow {

namespace t = fw::text;

namespace {

const QString kPasteItem = QStringLiteral("Paste URL or Textclip");

// What every modal window opened from here holds off: the idle lock and the
// job scheduler.
void holdIdleLockAndJobs()
{
    ShellServices& shell = *links().shell;
    shell.setAutoLockSuspended(true);
    shell.setModalDialogOpen(true);
}

QString nothingChosenMessage(const QString& headline)
{
    const QString& br = store::state().MessageLineEnd;
    return headline + br + br + QStringLiteral("A valid service name has not been selected.");
}

// A drop or a paste on the main window's drop box.
void addFromDropBox(const QString& text)
{
    links().shell->resetAutoLockTimer();
    app::bringQNProcessToFront();
    ServiceListState& ls = listState();
    ls.EditorFromDropBox = true;
    ls.DropBoxOnFloater = false;
    mainWindowInstance().doAddButtonAction(text, false);
}

// Removes every service in the "Deleted" category from the table.
void purgeDeletedServices()
{
    store::ServiceTable& services = store::state().Services;
    for (long i = services.count() - 1; i >= 0; --i)
        if (t::eq(services.at(i).ServiceCategory, QStringView(store::kCategoryDeleted)))
            services.remove(i);
}

void openOrganiser()
{
    holdIdleLockAndJobs();
    OrganiserWindow& organiser = *links().organiser;
    organiser.rebuildCategoryListbox(QString::fromUtf16(store::kCategoryBookmark));
    organiser.focusCategoryListbox();
    organiser.showModal();
}

} // namespace

void MainWindow::doAddButtonAction(const QString& text, bool fromFloater)
{
    QString pageTitle;
    if (t::startsWith(text, u"http")) {
        FloaterWindowLink& floater = *links().floater;
        const bool onFloater = store::links().floater->isVisible();
        if (onFloater)
            floater.setDropProgressVisible(true);
        else
            DropURLProgressWheel().setVisible(true);
        pageTitle = fetchDroppedPageTitle(text);
        floater.setDropProgressVisible(false);
        DropURLProgressWheel().setVisible(false);
    }
    if (fromFloater) {
        show();
        store::state().MainWindowExpanded = true;
        links().floater->hide();
    }
    AddButton().setButtonUpPict(-1, -1);
    // The editor empties and fills itself, unless it is showing already.
    editor::addServiceDialogInstance().performAddOpening(text, pageTitle);
}

void MainWindow::AddButton_Action(CanvasButtonClass&)
{
    doAddButtonAction(QString(), false);
}

void MainWindow::DropCanvas_DropObject(fw::Canvas&, const QString& text, int32_t)
{
    addFromDropBox(text);
}

void runDropBoxPasteMenu(const fw::Window& window, const QWidget& box, int x, int y,
                         const std::function<void(const QString&)>& add)
{
    fw::MenuSpec menu;
    menu.add(kPasteItem);
    const QPoint at(window.left() + box.x() + x - 8, window.top() + box.y() + y - 8);
    const std::optional<fw::ChosenMenuItem> chosen = fw::choosePopup(menu, at);
    if (!chosen || !t::eq(chosen->text, kPasteItem))
        return;
    const fw::Clipboard& clipboard = *fw::platform().clipboard;
    if (!clipboard.hasText())
        return;
    const QString pasted = clipboard.text();
    if (!pasted.isEmpty())
        add(pasted);
}

bool MainWindow::DropCanvas_MouseDown(fw::Canvas& box, int32_t x, int32_t y)
{
    runDropBoxPasteMenu(*this, box, x, y, addFromDropBox);
    return true;
}

void MainWindow::EditButton_Action(CanvasButtonClass&)
{
    EditButton().setButtonUpPict(-1, -1);
    editor::addServiceDialogInstance().performEditOpening();
}

void MainWindow::RemoveButton_Action(CanvasButtonClass&)
{
    if (editor::addServiceDialogInstance().isVisible())
        return;

    const auto& keyboard = fw::platform().keyboard;
    if (keyboard && keyboard->control() && keyboard->shift()) {
        // Deletion marks go for good; nothing is listed differently, since
        // they never were.
        purgeDeletedServices();
        store::saveDataFile();
        fw::beep();
        return;
    }

    if (store::findSelectedServiceIndex() < 0) {
        store::reportError(nothingChosenMessage(QStringLiteral("Nothing to remove.")));
        return;
    }
    app::RemoveConfirmDialog& confirm = app::removeConfirmDialogInstance();
    confirm.MessageText().setText(QStringLiteral("Permanently remove the service named: ") + ServiceMenu().text()
                                  + QStringLiteral("?"));
    // The question opens centred over this window, shown once, modally: a
    // plain showing first would be undone and redone for the modality.
    holdIdleLockAndJobs();
    fw::showModal(confirm);
}

void MainWindow::OrganizeServiceButton_Action(CanvasButtonClass&)
{
    openOrganiser();
}

bool MainWindow::FileOrganizeServices_Action()
{
    openOrganiser();
    return true;
}

} // namespace mainwindow
