// Adding rows with the "+" buttons and committing the edit of a cell: a
// name for an added row, or the rename (and merge) of a category or of a
// subcategory level, refilled by the list's deferred rebuild. Each list has
// one open edit at a time, from its editor's opening to its one end; what
// it commits is taken as it ends, and acted on once the event that ended it
// is over, whatever the lists show by then.
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>

#include <memory>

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

constexpr FolderList kFolderLists[] = { FolderList::Categories, FolderList::UpperLevels, FolderList::LowerLevels };

fw::ListBox& OrganizeServicesDialog::folderList(FolderList which)
{
    switch (which) {
    case FolderList::Categories: return CategoryListbox();
    case FolderList::UpperLevels: return MSBSubCategoryListbox();
    case FolderList::LowerLevels: return LSBSubCategoryListbox();
    }
    return CategoryListbox();
}

void OrganizeServicesDialog::noteEdits()
{
    isNewCategory = edits_.namesAddedRow(FolderList::Categories);
    isNewMSBSubCategory = edits_.namesAddedRow(FolderList::UpperLevels);
    isNewLSBSubCategory = edits_.namesAddedRow(FolderList::LowerLevels);
}

void OrganizeServicesDialog::addRow(FolderList which)
{
    // The press ends whatever edit is under way, the list's own first.
    fw::ListBox& list = folderList(which);
    list.endEdit();
    endOpenEdits();
    const int row = addFolderRow(list, QString::fromUtf16(kUntitled), true, true);
    edits_.rowAdded(which, row);
    noteEdits();
    // Its CellGotFocus takes "Untitled" as the old value; the editor starts
    // with the whole text selected.
    list.editCell(row, 0);
}

void OrganizeServicesDialog::AddCategoryButton_Action(fw::BevelButton&)
{
    addRow(FolderList::Categories);
}

void OrganizeServicesDialog::AddMSBSubcategoryButton_Action(fw::BevelButton&)
{
    addRow(FolderList::UpperLevels);
}

void OrganizeServicesDialog::AddLSBSubcategoryButton_Action(fw::BevelButton&)
{
    addRow(FolderList::LowerLevels);
}

void OrganizeServicesDialog::beginEdit(FolderList which, int row, int column)
{
    CellEdit start;
    start.row = row;
    start.column = column;
    start.oldValue = folderList(which).cell(row, column);
    start.category = chosenText(*CategoryListbox_);
    start.upper = chosenText(*MSBSubCategoryListbox_);
    // An edit of the list still open would end here; the list ends each
    // one before it opens the next.
    if (const std::optional<CellEdit> ended = edits_.begin(which, start)) {
        const CellEdit edit = *ended;
        commitLater(QStringLiteral("OrganizeServicesDialog.beginEdit"), [this, which, edit] {
            switch (which) {
            case FolderList::Categories: commitCategory(edit); break;
            case FolderList::UpperLevels: commitUpperLevel(edit); break;
            case FolderList::LowerLevels: commitLowerLevel(edit); break;
            }
        });
    }
    noteEdits();
}

void OrganizeServicesDialog::endEdit(FolderList which)
{
    const std::optional<CellEdit>& open = edits_.open(which);
    if (!open)
        return; // ended already
    const fw::ListBox& list = folderList(which);
    const bool shown = open->row >= 0 && open->row < list.listCount();
    const std::optional<CellEdit> ended =
        edits_.end(which, shown ? list.cell(open->row, open->column) : open->oldValue);
    noteEdits();
    const CellEdit edit = *ended;
    switch (which) {
    case FolderList::Categories:
        NewCategoryName = edit.newValue;
        commitLater(QStringLiteral("CategoryListbox_CellLostFocus"), [this, edit] { commitCategory(edit); });
        break;
    case FolderList::UpperLevels:
        NewMSBSubCategoryName = edit.newValue;
        commitLater(QStringLiteral("MSBSubCategoryListbox_CellLostFocus"), [this, edit] { commitUpperLevel(edit); });
        break;
    case FolderList::LowerLevels:
        NewLSBSubCategoryName = edit.newValue;
        commitLater(QStringLiteral("LSBSubCategoryListbox_CellLostFocus"), [this, edit] { commitLowerLevel(edit); });
        break;
    }
}

void OrganizeServicesDialog::endOpenEdits()
{
    for (FolderList which : kFolderLists)
        folderList(which).endEdit();
}

