// The switch to the floater window and the copy of the main window's lists
// into it. The floater has no list logic of its own: it shows copies of the
// main window's category pop-up, search field and service pop-up, and calls
// the main window's operations.
#include "mainwindow/frame_neighbours.h"
#include "mainwindow/guard.h"
#include "mainwindow/list_neighbours.h"
#include "mainwindow/main_window.h"
#include "store/store_state.h"
#include "store/window_controls.h"

namespace mainwindow {

void MainWindow::ExpandButton_Action(CanvasButtonClass&)
{
    doExpandButtonAction();
}

void MainWindow::doExpandButtonAction()
{
    store::FloaterControls& floater = *store::windows().floater;
    floater.setLeft(left());
    floater.setTop(top());
    hide();
    copyPopupsToFloater();
    listNeighbours().floater->show();
    store::state().MainWindowExpanded = false;
    neighbours().shell->resetAutoLockTimer();
}

void MainWindow::copyPopupsToFloater()
{
    guardedBody("8", [this] {
        store::FloaterControls& floater = *store::windows().floater;
        FloaterWindowLink& link = *listNeighbours().floater;

        store::PopupRows& category = floater.categoryPopupMenu();
        category.deleteAllRows();
        for (int row = 0; row < CategoryPopupMenu().listCount(); ++row)
            category.addRow(CategoryPopupMenu().list(row));
        category.setListIndex(CategoryPopupMenu().listIndex());

        link.setSearchText(SearchEditField().text());
        link.setSearchSelStart(SearchEditField().selStart());
        link.setSearchSelLength(SearchEditField().selLength());

        store::PopupRows& services = floater.serviceMenu();
        services.deleteAllRows();
        for (int row = 0; row < ServiceMenu().listCount(); ++row)
            services.addRow(ServiceMenu().list(row));
        services.setListIndex(ServiceMenu().listIndex());
    });
}

} // namespace mainwindow
