// Moving services by drag and drop: the drag out of the service list, the
// highlight of the row under a drag, the drops on the three folder lists
// and the flash of the row that took a drop.
#include <QModelIndex>
#include <QPoint>

#include "framework/text/text.h"
#include "organiser/organiser_changes.h"
#include "organiser/ui/organiser_rows.h"
#include "organiser/ui/organize_services_dialog.h"

namespace organiser {

namespace t = fw::text;

namespace {

const QString kCategoryList = QStringLiteral("Category");
const QString kUpperList = QStringLiteral("MSBSubCategory");
const QString kLowerList = QStringLiteral("LSBSubCategory");

QString chosenText(const fw::ListBox& list)
{
    return list.listIndex() >= 0 ? list.list(list.listIndex()) : QString();
}

} // namespace

QString OrganizeServicesDialog::ServicesListbox_DragRow(ServicesListBox& list)
{
    QStringList names;
    for (int row = 0; row < list.listCount(); ++row)
        if (list.selected(row))
            names.append(list.list(row));
    const QString text = dragText(names);
    // Until the drop, the rows under the pointer stay where they are.
    if (!text.isEmpty())
        edits_.dragStarted();
    return text;
}

void OrganizeServicesDialog::ServicesListbox_DragEnded(ServicesListBox&)
{
    for (const std::function<void()>& refill : edits_.dragEnded())
        refill();
}

int OrganizeServicesDialog::dropRow(const fw::ListBox& list, int y) const
{
    const QModelIndex index = list.indexAt(QPoint(1, y));
    if (index.isValid())
        return index.row();
    // Above the rows, or below the last one.
    return y < 0 ? -1 : list.listCount();
}

void OrganizeServicesDialog::dragOver(fw::ListBox& list, DropList kind, int y)
{
    const int row = dropRow(list, y);
    if (isDropTarget(kind, LastCategoryDropRow, list.listCount()) && LastCategoryDropRow != row)
        setRowHighlighted(list, LastCategoryDropRow, false);
    LastCategoryDropRow = row;
    if (isDropTarget(kind, row, list.listCount()))
        setRowHighlighted(list, row, true);
}

void OrganizeServicesDialog::dragExit(fw::ListBox& list)
{
    if (LastCategoryDropRow < 0 || LastCategoryDropRow >= list.listCount())
        return;
    setRowHighlighted(list, LastCategoryDropRow, false);
    LastCategoryDropRow = -1;
}

void OrganizeServicesDialog::CategoryListbox_DragOver(fw::ListBox& list, int y)
{
    dragOver(list, DropList::Category, y);
}
void OrganizeServicesDialog::MSBSubCategoryListbox_DragOver(fw::ListBox& list, int y)
{
    dragOver(list, DropList::UpperLevel, y);
}
void OrganizeServicesDialog::LSBSubCategoryListbox_DragOver(fw::ListBox& list, int y)
{
    dragOver(list, DropList::LowerLevel, y);
}
void OrganizeServicesDialog::CategoryListbox_DragExit(fw::ListBox& list)
{
    dragExit(list);
}
void OrganizeServicesDialog::MSBSubCategoryListbox_DragExit(fw::ListBox& list)
{
    dragExit(list);
}
void OrganizeServicesDialog::LSBSubCategoryListbox_DragExit(fw::ListBox& list)
{
    dragExit(list);
}

void OrganizeServicesDialog::CategoryListbox_DropObject(fw::ListBox& list, const QString& text, int y)
{
    const int row = dropRow(list, y);
    if (!isDropTarget(DropList::Category, row, list.listCount()))
        return;
    moveToCategory(text, list.list(row));
    saveOutPreferences();
    rebuildServiceMenu(true);
    startFlash(list, row, kCategoryList);
}

void OrganizeServicesDialog::MSBSubCategoryListbox_DropObject(fw::ListBox& list, const QString& text, int y)
{
    const int row = dropRow(list, y);
    if (!isDropTarget(DropList::UpperLevel, row, list.listCount()))
        return;
    moveToSubcategory(text, row == 1 ? QString() : list.list(row));
    saveOutPreferences();
    // A drop from another program leaves an editor of the lists open: the
    // refill of the levels waits for it, the services go at once.
    refillWhenSettled(
        Refill::UpperLevelDrop, QStringLiteral("MSBSubCategoryListbox_DropObject"),
        [this] {
            rebuildMSBSubCategoryListbox(chosenText(MSBSubCategoryListbox()));
            rebuildServiceMenu(true);
        },
        [this] { rebuildServiceMenu(true); });
    startFlash(list, row, kUpperList);
}

void OrganizeServicesDialog::LSBSubCategoryListbox_DropObject(fw::ListBox& list, const QString& text, int y)
{
    const int row = dropRow(list, y);
    if (!isDropTarget(DropList::LowerLevel, row, list.listCount()))
        return;
    const fw::ListBox& upperList = MSBSubCategoryListbox();
    const QString upper = upperList.listIndex() >= 2 ? chosenText(upperList) : QString();
    moveToSubcategory(text, joinSubcategory(upper, row == 0 ? QString() : list.list(row)));
    saveOutPreferences();
    refillWhenSettled(
        Refill::LowerLevelDrop, QStringLiteral("LSBSubCategoryListbox_DropObject"),
        [this] {
            fw::ListBox& lower = LSBSubCategoryListbox();
            const QString chosenLower = chosenText(lower);
            rebuildMSBSubCategoryListbox(chosenText(MSBSubCategoryListbox()));
            int again = -1;
            for (int r = 0; r < lower.listCount() && again < 0; ++r)
                if (t::eq(lower.list(r), chosenLower))
                    again = r;
            // Choosing the row again refills the services through its change.
            if (again >= 0)
                lower.setListIndex(again);
            else
                rebuildServiceMenu(true);
        },
        [this] { rebuildServiceMenu(true); });
    startFlash(list, row, kLowerList);
}

// --- The flash of the row that took the drop ---

void OrganizeServicesDialog::startFlash(fw::ListBox& list, int row, const QString& listName)
{
    if (row >= 0 && row < list.listCount())
        setRowHighlighted(list, row, false);
    FlashDropRow = row;
    FlashDropListbox = listName;
    FolderFlashTimer().setMode(fw::Timer::Single);
}

fw::ListBox* OrganizeServicesDialog::flashedList() const
{
    if (FlashDropListbox == kCategoryList)
        return CategoryListbox_;
    if (FlashDropListbox == kUpperList)
        return MSBSubCategoryListbox_;
    if (FlashDropListbox == kLowerList)
        return LSBSubCategoryListbox_;
    return nullptr;
}

void OrganizeServicesDialog::FolderFlashTimer_Action(fw::Timer& timer)
{
    fw::ListBox* list = flashedList();
    if (!list || FlashDropRow < 0 || FlashDropRow >= list->listCount())
        return;
    if (rowHighlighted(*list, FlashDropRow)) {
        setRowHighlighted(*list, FlashDropRow, false);
        return;
    }
    setRowHighlighted(*list, FlashDropRow, true);
    timer.setMode(fw::Timer::Single);
}

} // namespace organiser
