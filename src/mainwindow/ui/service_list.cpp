// The service list: rebuilding the service pop-up from the table and the
// filters, and the controls that change the filters (category pop-up, search
// field, the deferred rebuild after a sub-category or kind choice).
#include "app/ui/bundle_pictures.h"
#include "framework/platform.h"
#include "framework/time/clock.h"
#include "framework/ui/input/keyboard.h"
#include "mainwindow/service_list_state.h"
#include "mainwindow/service_rows.h"
#include "mainwindow/ui/guard.h"
#include "mainwindow/ui/links.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/timed_paste.h"
#include "store/category_helpers.h"
#include "store/data_text_writer.h"
#include "store/store_state.h"

namespace mainwindow {

namespace {

// Two presses in a search field closer than this (ticks) empty it.
constexpr int32_t kDoubleClickTicks = 20;

void resetAutoLock()
{
    links().shell->resetAutoLockTimer();
}

} // namespace

void MainWindow::rebuildServiceMenu()
{
    ServiceListState& ls = listState();
    guardedBody("MainWindow.rebuildServiceMenu", [&] {
        ls.ServiceMenuRebuilding = true;
        store::StoreState& s = store::state();
        if (s.CategoryChoiceRestored)
            s.LastSelectedCategory = CategoryPopupMenu().text();

        ServiceListFilter filter;
        filter.category = s.LastSelectedCategory;
        filter.kind = ls.ServiceKindFilter;
        filter.search = SearchEditField().text();
        filter.subcategory = BookmarkSubcategory;

        // A rebuilt list is always alphabetical; the sort pop-up reorders it
        // afterwards.
        SortByPopupCanvas().setBackdrop(app::statealphabetPicture());
        links().floater->setSortPicture(app::statealphabetPicture());

        const QStringList rows = listedServiceRows(filter);
        ServiceMenu().deleteAllRows();
        ls.ServiceMenuTextArray.clear();
        if (!rows.isEmpty()) {
            ServiceMenu().addRows(rows);
            ls.ServiceMenuTextArray = fw::Array<QString>(std::vector<QString>(rows.begin(), rows.end()));
        }
        if (ServiceMenu().listCount() == 0)
            ServiceMenu().addRow(kEmptyServiceRow);

        store::selectServiceInMenus(s.LastSelectedService);
        cancelTimedPaste();
        changeServiceLabels();
        store::saveWindowPositions();
        resetAutoLock();

        ls.ServiceMenuRebuilding = false;
        // The next change of the service pop-up, whatever its source, counts
        // as the user's choice.
        isClickOnServiceMenu = true;

        if (ls.SearchFocusOnRebuild) {
            if (isVisible())
                SearchEditField().setFocus();
            else
                links().floater->focusSearchField();
        }
    });
    // Also after a failure: a flag left set would make both service pop-ups
    // ignore the user until some later rebuild succeeded.
    ls.ServiceMenuRebuilding = false;
}

bool MainWindow::CategoryPopupMenu_MouseDown(fw::PopupMenu&, int32_t, int32_t)
{
    isClickOnCategoryPopupMenu = true;
    return false;
}

void MainWindow::CategoryPopupMenu_Change(fw::PopupMenu&)
{
    if (!isClickOnCategoryPopupMenu)
        return;
    isClickOnCategoryPopupMenu = false;

    // Control keeps the kind and sub-category filters across the change.
    const auto& keyboard = fw::platform().keyboard;
    if (!(keyboard && keyboard->control())) {
        FloaterWindowLink& floater = *links().floater;
        SubCategoryPopupCanvas().setBackdrop(app::statesubcatnonePicture());
        floater.setSubCategoryPicture(app::statesubcatnonePicture());
        ServiceTypePopupCanvas().setBackdrop(app::stateallPicture());
        floater.setServiceTypePicture(app::stateallPicture());
        BookmarkSubcategory.clear();
        listState().ServiceKindFilter.clear();
    }

    cancelTimedPaste();
    store::saveWindowPositions();
    rebuildServiceMenu();
    resetAutoLock();
}

void MainWindow::SearchEditField_TextChange(fw::TextField&)
{
    cancelTimedPaste();
    listState().SearchFocusOnRebuild = true;
    rebuildServiceMenu();
    resetAutoLock();
}

bool MainWindow::SearchEditField_MouseDown(fw::TextField&, int32_t, int32_t)
{
    ServiceListState& ls = listState();
    const int32_t now = fw::ticks();
    if (now < ls.LastSearchClickTicks + kDoubleClickTicks)
        SearchEditField().setText(QString());
    ls.LastSearchClickTicks = now;
    return false;
}

void MainWindow::SubCatSelectTimer_Action(fw::Timer&)
{
    rebuildServiceMenu();
}

} // namespace mainwindow
