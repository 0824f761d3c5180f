// Adding rows with the "+" buttons and committing the edit of a cell: a
// name for an added row, or the rename (and merge) of a category or of a
// subcategory level, refilled by the list's deferred rebuild.
#include "framework/text/text.h"
#include "organiser/organiser_changes.h"
#include "organiser/ui/merge_category_dialog.h"
#include "organiser/ui/organiser_rows.h"
#include "organiser/ui/organize_services_dialog.h"
#include "store/error_reporter.h"

namespace organiser {

namespace t = fw::text;

namespace {

const QString kCategoryQuestion = QStringLiteral(
    "The category name you have entered already exists. Do you wish to merge the services with those in the "
    "existing category?");
const QString kSubcategoryQuestion = QStringLiteral(
    "The subcategory name you have entered already exists. Do you wish to merge the services with those in the "
    "existing subcategory?");

MergeQuestion question(const QString& text)
{
    return [text] { return askMergeQuestion(text); };
}

QString chosenText(const fw::ListBox& list)
{
    return list.listIndex() >= 0 ? list.list(list.listIndex()) : QString();
}

// What the commits of the three lists share. Returns the name to rename
// to, or none when the commit ends here: an unchanged text (which also
// ends an added row's pending state), or an added row's name, recorded in
// `added` unless it is refused.
std::optional<QString> committedRename(fw::ListBox& list, int row, int column, const QString& oldValue,
                                       QString& newName, bool& isNew, QStringList& added,
                                       QString (*refusal)(const QString&))
{
    if (row < 0 || row >= list.listCount())
        return std::nullopt;
    newName = list.cell(row, column);
    if (t::eq(newName, oldValue)) {
        isNew = false;
        return std::nullopt;
    }
    if (!isNew)
        return newName;
    isNew = false;
    const QString refused = refusal(newName);
    if (!refused.isEmpty()) {
        list.setCell(row, column, oldValue);
        store::reportError(refused);
        return std::nullopt;
    }
    added.append(newName);
    return std::nullopt;
}

// A refused name goes back to the old one in its cell; a declined merge
// leaves the typed text until the list is next refilled.
void restoreRefused(fw::ListBox& list, int row, int column, const QString& name, const QString& oldValue,
                    QString (*refusal)(const QString&))
{
    if (!refusal(name).isEmpty())
        list.setCell(row, column, oldValue);
}

} // namespace

void OrganizeServicesDialog::addRow(fw::ListBox& list, bool& isNew)
{
    isNew = true;
    const int row = addFolderRow(list, QString::fromUtf16(kUntitled), true, true);
    // Its CellGotFocus takes "Untitled" as the old value; the editor starts
    // with the whole text selected.
    list.editCell(row, 0);
}

void OrganizeServicesDialog::AddCategoryButton_Action(fw::BevelButton&)
{
    addRow(CategoryListbox(), isNewCategory);
}

void OrganizeServicesDialog::AddMSBSubcategoryButton_Action(fw::BevelButton&)
{
    addRow(MSBSubCategoryListbox(), isNewMSBSubCategory);
}

void OrganizeServicesDialog::AddLSBSubcategoryButton_Action(fw::BevelButton&)
{
    addRow(LSBSubCategoryListbox(), isNewLSBSubCategory);
}

void OrganizeServicesDialog::CategoryListbox_CellGotFocus(fw::ListBox& list, int row, int column)
{
    CategoryLBOldValStr = list.cell(row, column);
}

void OrganizeServicesDialog::MSBSubCategoryListbox_CellGotFocus(fw::ListBox& list, int row, int column)
{
    MSBSubCategoryLBOldValStr = list.cell(row, column);
}

void OrganizeServicesDialog::LSBSubCategoryListbox_CellGotFocus(fw::ListBox& list, int row, int column)
{
    LSBSubCategoryLBOldValStr = list.cell(row, column);
}

void OrganizeServicesDialog::CategoryListbox_CellLostFocus(fw::ListBox& list, int row, int column)
{
    const std::optional<QString> name = committedRename(list, row, column, CategoryLBOldValStr, NewCategoryName,
                                                        isNewCategory, NewCategoryArray, refusedCategoryName);
    if (!name)
        return;
    if (!renameCategory(CategoryLBOldValStr, *name, question(kCategoryQuestion))) {
        restoreRefused(list, row, column, *name, CategoryLBOldValStr, refusedCategoryName);
        return;
    }
    RebuildTimer().setMode(fw::Timer::Single);
}

void OrganizeServicesDialog::MSBSubCategoryListbox_CellLostFocus(fw::ListBox& list, int row, int column)
{
    const std::optional<QString> name =
        committedRename(list, row, column, MSBSubCategoryLBOldValStr, NewMSBSubCategoryName, isNewMSBSubCategory,
                        NewMSBSubCategoryArray, refusedSubcategoryName);
    if (!name)
        return;
    if (!renameUpperLevel(chosenText(CategoryListbox()), MSBSubCategoryLBOldValStr, *name,
                          question(kSubcategoryQuestion))) {
        restoreRefused(list, row, column, *name, MSBSubCategoryLBOldValStr, refusedSubcategoryName);
        return;
    }
    RebuildMSBSubcategoryTimer().setMode(fw::Timer::Single);
}

void OrganizeServicesDialog::LSBSubCategoryListbox_CellLostFocus(fw::ListBox& list, int row, int column)
{
    const std::optional<QString> name =
        committedRename(list, row, column, LSBSubCategoryLBOldValStr, NewLSBSubCategoryName, isNewLSBSubCategory,
                        NewLSBSubCategoryArray, refusedSubcategoryName);
    if (!name)
        return;
    const QString upper = chosenText(MSBSubCategoryListbox());
    if (!renameLowerLevel(chosenText(CategoryListbox()), upper, LSBSubCategoryLBOldValStr, *name,
                          question(kSubcategoryQuestion))) {
        restoreRefused(list, row, column, *name, LSBSubCategoryLBOldValStr, refusedSubcategoryName);
        return;
    }
    if (SubcategoryIndex)
        SubcategoryIndex->renameLower(upper, LSBSubCategoryLBOldValStr, *name);
    RebuildLSBSubcategoryTimer().setMode(fw::Timer::Single);
}

} // namespace organiser
