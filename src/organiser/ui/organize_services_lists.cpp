// The organiser's lists: their refills, the reactions to a change of
// choice and of the search text, the chosen service's details with its
// link, and the deletion of a bookmark.
#include <QUrl>

#include <algorithm>
#include <exception>

#include "app/ui/bundle_pictures.h"
#include "framework/platform.h"
#include "framework/system/message_box.h"
#include "framework/system/popup_chooser.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "framework/time/date.h"
#include "framework/ui/input/clipboard.h"
#include "framework/ui/url_opener.h"
#include "mainwindow/ui/links.h"
#include "organiser/organiser_changes.h"
#include "organiser/ui/organiser_rows.h"
#include "organiser/ui/organize_services_dialog.h"
#include "store/category_helpers.h"
#include "store/error_reporter.h"
#include "store/service_table.h"
#include "store/store_state.h"

namespace organiser {

namespace t = fw::text;

namespace {

const QString kOneLinkHelp =
    QStringLiteral("Click on the link to go to the Web address. Right-Click the link to copy it to the clipboard.");
const QString kNoLinkHelp =
    QStringLiteral("Select a single service, and then click on the link to go to the Web address.");
const QString kCopyItem = QStringLiteral("Copy To Clipboard");

std::shared_ptr<fw::Picture> kindPicture(ServiceKind kind)
{
    try {
        switch (kind) {
        case ServiceKind::Bookmark: return app::iconbookmarkPicture();
        case ServiceKind::Textclip: return app::icontextclipPicture();
        case ServiceKind::Other: break;
        }
        return app::iconotherPicture();
    } catch (const std::exception&) {
        return nullptr;
    }
}

QString chosenText(const fw::ListBox& list)
{
    return list.listIndex() >= 0 ? list.list(list.listIndex()) : QString();
}

} // namespace

// --- Refills ---

void OrganizeServicesDialog::rebuildCategoryListbox(const QString& selectName)
{
    fw::ListBox& list = CategoryListbox();
    isCategoryListboxChangeInProgress = true;
    list.deleteAllRows();
    addFolderRow(list, QString::fromUtf16(store::kCategoryAll), false, false);
    int remembered = -1;
    for (const QString& name : categoryRows()) {
        const int row = addFolderRow(list, name, !store::isReservedCategoryName(name), false);
        if (remembered < 0 && t::eq(name, selectName))
            remembered = row;
    }
    for (const QString& name : NewCategoryArray)
        if (!listShows(list, name))
            addFolderRow(list, name, !store::isReservedCategoryName(name), true);
    if (remembered >= 0)
        list.setListIndex(remembered);
    rebuildMSBSubCategoryListbox(QString());
    rebuildLSBSubCategoryListbox();
    isCategoryListboxChangeInProgress = false;
    // Choosing the same row again raises no change: run its handling here.
    if (remembered >= 0)
        CategoryListbox_Change(list);
}

void OrganizeServicesDialog::rebuildMSBSubCategoryListbox(const QString& selectName)
{
    fw::ListBox& upper = MSBSubCategoryListbox();
    isSubCategoryListboxChangeInProgress = true;
    SearchEditField().setText(QString());
    upper.deleteAllRows();
    LSBSubCategoryListbox().deleteAllRows();
    SubcategoryIndex = SubcategoryTree::of(chosenText(CategoryListbox()));
    int remembered = selectName.isEmpty() ? 0 : -1;
    const QStringList rows = SubcategoryIndex->upperRows();
    for (int i = 0; i < rows.size(); ++i) {
        addFolderRow(upper, rows[i], i > 0, false);
        if (remembered < 0 && t::eq(rows[i], selectName))
            remembered = i;
    }
    for (const QString& name : NewMSBSubCategoryArray)
        if (!listShows(upper, name))
            addFolderRow(upper, name, true, true);
    if (remembered >= 0 && remembered < upper.listCount()) {
        upper.setListIndex(remembered);
        rebuildLSBSubCategoryListbox();
    }
    isSubCategoryListboxChangeInProgress = false;
}

void OrganizeServicesDialog::rebuildLSBSubCategoryListbox()
{
    fw::ListBox& lower = LSBSubCategoryListbox();
    lower.deleteAllRows();
    const fw::ListBox& upper = MSBSubCategoryListbox();
    if (upper.listIndex() < 0 || !SubcategoryIndex)
        return;
    const QStringList rows = SubcategoryIndex->lowerRows(chosenText(upper));
    for (int i = 0; i < rows.size(); ++i)
        addFolderRow(lower, rows[i], i > 0, false);
    if (upper.listIndex() != 0)
        for (const QString& name : NewLSBSubCategoryArray)
            if (!listShows(lower, name))
                addFolderRow(lower, name, true, true);
}

void OrganizeServicesDialog::chooseAgain(fw::ListBox& list, const QString& name)
{
    if (name.isEmpty())
        return;
    for (int row = 0; row < list.listCount(); ++row)
        if (t::eq(list.list(row), name)) {
            list.setListIndex(row);
            return;
        }
}

void OrganizeServicesDialog::refillCategoryLists()
{
    fw::ListBox& categories = CategoryListbox();
    const QString category = chosenText(categories);
    const QString upper = chosenText(MSBSubCategoryListbox());
    const QString lower = chosenText(LSBSubCategoryListbox());
    rebuildCategoryListbox(category);
    // The category chosen again, its levels are too.
    if (category.isEmpty() || !t::eq(chosenText(categories), category))
        return;
    chooseAgain(MSBSubCategoryListbox(), upper);
    chooseAgain(LSBSubCategoryListbox(), lower);
}

void OrganizeServicesDialog::refillUpperLevels()
{
    fw::ListBox& upperList = MSBSubCategoryListbox();
    const QString lower = chosenText(LSBSubCategoryListbox());
    rebuildMSBSubCategoryListbox(chosenText(upperList));
    // An upper level that is gone (merged into another) gives way to "All
    // Subcategories".
    if (upperList.listIndex() < 0 && upperList.listCount() > 0)
        upperList.setListIndex(0);
    chooseAgain(LSBSubCategoryListbox(), lower);
}

void OrganizeServicesDialog::refillLowerLevels()
{
    const QString lower = chosenText(LSBSubCategoryListbox());
    rebuildLSBSubCategoryListbox();
    chooseAgain(LSBSubCategoryListbox(), lower);
}

ServiceFilter OrganizeServicesDialog::chosenBranch() const
{
    ServiceFilter f;
    const fw::ListBox& categories = *CategoryListbox_;
    if (categories.listIndex() != 0)
        f.category = chosenText(categories);
    f.upperRow = MSBSubCategoryListbox_->listIndex();
    f.upperText = chosenText(*MSBSubCategoryListbox_);
    f.lowerRow = LSBSubCategoryListbox_->listIndex();
    f.lowerText = chosenText(*LSBSubCategoryListbox_);
    f.search = SearchEditField_->text();
    return f;
}

void OrganizeServicesDialog::rebuildServiceMenu(bool keepPosition)
{
    try {
        ServicesListBox& list = ServicesListbox();
        const int scroll = list.scrollPosition();
        const std::vector<ListedService> listed = listedServices(chosenBranch());
        list.deleteAllRows();
        for (const ListedService& service : listed)
            list.setRowPicture(list.addRow(service.name), kindPicture(service.kind));
        ServiceCountText().setText(serviceCountText(list.listCount()));
        if (keepPosition)
            list.setScrollPosition(std::min(scroll, std::max(0, list.lastIndex())));
        else if (list.listCount() > 0)
            list.setListIndex(0);
    } catch (const std::exception&) {
        store::reportError(QStringLiteral("OrganizeServices.rebuildServiceMenu"));
    }
}

// --- Choosing ---

void OrganizeServicesDialog::CategoryListbox_Change(fw::ListBox&)
{
    if (isCategoryListboxChangeInProgress)
        return;
    isCategoryListboxChange = true;
    SearchEditField().setText(QString());
    MSBSubCategoryListbox().deleteAllRows();
    LSBSubCategoryListbox().deleteAllRows();
    rebuildMSBSubCategoryListbox(QString());
    rebuildLSBSubCategoryListbox();
    rebuildServiceMenu(false);
    isCategoryListboxChange = false;
}

void OrganizeServicesDialog::MSBSubCategoryListbox_Change(fw::ListBox& list)
{
    if (isSubCategoryListboxChangeInProgress || list.listIndex() < 0 || list.listIndex() > list.lastIndex())
        return;
    rebuildLSBSubCategoryListbox();
    rebuildServiceMenu(false);
}

void OrganizeServicesDialog::LSBSubCategoryListbox_Change(fw::ListBox&)
{
    if (!isSubCategoryListboxChangeInProgress)
        rebuildServiceMenu(false);
}

void OrganizeServicesDialog::SearchEditField_TextChange(fw::TextField&)
{
    if (!isCategoryListboxChange)
        rebuildServiceMenu(false);
}

// --- The chosen service ---

long OrganizeServicesDialog::chosenServiceIndex() const
{
    const ServicesListBox& list = *ServicesListbox_;
    if (list.selCount() != 1)
        return -1;
    return findLiveService(list.list(list.listIndex()));
}

void OrganizeServicesDialog::ServicesListbox_Change(ServicesListBox&)
{
    const long i = chosenServiceIndex();
    if (i < 0) {
        CategoryText().setText(QString());
        LinkText().setText(QString());
        LastUseText().setText(QString());
        DeleteBookmarkButton().setEnabled(false);
        return;
    }
    const store::ServiceRecordClass& r = store::state().Services.at(i);
    CategoryText().setText(r.ServiceCategory + QLatin1Char('/') + r.ServiceSubCategory);
    LinkText().setText(shownWebAddress(r.ServiceWebAddress));
    const double lastUse = fw::val(r.ServiceLastUseTime);
    LastUseText().setText(lastUse == 0
                              ? QStringLiteral("-")
                              : mainwindow::links().shell->formatLongDate(fw::Date::fromTotalSeconds(lastUse)));
    DeleteBookmarkButton().setEnabled(store::isBookmarkService(int32_t(i)));
}

void OrganizeServicesDialog::linkEnter()
{
    if (ServicesListbox().selCount() == 1) {
        setCursor(mainwindow::links().shell->linkCursor());
        helpEnterText(kOneLinkHelp, true);
    } else {
        helpEnterText(kNoLinkHelp, true);
    }
}

void OrganizeServicesDialog::linkExit()
{
    setCursor(Qt::ArrowCursor);
    helpExitText();
}

bool OrganizeServicesDialog::linkDown(fw::Label& label, int x, int y)
{
    const long i = chosenServiceIndex();
    if (i < 0)
        return false;
    const QString address = store::state().Services.at(i).ServiceWebAddress;
    if (address.isEmpty())
        return false;
    if (contextualClick_) {
        fw::MenuSpec menu;
        menu.add(kCopyItem);
        const QPoint at(left() + label.x() + x, top() + label.y() + y);
        const std::optional<fw::ChosenMenuItem> chosen = fw::choosePopup(menu, at);
        if (chosen && t::eq(chosen->text, kCopyItem) && fw::platform().clipboard)
            fw::platform().clipboard->setText(address);
        return false;
    }
    const QString opened = openedWebAddress(address);
    const QUrl url(opened, QUrl::TolerantMode);
    if (!fw::opensWithoutAsking(url) && !fw::userConfirmsAddress(opened, store::state().MessageLineEnd))
        return false;
    if (const auto& opener = fw::platform().urlOpener)
        opener->openUrl(url);
    return false;
}

void OrganizeServicesDialog::LinkText_MouseEnter(fw::Label&)
{
    linkEnter();
}
void OrganizeServicesDialog::LinkText_MouseExit(fw::Label&)
{
    linkExit();
}
bool OrganizeServicesDialog::LinkText_MouseDown(fw::Label& label, int x, int y)
{
    return linkDown(label, x, y);
}
void OrganizeServicesDialog::LastUseText_MouseEnter(fw::Label&)
{
    linkEnter();
}
void OrganizeServicesDialog::LastUseText_MouseExit(fw::Label&)
{
    linkExit();
}
bool OrganizeServicesDialog::LastUseText_MouseDown(fw::Label& label, int x, int y)
{
    return linkDown(label, x, y);
}

// --- Deleting a bookmark ---

bool OrganizeServicesDialog::ServicesListbox_KeyDown(ServicesListBox& list, const QString& key)
{
    if (CategoryListbox().listIndex() == 1 && list.selCount() == 1 && DeleteBookmarkButton().isEnabled()
        && (key == QChar(8) || key == QChar(127)))
        doServiceDelete();
    return false;
}

void OrganizeServicesDialog::DeleteBookmarkButton_Action(fw::BevelButton&)
{
    // A press on a button ends the edit under way, as a click elsewhere does.
    endOpenEdits();
    doServiceDelete();
}

void OrganizeServicesDialog::doServiceDelete()
{
    ServicesListBox& list = ServicesListbox();
    if (list.selCount() != 1)
        return;
    const int row = list.listIndex();
    if (!deleteService(list.list(row)))
        return;
    rebuildServiceMenu(true);
    if (list.listCount() > 0)
        list.setListIndex(std::min(row, list.lastIndex()));
    saveOutPreferences();
}

} // namespace organiser
