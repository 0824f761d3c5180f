// The three click areas of the window's top row and their pop-up menus:
// sub-category filter, service-kind filter and sort order.
#include <QPoint>

#include "app/ui/bundle_pictures.h"
#include "framework/system/popup_chooser.h"
#include "framework/text/text.h"
#include "mainwindow/service_list_state.h"
#include "mainwindow/service_rows.h"
#include "mainwindow/ui/links.h"
#include "mainwindow/ui/main_window.h"

namespace mainwindow {

namespace t = fw::text;

namespace {

// From the canvas's left to left + width and from its top to the arrow's
// top + height, all bounds included.
bool inClickArea(const QWidget& canvas, const QWidget& arrow, int x, int y)
{
    // The bottom edge comes from the arrow and the other three from the canvas. With the canvas at
    // x 10, y 5, width 100 and the arrow at y 8, height 12, the area covers x 10 to 110 and y 5 to
    // 20.
    return x >= canvas.x() && x <= canvas.x() + canvas.width() && y >= canvas.y() && y <= arrow.y() + arrow.height();
}

std::shared_ptr<fw::Picture> kindPicture(const QString& filter)
{
    if (t::eq(filter, u"Login"))
        return app::stateloginPicture();
    if (t::eq(filter, u"Bookmark"))
        return app::statebookmarkPicture();
    if (t::eq(filter, u"Textclip"))
        return app::statetextclip2Picture();
    if (t::eq(filter, u"Other"))
        return app::stateothersPicture();
    // An empty filter, which stands for all kinds, ends here, and so does a word not listed above.
    return app::stateallPicture();
}

// These texts are both the menu items and the keys the choice is compared with, so a reworded item
// still matches its branch.
const QString kSortAlphabetically = QStringLiteral("Sort Alphabetically");
const QString kSortMostUsed = QStringLiteral("Sort by Most Used");
const QString kSortRecentlyUsed = QStringLiteral("Sort by Recently Used");

} // namespace

bool MainWindow::Event_MouseDown(int32_t x, int32_t y)
{
    // The menus open with their corner 8 pixels up and left of the pointer.
    const int32_t px = left() + x - 8;
    // The click is relative to the window and the menu position is not, so the window's own
    // position is added: top 200 and y 50 give 242.
    const int32_t py = top() + y - 8;
    bool opened = false;
    // The three tests are independent, not alternatives, so a point lying in two areas would open
    // their menus one after the other.
    if (inClickArea(SubCategoryPopupCanvas(), SubCategoryPopupArrow(), x, y)) {
        doSubCategoryPopup(true, px, py);
        opened = true;
    }
    if (inClickArea(ServiceTypePopupCanvas(), ServiceTypePopupArrow(), x, y)) {
        doServiceTypePopup(true, px, py);
        opened = true;
    }
    if (inClickArea(SortByPopupCanvas(), SortByPopupArrow(), x, y)) {
        sortServicesForPopup(px, py);
        opened = true;
    }
    return opened;
}

// Reorders the rows kept by the last rebuild instead of filtering the table again.
// ServiceMenuTextArray is not rewritten here, so each order is worked out from the same starting
// rows.
void MainWindow::sortServicesForPopup(int32_t x, int32_t y)
{
    fw::MenuSpec menu;
    menu.add(kSortAlphabetically, QStringLiteral("alphabetical"));
    menu.add(kSortMostUsed, QStringLiteral("most-used"));
    menu.add(kSortRecentlyUsed, QStringLiteral("recently-used"));
    // A dismissed menu gives no value, and the pictures, rows and selection then stay as they
    // were.
    const std::optional<fw::ChosenMenuItem> chosen = fw::choosePopup(menu, QPoint(x, y));
    if (!chosen)
        return;

    ServiceListState& ls = listState();
    FloaterWindowLink& floater = *links().floater;
    QStringList rows;
    if (t::eq(chosen->text, kSortAlphabetically)) {
        SortByPopupCanvas().setBackdrop(app::statealphabetPicture());
        floater.setSortPicture(app::statealphabetPicture());
        rows = rowsAlphabetically(ls.ServiceMenuTextArray);
    } else if (t::eq(chosen->text, kSortMostUsed)) {
        SortByPopupCanvas().setBackdrop(app::statemostusedPicture());
        floater.setSortPicture(app::statemostusedPicture());
        rows = rowsInUseOrder(ls.ServiceMenuTextArray, UseOrder::MostUsed);
    } else if (t::eq(chosen->text, kSortRecentlyUsed)) {
        SortByPopupCanvas().setBackdrop(app::staterecentlyusedPicture());
        floater.setSortPicture(app::staterecentlyusedPicture());
        rows = rowsInUseOrder(ls.ServiceMenuTextArray, UseOrder::RecentlyUsed);
    } else {
        // Leaves before the pop-up is emptied, so an unmatched text cannot cost the user the list.
        return;
    }

    // Emptying the pop-up takes its selection away; that is no choice of the
    // user's, so it neither refreshes nor uses up the click flag.
    const bool armed = isClickOnServiceMenu;
    // While this is set ServiceMenu_Change returns without refreshing, but only after it has
    // cleared the click flag, hence the copy taken above and put back below.
    ls.ServiceMenuRebuilding = true;
    ServiceMenu().deleteAllRows();
    if (!rows.isEmpty())
        ServiceMenu().addRows(rows);
    ls.ServiceMenuRebuilding = false;
    isClickOnServiceMenu = armed;

    // With no rows to show, the placeholder row goes in, so that selecting row 0 below always has
    // a row to land on.
    if (ServiceMenu().listCount() == 0)
        ServiceMenu().addRow(kEmptyServiceRow);
    ServiceMenu().setListIndex(0);
    // Called directly because ServiceMenu_Change does nothing when the click flag is not armed,
    // and the fields would keep showing the service selected before the sort.
    changeServiceLabels();
}

// The unnamed flag is ignored: unlike doServiceTypePopup, this schedules the rebuild for either
// window.
void MainWindow::doSubCategoryPopup(bool, int32_t x, int32_t y)
{
    const fw::MenuSpec menu = subCategoryMenu(CategoryPopupMenu().text(), BookmarkPopupHistoryArray);
    const std::optional<fw::ChosenMenuItem> chosen = fw::choosePopup(menu, QPoint(x, y));
    if (!chosen)
        return;
    FloaterWindowLink& floater = *links().floater;
    // The tag decides here, whereas the sort and kind menus go by the item's text.
    if (chosen->tag == kSubCategoryAllTag) {
        SubCategoryPopupCanvas().setBackdrop(app::statesubcatnonePicture());
        floater.setSubCategoryPicture(app::statesubcatnonePicture());
        BookmarkSubcategory.clear();
    } else {
        const QString value = subCategoryOfTag(chosen->tag);
        SubCategoryPopupCanvas().setBackdrop(app::statesubcatsetPicture());
        floater.setSubCategoryPicture(app::statesubcatsetPicture());
        BookmarkSubcategory = value;
        // Updates the history from which subCategoryMenu builds this menu the next time it opens.
        recordSubCategoryChoice(BookmarkPopupHistoryArray, value);
    }
    // Whichever window asked: the list follows 100 ms later.
    SubCatSelectTimer().setMode(fw::Timer::Single);
}

void MainWindow::doServiceTypePopup(bool forMainWindow, int32_t x, int32_t y)
{
    const QString category = CategoryPopupMenu().text();
    fw::MenuSpec menu;
    if (t::eq(category, u"Bookmark") || t::eq(category, u"Textclip")) {
        // These categories are one kind already: the menu offers only
        // "Show All", and choosing it changes nothing.
        menu.add(QString::fromLatin1(kServiceKindItems[0].text), QStringLiteral("kind:"));
        // The result is not looked at, so the main window's list is rebuilt even when the menu is
        // dismissed, with ServiceKindFilter as it was.
        fw::choosePopup(menu, QPoint(x, y));
        if (forMainWindow)
            SubCatSelectTimer().setMode(fw::Timer::Single);
        return;
    }
    for (const ServiceKindItem& item : kServiceKindItems)
        menu.add(QString::fromLatin1(item.text), QStringLiteral("kind:") + QString::fromLatin1(item.filter));
    const std::optional<fw::ChosenMenuItem> chosen = fw::choosePopup(menu, QPoint(x, y));
    if (!chosen)
        return;

    // Stays empty for "Show All", which is absent from the list of texts below; an empty filter
    // lets every kind through.
    QString filter;
    for (const char* text : { "Show Web Logins", "Show Textclips", "Show Bookmarks", "Show Others" }) {
        if (t::eq(chosen->text, QString::fromLatin1(text))) {
            // The filter word is taken from the table by an exact comparison, so a text spelled
            // differently there would leave the filter empty and show all kinds.
            for (const ServiceKindItem& item : kServiceKindItems)
                if (qstrcmp(item.text, text) == 0)
                    filter = QString::fromLatin1(item.filter);
            break;
        }
    }
    // The filter is stored before the timer is armed, since rebuildServiceMenu reads it from the
    // list state when the timer fires.
    listState().ServiceKindFilter = filter;
    ServiceTypePopupCanvas().setBackdrop(kindPicture(filter));
    links().floater->setServiceTypePicture(kindPicture(filter));
    // With false, the filter and both windows' pictures have changed but no rebuild is scheduled
    // from here.
    if (forMainWindow)
        SubCatSelectTimer().setMode(fw::Timer::Single);
}

} // namespace mainwindow
