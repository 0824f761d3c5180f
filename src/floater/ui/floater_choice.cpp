// The floater's service choice: its pop-ups, search field and filter areas
// write the user's choices into the main window, which filters and sorts;
// the result is copied back. Flags keep the copies from echoing.
#include "app/ui/bundle_pictures.h"
#include "floater/ui/floater_window.h"
#include "framework/platform.h"
#include "framework/time/clock.h"
#include "framework/ui/input/keyboard.h"
#include "mainwindow/maker_addresses.h"
#include "mainwindow/service_list_state.h"
#include "mainwindow/ui/links.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/timed_paste.h"
#include "store/data_text_writer.h"
#include "store/store_state.h"

namespace floater {

namespace {

// Two presses in a search field closer than this (ticks) empty it.
constexpr int32_t kDoubleClickTicks = 20;
// Menus open this far above and left of the press.
constexpr int kMenuOffset = 8;

void resetAutoLock()
{
    mainwindow::links().shell->resetAutoLockTimer();
}

bool controlHeld()
{
    const auto& k = fw::platform().keyboard;
    return k && k->control();
}

const QString kSubCategoryHelp = QStringLiteral(
    "Select a service sub-category. Sub-categories allow you to organize and locate services more effectively.");
const QString kServiceTypeHelp = QStringLiteral("Show only one service type in the selected category. For "
                                                "example, choose 'Show Textclips' when constructing a "
                                                "standardized email.");

} // namespace

bool FloaterWindow::ServiceMenu_MouseDown(fw::PopupMenu&, int32_t, int32_t)
{
    isClickOnServiceMenu = true;
    return false;
}

void FloaterWindow::ServiceMenu_Change(fw::PopupMenu&)
{
    // Only the user's choice counts; selections made by code come with the
    // flag clear.
    if (!isClickOnServiceMenu)
        return;
    isClickOnServiceMenu = false;
    if (mainwindow::listState().ServiceMenuRebuilding || isMainToFloaterCopyInProgress)
        return;
    mainwindow::cancelTimedPaste();
    if (store::state().StartupComplete) {
        mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
        if (isVisible())
            main.ServiceMenu().setListIndex(ServiceMenu().listIndex());
        main.changeServiceLabels();
        store::saveWindowPositions();
    }
    resetAutoLock();
}

bool FloaterWindow::CategoryPopupMenu_MouseDown(fw::PopupMenu&, int32_t, int32_t)
{
    isClickOnCategoryPopupMenu = true;
    return false;
}

void FloaterWindow::CategoryPopupMenu_Change(fw::PopupMenu&)
{
    if (!isClickOnCategoryPopupMenu)
        return;
    isClickOnCategoryPopupMenu = false;
    if (isVisible()) {
        mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
        // Control keeps the sub-category and kind filters across the change.
        if (!controlHeld()) {
            SubCategoryPopupCanvas().setBackdrop(app::statesubcatnonePicture());
            ServiceTypePopupCanvas().setBackdrop(app::stateallPicture());
            main.BookmarkSubcategory.clear();
            mainwindow::listState().ServiceKindFilter.clear();
        }
        // The main window's change runs as for a click of its own and
        // rebuilds the list; the result comes back here.
        main.isClickOnCategoryPopupMenu = true;
        main.CategoryPopupMenu().setListIndex(CategoryPopupMenu().listIndex());
        main.copyPopupsToFloater();
    }
    resetAutoLock();
}

void FloaterWindow::SearchEditField_TextChange(fw::TextField&)
{
    // While hidden, the floater's search text is the main window's copy
    // being written; nothing goes back.
    if (isVisible()) {
        mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
        main.SearchEditField().setText(SearchEditField().text());
        main.SearchEditField().setSelStart(SearchEditField().selStart());
        main.SearchEditField().setSelLength(SearchEditField().selLength());
        main.copyPopupsToFloater();
    }
    resetAutoLock();
}

bool FloaterWindow::SearchEditField_MouseDown(fw::TextField&, int32_t, int32_t)
{
    // One press time for both windows' search fields.
    int32_t& last = mainwindow::listState().LastSearchClickTicks;
    const int32_t now = fw::ticks();
    if (now < last + kDoubleClickTicks)
        SearchEditField().setText(QString());
    last = now;
    return false;
}

bool FloaterWindow::inFilterArea(const fw::Canvas& picture, const fw::PopupArrow& arrow, int32_t x, int32_t y) const
{
    return x >= picture.x() && x <= picture.x() + picture.width() && y >= picture.y()
           && y <= arrow.y() + arrow.height();
}

bool FloaterWindow::Event_MouseDown(int32_t x, int32_t y)
{
    mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
    const int32_t sx = left() + x - kMenuOffset;
    const int32_t sy = top() + y - kMenuOffset;
    if (inFilterArea(SubCategoryPopupCanvas(), SubCategoryPopupArrow(), x, y)) {
        main.doSubCategoryPopup(false, sx, sy);
        // Also after a dismissed menu: the list is rebuilt and copied.
        SubCatSelectTimer().setMode(fw::Timer::Single);
    } else if (inFilterArea(ServiceTypePopupCanvas(), ServiceTypePopupArrow(), x, y)) {
        main.doServiceTypePopup(false, sx, sy);
        SubCatSelectTimer().setMode(fw::Timer::Single);
    } else if (inFilterArea(SortByPopupCanvas(), SortByPopupArrow(), x, y)) {
        main.sortServicesForPopup(sx, sy);
        copyServiceRowsFromMainWindow();
    }
    return true;
}

void FloaterWindow::SubCatSelectTimer_Action(fw::Timer&)
{
    mainwindow::mainWindowInstance().rebuildServiceMenu();
    copyServiceRowsFromMainWindow();
    resetAutoLock();
}

void FloaterWindow::copyServiceRowsFromMainWindow()
{
    const fw::PopupMenu& source = mainwindow::mainWindowInstance().ServiceMenu();
    isMainToFloaterCopyInProgress = true;
    ServiceMenu().deleteAllRows();
    for (int row = 0; row < source.listCount(); ++row)
        ServiceMenu().addRow(source.list(row));
    isMainToFloaterCopyInProgress = false;
    ServiceMenu().setListIndex(source.listIndex());
}

void FloaterWindow::Canvas1_MouseEnter(fw::Canvas&)
{
    setCursor(mainwindow::links().shell->linkCursor());
}

void FloaterWindow::Canvas1_MouseExit(fw::Canvas&)
{
    setCursor(Qt::ArrowCursor);
}

bool FloaterWindow::Canvas1_MouseDown(fw::Canvas&, int32_t, int32_t)
{
    mainwindow::openAddress(mainwindow::maker::homePage(mainwindow::userManualFolder()));
    return false;
}

void FloaterWindow::SubCategoryPopupArrow_MouseEnter(fw::PopupArrow& a)
{
    a.setHelpTag(kSubCategoryHelp);
}

void FloaterWindow::SubCategoryPopupCanvas_MouseEnter(fw::Canvas& c)
{
    c.setHelpTag(kSubCategoryHelp);
}

void FloaterWindow::ServiceTypePopupArrow_MouseEnter(fw::PopupArrow& a)
{
    a.setHelpTag(kServiceTypeHelp);
}

void FloaterWindow::ServiceTypePopupCanvas_MouseEnter(fw::Canvas& c)
{
    c.setHelpTag(kServiceTypeHelp);
}

} // namespace floater
