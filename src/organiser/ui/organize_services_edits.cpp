// Adding rows with the "+" buttons and committing the edit of a cell: a
// name for an added row, or the rename (and merge) of a category or of a
// subcategory level, refilled by the list's deferred rebuild. What an edit
// commits is taken as it ends, and acted on once the event that ended it
// is over, whatever the lists show by then.
#include <QMetaObject>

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

// The cell goes back to the old name only while it still shows the
// refused text: a list refilled since shows the stored names.
void putBack(fw::ListBox& list, const CellEdit& edit)
{
    if (edit.row >= 0 && edit.row < list.listCount() && list.cell(edit.row, edit.column) == edit.newValue)
        list.setCell(edit.row, edit.column, edit.oldValue);
}

// What the commits of the three lists share. Returns the name to rename
// to, or none when the commit ends here: an unchanged text, or an added
// row's name, recorded in `added` unless it is refused.
std::optional<QString> committedRename(fw::ListBox& list, const CellEdit& edit, QStringList& added,
                                       QString (*refusal)(const QString&))
{
    if (t::eq(edit.newValue, edit.oldValue))
        return std::nullopt;
    if (!edit.isNew)
        return edit.newValue;
    const QString refused = refusal(edit.newValue);
    if (!refused.isEmpty()) {
        putBack(list, edit);
        store::reportError(refused);
        return std::nullopt;
    }
    added.append(edit.newValue);
    return std::nullopt;
}

// A refused name goes back to the old one in its cell; a declined merge
// leaves the typed text until the list is next refilled.
void restoreRefused(fw::ListBox& list, const CellEdit& edit, QString (*refusal)(const QString&))
{
    if (!refusal(edit.newValue).isEmpty())
        putBack(list, edit);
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
    categoryEditOfAddedRow_ = isNewCategory;
}

void OrganizeServicesDialog::MSBSubCategoryListbox_CellGotFocus(fw::ListBox& list, int row, int column)
{
    MSBSubCategoryLBOldValStr = list.cell(row, column);
    upperEditOfAddedRow_ = isNewMSBSubCategory;
}

void OrganizeServicesDialog::LSBSubCategoryListbox_CellGotFocus(fw::ListBox& list, int row, int column)
{
    LSBSubCategoryLBOldValStr = list.cell(row, column);
    lowerEditOfAddedRow_ = isNewLSBSubCategory;
}

CellEdit OrganizeServicesDialog::endedEdit(const fw::ListBox& list, int row, int column, const QString& oldValue,
                                           QString& newName, bool& isNew, bool& editOfAddedRow)
{
    CellEdit edit;
    edit.row = row;
    edit.column = column;
    edit.oldValue = oldValue;
    if (row >= 0 && row < list.listCount())
        edit.newValue = list.cell(row, column);
    else
        edit.newValue = oldValue;
    newName = edit.newValue;
    // The list's new-row flag belongs to the edit of the added row; an Add
    // pressed meanwhile set it for its own row, whose edit comes next.
    edit.isNew = editOfAddedRow;
    if (editOfAddedRow)
        isNew = false;
    editOfAddedRow = false;
    edit.category = chosenText(*CategoryListbox_);
    edit.upper = chosenText(*MSBSubCategoryListbox_);
    return edit;
}

void OrganizeServicesDialog::commitLater(const QString& handler, std::function<void()> commit)
{
    // After the event that ended the edit: the commit may ask or tell the
    // user something, and the click that ended it has been handled.
    QMetaObject::invokeMethod(
        this, [handler, commit = std::move(commit)] { fw::dispatch(handler, commit); }, Qt::QueuedConnection);
}

void OrganizeServicesDialog::CategoryListbox_CellLostFocus(fw::ListBox& list, int row, int column)
{
    const CellEdit edit =
        endedEdit(list, row, column, CategoryLBOldValStr, NewCategoryName, isNewCategory, categoryEditOfAddedRow_);
    commitLater(QStringLiteral("CategoryListbox_CellLostFocus"), [this, edit] { commitCategory(edit); });
}

void OrganizeServicesDialog::MSBSubCategoryListbox_CellLostFocus(fw::ListBox& list, int row, int column)
{
    const CellEdit edit = endedEdit(list, row, column, MSBSubCategoryLBOldValStr, NewMSBSubCategoryName,
                                    isNewMSBSubCategory, upperEditOfAddedRow_);
    commitLater(QStringLiteral("MSBSubCategoryListbox_CellLostFocus"), [this, edit] { commitUpperLevel(edit); });
}

void OrganizeServicesDialog::LSBSubCategoryListbox_CellLostFocus(fw::ListBox& list, int row, int column)
{
    const CellEdit edit = endedEdit(list, row, column, LSBSubCategoryLBOldValStr, NewLSBSubCategoryName,
                                    isNewLSBSubCategory, lowerEditOfAddedRow_);
    commitLater(QStringLiteral("LSBSubCategoryListbox_CellLostFocus"), [this, edit] { commitLowerLevel(edit); });
}

void OrganizeServicesDialog::commitCategory(const CellEdit& edit)
{
    fw::ListBox& list = CategoryListbox();
    const std::optional<QString> name = committedRename(list, edit, NewCategoryArray, refusedCategoryName);
    if (!name)
        return;
    if (!renameCategory(edit.oldValue, *name, question(kCategoryQuestion))) {
        restoreRefused(list, edit, refusedCategoryName);
        return;
    }
    RebuildTimer().setMode(fw::Timer::Single);
}

void OrganizeServicesDialog::commitUpperLevel(const CellEdit& edit)
{
    fw::ListBox& list = MSBSubCategoryListbox();
    const std::optional<QString> name = committedRename(list, edit, NewMSBSubCategoryArray, refusedSubcategoryName);
    if (!name)
        return;
    if (!renameUpperLevel(edit.category, edit.oldValue, *name, question(kSubcategoryQuestion))) {
        restoreRefused(list, edit, refusedSubcategoryName);
        return;
    }
    RebuildMSBSubcategoryTimer().setMode(fw::Timer::Single);
}

void OrganizeServicesDialog::commitLowerLevel(const CellEdit& edit)
{
    fw::ListBox& list = LSBSubCategoryListbox();
    const std::optional<QString> name = committedRename(list, edit, NewLSBSubCategoryArray, refusedSubcategoryName);
    if (!name)
        return;
    if (!renameLowerLevel(edit.category, edit.upper, edit.oldValue, *name, question(kSubcategoryQuestion))) {
        restoreRefused(list, edit, refusedSubcategoryName);
        return;
    }
    // The tree the lower list is refilled from, while it is still the
    // tree of the edit's category.
    if (SubcategoryIndex && t::eq(chosenText(CategoryListbox()), edit.category))
        SubcategoryIndex->renameLower(edit.upper, edit.oldValue, *name);
    RebuildLSBSubcategoryTimer().setMode(fw::Timer::Single);
}

} // namespace organiser
