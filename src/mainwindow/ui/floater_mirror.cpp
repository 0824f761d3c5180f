// The switch to the floater window and the copy of the main window's lists
// into it. The floater has no list logic of its own: it shows copies of the
// main window's category pop-up, search field and service pop-up, and calls
// the main window's operations.
#include "mainwindow/ui/guard.h"
#include "mainwindow/ui/links.h"
#include "mainwindow/ui/main_window.h"
#include "store/links.h"
#include "store/store_state.h"

namespace mainwindow {

void MainWindow::ExpandButton_Action(CanvasButtonClass&)
{
    doExpandButtonAction();
}

void MainWindow::doExpandButtonAction()
{
    store::FloaterControls& floater = *store::links().floater;
    floater.setLeft(left());
    floater.setTop(top());
    hide();
    copyPopupsToFloater();
    links().floater->show();
    store::state().MainWindowExpanded = false;
    links().shell->resetAutoLockTimer();
}

void MainWindow::copyPopupsToFloater()
{
    guardedBody("8", [this] {
        store::FloaterControls& floater = *store::links().floater;
        FloaterWindowLink& link = *links().floater;

        // Each list is copied in one insertion: the service list can hold
        // every service.
        const auto rowsOf = [](const fw::RowControl& control) {
            QStringList rows;
            rows.reserve(control.listCount());
            for (int row = 0; row < control.listCount(); ++row)
                rows.append(control.list(row));
            return rows;
        };
        store::PopupRows& category = floater.categoryPopupMenu();
        category.deleteAllRows();
        category.addRows(rowsOf(CategoryPopupMenu()));
        category.setListIndex(CategoryPopupMenu().listIndex());

        link.setSearchText(SearchEditField().text());
        link.setSearchSelStart(SearchEditField().selStart());
        link.setSearchSelLength(SearchEditField().selLength());

        store::PopupRows& services = floater.serviceMenu();
        services.deleteAllRows();
        services.addRows(rowsOf(ServiceMenu()));
        services.setListIndex(ServiceMenu().listIndex());
    });
}

} // namespace mainwindow