bool OrganizeServicesDialog::onSettleEditsForQuit(bool mayAsk)
{
    if (!isVisible())
        return true;
    // A commit under way (its question open, as a merge asks) finishes
    // first; the quit can be asked again once it has.
    if (edits_.pendingCommits() > 0)
        return false;
    bool editing = false;
    for (FolderList which : kFolderLists)
        editing = editing || edits_.open(which).has_value();
    if (!editing)
        return true;
    if (!mayAsk)
        return false;
    endOpenEdits();
    const auto loop = std::make_shared<QEventLoop>();
    const QPointer<OrganizeServicesDialog> self(this);
    if (edits_.waitForCommits([loop] { loop->quit(); }))
        loop->exec();
    return self && !self->isClosed();
}

void OrganizeServicesDialog::afterEnding(const QString& handler, std::function<void()> step)
{
    endOpenEdits();
    if (!edits_.waitForCommits([handler, step] { fw::dispatch(handler, step); }))
        step();
}

void OrganizeServicesDialog::refillWhenSettled(Refill which, const QString& handler, const std::function<void()>& step,
                                               const std::function<void()>& now)
{
    // A timer of a window closed by the program may still fire before the
    // window goes: its change is saved, its lists are not refilled.
    if (isClosed()) {
        if (now)
            now();
        return;
    }
    if (!edits_.refillWhenSettled(int(which), [handler, step] { fw::dispatch(handler, step); })) {
        step();
        return;
    }
    if (now)
        now();
}

void OrganizeServicesDialog::CategoryListbox_CellGotFocus(fw::ListBox& list, int row, int column)
{
    beginEdit(FolderList::Categories, row, column);
    CategoryLBOldValStr = list.cell(row, column);
}

void OrganizeServicesDialog::MSBSubCategoryListbox_CellGotFocus(fw::ListBox& list, int row, int column)
{
    beginEdit(FolderList::UpperLevels, row, column);
    MSBSubCategoryLBOldValStr = list.cell(row, column);
}

void OrganizeServicesDialog::LSBSubCategoryListbox_CellGotFocus(fw::ListBox& list, int row, int column)
{
    beginEdit(FolderList::LowerLevels, row, column);
    LSBSubCategoryLBOldValStr = list.cell(row, column);
}

void OrganizeServicesDialog::CategoryListbox_CellLostFocus(fw::ListBox&, int, int)
{
    endEdit(FolderList::Categories);
}

void OrganizeServicesDialog::MSBSubCategoryListbox_CellLostFocus(fw::ListBox&, int, int)
{
    endEdit(FolderList::UpperLevels);
}

void OrganizeServicesDialog::LSBSubCategoryListbox_CellLostFocus(fw::ListBox&, int, int)
{
    endEdit(FolderList::LowerLevels);
}

void OrganizeServicesDialog::commitLater(const QString& handler, std::function<void()> commit)
{
    // After the event that ended the edit: the commit may ask or tell the
    // user something, and the click that ended it has been handled. The
    // refills that waited for it run after the last one.
    edits_.commitQueued();
    QMetaObject::invokeMethod(
        this,
        [this, handler, commit = std::move(commit)] {
            std::array<int, 3> openSerials {};
            for (FolderList which : kFolderLists)
                if (const std::optional<CellEdit>& open = edits_.open(which))
                    openSerials[size_t(which)] = open->serial;
            fw::dispatch(handler, commit);
            if (isClosed()) {
                // Closed by the program (its quit) with the editor open: the
                // edit has ended and its change is saved; nothing is refilled
                // or shown again on a window about to go.
                edits_.commitRan();
                saveOutPreferences();
                return;
            }
            reopenEditsClosedBy(openSerials);
            for (const std::function<void()>& step : edits_.commitRan())
                step();
        },
        Qt::QueuedConnection);
}

void OrganizeServicesDialog::reopenEditsClosedBy(const std::array<int, 3>& openSerials)
{
    // The user opened that editor (Tab, "+") before the commit asked its
    // question, and types on in it once the question is answered.
    if (!isVisible())
        return;
    for (FolderList which : kFolderLists) {
        const std::optional<CellEdit>& ended = edits_.lastEnded(which);
        if (!openSerials[size_t(which)] || edits_.open(which) || !ended || ended->serial != openSerials[size_t(which)]
            || ended->newValue != ended->oldValue)
            continue;
        fw::ListBox& list = folderList(which);
        if (ended->row >= list.listCount() || list.cell(ended->row, ended->column) != ended->oldValue)
            continue;
        if (ended->isNew)
            edits_.rowAdded(which, ended->row);
        list.editCell(ended->row, ended->column);
    }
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
