/*
 * Uses a QTreeWidget as a flat list whose rows are top-level items addressed by number. Changes
 * from code run inside quietly(), which silences the view; those that can move the selection then
 * call syncSelection(), which compares the view with the cached index_ and selection_ and decides
 * whether to raise change. The user's selections reach the same method through a signal. An edit
 * is tracked in editing_, set by edit() and cleared by closeEditor(), which raise cellGotFocus and
 * cellLostFocus.
 */
#include "framework/ui/list_box.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

#include "framework/exceptions.h"
#include "framework/ui/picture.h"

namespace fw {

ListBox::ListBox(QWidget* parent, int columns)
    : Control<QTreeWidget>(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setColumnCount(columns);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!updating_)
            syncSelection(true);
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { doubleClick.raise(); });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // A user's toggle of a check cell (code changes run quietly).
        if (!updating_ && (item->flags() & Qt::ItemIsUserCheckable))
            cellAction.raise(indexOfTopLevelItem(item), column);
    });
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
}

namespace {

// The view takes only a valid hint (no negative side), and of it only the
// height: the column keeps its own width.
QSize rowSizeHint(int height)
{
    return QSize(0, height);
}

} // namespace

QTreeWidgetItem* ListBox::newItem(const QStringList& cells)
{
    auto* item = new QTreeWidgetItem(cells);
    // Without Qt::ItemIsDropEnabled a dragged row can land between rows but not inside another
    // one, which keeps the list flat. Editing and check boxes are off until setCellType() or
    // editCell() turns them on.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    if (rowHeight_ > 0)
        item->setSizeHint(0, rowSizeHint(rowHeight_));
    return item;
}

// pictures_ is keyed by the item's address, so the entry must go with the item; a later item at
// the same address would otherwise inherit the picture.
void ListBox::forgetItem(QTreeWidgetItem* item)
{
    pictures_.erase(item);
}

void ListBox::setColumnCount(int columns)
{
    QTreeWidget::setColumnCount(std::max(1, columns));
}

void ListBox::setColumnWidths(const QList<int>& widths)
{
    // Surplus widths are ignored, and columns without a width keep theirs.
    for (int c = 0; c < widths.size() && c < columnCount(); ++c)
        setColumnWidth(c, widths[c]);
}

void ListBox::setHeading(int column, const QString& text)
{
    QTreeWidgetItem* header = headerItem();
    header->setText(column, text);
}

QTreeWidgetItem* ListBox::itemAt(int row, const char* what) const
{
    // The one range check for row numbers; what names the calling method, as in "cell: row 5 of
    // 3".
    if (row < 0 || row >= listCount())
        throw OutOfBoundsException(std::string(what) + ": row " + std::to_string(row) + " of "
                                   + std::to_string(listCount()));
    return topLevelItem(row);
}

// Runs fn without raising the list's events. Callers look up their row with itemAt() first, so a
// bad number throws before anything is switched off. fn must not throw or call quietly() again,
// because updating_ is a plain flag that the inner call would clear too early.
void ListBox::quietly(const std::function<void()>& fn)
{
    updating_ = true;
    // Only the view's own signals: QTreeWidget keeps its items' selected
    // flags through the selection model's signals.
    const bool blocked = blockSignals(true);
    fn();
    blockSignals(blocked);
    updating_ = false;
    viewport()->update();
}

QList<int> ListBox::selectedRows() const
{
    QList<int> rows;
    // Goes from top to bottom, so the result is ascending and its first entry is the lowest
    // selected row.
    for (int r = 0; r < listCount(); ++r)
        if (topLevelItem(r)->isSelected())
            rows.append(r);
    return rows;
}

void ListBox::syncSelection(bool raise)
{
    const QList<int> rows = selectedRows();
    const int index = rows.isEmpty() ? -1 : rows.first();
    // With multiple selection the whole list counts: going from rows 1 and 3 to rows 1 and 4
    // leaves the index at 1 but is still a change.
    const bool changed = selectionMode() == QAbstractItemView::SingleSelection ? index != index_ : rows != selection_;
    // The cache is updated before the event, so a handler sees the new state and may itself change
    // the selection.
    index_ = index;
    selection_ = rows;
    if (changed && raise)
        change.raise();
}

int ListBox::addRow(const QString& text)
{
    return addRow(QStringList { text });
}

int ListBox::addRow(const QStringList& cells)
{
    // A row added at the end moves no other row's number, so the cached selection stays right
    // without a sync.
    quietly([&] { addTopLevelItem(newItem(cells)); });
    return listCount() - 1;
}

void ListBox::insertRow(int row, const QString& text)
{
    // Unlike the lookups, this does not throw: -1 inserts at the top, and a number past the end
    // appends.
    row = std::clamp(row, 0, listCount());
    quietly([&] { insertTopLevelItem(row, newItem(QStringList { text })); });
    // The selected rows keep their selection; their numbers move.
    syncSelection(false);
}

void ListBox::removeRow(int row)
{
    QTreeWidgetItem* item = itemAt(row, "removeRow");
    // An edit under way ends before its row can go.
    endEdit();
    // Asked now, because the item is deleted below. With row 2 selected, removing row 0 makes the
    // index 1 without an event, while removing row 2 makes it -1 and raises change.
    const bool lost = item->isSelected();
    quietly([&] {
        // takeTopLevelItem() hands the item over to the caller, hence the delete.
        QTreeWidgetItem* taken = takeTopLevelItem(row);
        forgetItem(taken);
        delete taken;
        if (lost) {
            // Qt moves the selection to a neighbour; the framework has none.
            clearSelection();
            setCurrentItem(nullptr);
        }
    });
    syncSelection(false);
    if (lost)
        change.raise();
}

void ListBox::deleteAllRows()
{
    // Lets an open editor commit and raise cellLostFocus while its row still exists.
    endEdit();
    const bool lost = !selectedRows().isEmpty();
    quietly([&] {
        pictures_.clear();
        clear();
    });
    syncSelection(false);
    if (lost)
        change.raise();
}

QString ListBox::cell(int row, int column) const
{
    return itemAt(row, "cell")->text(column);
}

void ListBox::setCell(int row, int column, const QString& text)
{
    QTreeWidgetItem* item = itemAt(row, "setCell");
    quietly([&] { item->setText(column, text); });
}

QVariant ListBox::rowTag(int row) const
{
    return itemAt(row, "rowTag")->data(0, Qt::UserRole);
}

void ListBox::setRowTag(int row, const QVariant& tag)
{
    QTreeWidgetItem* item = itemAt(row, "setRowTag");
    quietly([&] { item->setData(0, Qt::UserRole, tag); });
}

void ListBox::setCellItalic(int row, int column, bool italic)
{
    QTreeWidgetItem* item = itemAt(row, "setCellItalic");
    QFont f = item->font(column);
    f.setItalic(italic);
    quietly([&] { item->setFont(column, f); });
}

void ListBox::setListIndex(int row)
{
    if (row != -1)
        itemAt(row, "setListIndex");
    // The index alone is not enough with multiple selection: if rows 2 and 4 are selected, index_
    // is 2, yet setListIndex(2) must still deselect row 4.
    if (row == index_ && (row == -1 || selectedRows() == QList<int> { row }))
        return;
    quietly([&] {
        clearSelection();
        if (row >= 0) {
            QTreeWidgetItem* item = topLevelItem(row);
            // NoUpdate moves only the current row, and the next line does the selecting.
            setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
            item->setSelected(true);
        } else {
            setCurrentItem(nullptr);
        }
    });
    // A choice made from code raises change just as the user's does.
    syncSelection(true);
}

bool ListBox::selected(int row) const
{
    return itemAt(row, "selected")->isSelected();
}

void ListBox::setSelected(int row, bool on)
{
    QTreeWidgetItem* item = itemAt(row, "setSelected");
    if (item->isSelected() == on)
        return;
    // Goes through setListIndex() so that the row selected before is cleared and the current row
    // follows.
    if (on && selectionMode() == QAbstractItemView::SingleSelection) {
        setListIndex(row);
        return;
    }
    quietly([&] { item->setSelected(on); });
    syncSelection(true);
}

int ListBox::selCount() const
{
    return int(selectedRows().size());
}

void ListBox::setMultipleSelection(bool on)
{
    quietly([&] { setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection); });
    syncSelection(true);
}

int ListBox::scrollPosition() const
{
    // The view scrolls per item, so the bar's value counts rows, not pixels.
    return verticalScrollBar()->value();
}

void ListBox::setScrollPosition(int row)
{
    verticalScrollBar()->setValue(std::max(0, row));
}

} // namespace fw

namespace fw {

void ListBox::setCellType(int row, int column, CellType type)
{
    QTreeWidgetItem* item = itemAt(row, "setCellType");
    quietly([&] {
        // Flags belong to the whole row while the check state belongs to one column, so the latest
        // call decides for all of the row's cells whether they can be toggled or edited.
        Qt::ItemFlags flags = item->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        if (type == CellType::CheckBox) {
            flags |= Qt::ItemIsUserCheckable;
            // A cell that already has a check state keeps it when its type is set again.
            if (item->data(column, Qt::CheckStateRole).isNull())
                item->setCheckState(column, Qt::Unchecked);
        } else {
            // Qt draws a box wherever a check state is present, even an unchecked one, so it is
            // removed rather than set to unchecked.
            item->setData(column, Qt::CheckStateRole, QVariant());
            if (type == CellType::Editable)
                flags |= Qt::ItemIsEditable;
        }
        item->setFlags(flags);
    });
}

ListBox::CellType ListBox::cellType(int row, int column) const
{
    const QTreeWidgetItem* item = itemAt(row, "cellType");
    if (!item->data(column, Qt::CheckStateRole).isNull())
        return CellType::CheckBox;
    return (item->flags() & Qt::ItemIsEditable) ? CellType::Editable : CellType::Normal;
}

bool ListBox::cellCheck(int row, int column) const
{
    return itemAt(row, "cellCheck")->checkState(column) == Qt::Checked;
}

void ListBox::setCellCheck(int row, int column, bool on)
{
    QTreeWidgetItem* item = itemAt(row, "setCellCheck");
    // Run quietly, so cellAction stays reserved for the user's own toggles.
    quietly([&] { item->setCheckState(column, on ? Qt::Checked : Qt::Unchecked); });
}

void ListBox::endEdit()
{
    if (!editing_.isValid())
        return;
    if (QWidget* editor = indexWidget(editing_)) {
        // The commit must come first, since closing alone would drop the typed text. closeEditor()
        // is the override below, which clears editing_ and raises cellLostFocus.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void ListBox::editCell(int row, int column)
{
    QTreeWidgetItem* item = itemAt(row, "editCell");
    // Qt starts no edit while one is under way: that one ends first.
    endEdit();
    // The flag is added to the whole row and stays after the edit.
    if (!(item->flags() & Qt::ItemIsEditable))
        quietly([&] { item->setFlags(item->flags() | Qt::ItemIsEditable); });
    scrollToItem(item);
    QTreeWidget::editItem(item, column);
}

bool ListBox::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool started = QTreeWidget::edit(index, trigger, event);
    // Edits begun by the user and from code both pass through here. The comparison keeps a
    // repeated request for the cell already being edited from raising cellGotFocus again.
    if (started && index.isValid() && editing_ != QPersistentModelIndex(index)) {
        editing_ = index;
        cellGotFocus.raise(index.row(), index.column());
    }
    return started;
}

void ListBox::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab and Shift+Tab close the editor and open the next row's: this
    // edit ends before that one begins.
    const bool moves = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    // A copy, because editing_ is cleared below. Being persistent, it follows its row if a
    // cellLostFocus handler inserts or removes others, and turns invalid if the row itself goes.
    const QPersistentModelIndex edited = editing_;
    // With its own hint Qt would open the next editor before cellLostFocus was raised, so it gets
    // NoHint and editNextFrom() does the move.
    QTreeWidget::closeEditor(editor, moves ? QAbstractItemDelegate::NoHint : hint);
    if (editing_.isValid()) {
        const int row = editing_.row(), column = editing_.column();
        // Cleared before the event, so a handler that calls endEdit() or starts another edit finds
        // none under way.
        editing_ = QPersistentModelIndex();
        // The commit is in the cell and the editor is gone; whatever ended the
        // edit (a click on another list, another edit starting) comes after.
        cellLostFocus.raise(row, column);
    }
    if (moves && edited.isValid())
        editNextFrom(edited, hint == QAbstractItemDelegate::EditNextItem ? 1 : -1);
}

void ListBox::editNextFrom(const QPersistentModelIndex& edited, int step)
{
    // From the row that was edited, which need not be the current one (an
    // editor opened from code leaves the current row where it was), to the
    // next row whose cell can be edited; past the last one the edit just
    // ends where it is.
    for (int row = edited.row() + step; row >= 0 && row < listCount(); row += step) {
        // With five rows of which row 3 is hidden, Tab in row 2 goes on to row 4; Tab in row 4
        // reaches 5, and the loop ends without an edit.
        QTreeWidgetItem* item = topLevelItem(row);
        if (item->isHidden() || !(item->flags() & Qt::ItemIsEnabled) || !(item->flags() & Qt::ItemIsEditable))
            continue;
        const QPersistentModelIndex target(indexFromItem(item, edited.column()));
        // Not run quietly: this is the user's move, so change is raised through the selection
        // signal.
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The choice's Change may have refilled the list.
        if (target.isValid() && (target.flags() & Qt::ItemIsEditable))
            QTreeWidget::edit(target);
        return;
    }
}

void ListBox::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // Qt puts the cell's text back into an open editor at any change of its
    // row's data; only a change of the text itself may do that.
    QLineEdit* editor = nullptr;
    // An empty role list is Qt's way of saying that anything may have changed, so it counts as a
    // text change.
    const bool textToo = roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::EditRole);
    if (!textToo && editing_.isValid() && editing_.row() >= topLeft.row() && editing_.row() <= bottomRight.row())
        editor = qobject_cast<QLineEdit*>(indexWidget(editing_));
    if (!editor) {
        QTreeWidget::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // For example, setCellItalic() during an edit changes only the font, and the user's half-typed
    // text must survive it.
    const QString typed = editor->text();
    const int cursor = editor->cursorPosition();
    const int selectionStart = editor->selectionStart();
    const int selectionLength = int(editor->selectedText().size());
    QTreeWidget::dataChanged(topLeft, bottomRight, roles);
    if (editor->text() == typed)
        return;
    editor->setText(typed);
    // setText() drops the selection and moves the cursor to the end. selectionStart() is -1 when
    // nothing was selected, and then only the cursor is put back.
    if (selectionStart >= 0)
        editor->setSelection(selectionStart, selectionLength);
    else
        editor->setCursorPosition(cursor);
}

bool ListBox::viewportEvent(QEvent* e)
{
    // cellClick is asked before the view acts on the press, and a true result consumes it, so the
    // press neither selects nor starts an edit. A double click asks twice, once for its first
    // press and once for the double-click event.
    if ((e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) && cellClick.isBound()) {
        auto* m = static_cast<QMouseEvent*>(e);
        const QPoint p = m->position().toPoint();
        const QModelIndex index = indexAt(p);
        if (index.isValid() && !index.parent().isValid()) {
            const QRect cell = visualRect(index);
            // The position is relative to the cell: a press at 108, 45 in a cell that starts at
            // 100, 40 is passed as 8, 5.
            if (cellClick.raise(index.row(), index.column(), p.x() - cell.x(), p.y() - cell.y())) {
                e->accept();
                return true;
            }
        }
    }
    return QTreeWidget::viewportEvent(e);
}

void ListBox::setRowPicture(int row, std::shared_ptr<Picture> picture)
{
    QTreeWidgetItem* item = itemAt(row, "setRowPicture");
    quietly([&] {
        // The item holds only an icon made from the pixmap; the picture object is kept in
        // pictures_ so that rowPicture() can return the same one. A null picture clears both.
        item->setIcon(0, picture ? QIcon(picture->pixmap()) : QIcon());
        if (picture)
            pictures_[item] = std::move(picture);
        else
            pictures_.erase(item);
    });
}

std::shared_ptr<Picture> ListBox::rowPicture(int row) const
{
    auto it = pictures_.find(itemAt(row, "rowPicture"));
    return it == pictures_.end() ? nullptr : it->second;
}

void ListBox::setDefaultRowHeight(int pixels)
{
    // 0 or less means the view's own height. The value is kept for rows that newItem() makes
    // later, and the loop brings existing rows in line, an empty QVariant removing their hint.
    rowHeight_ = std::max(0, pixels);
    quietly([&] {
        for (int r = 0; r < listCount(); ++r)
            topLevelItem(r)->setData(0, Qt::SizeHintRole,
                                     rowHeight_ > 0 ? QVariant(rowSizeHint(rowHeight_)) : QVariant());
    });
}

void ListBox::setDragReorderRows(bool on)
{
    setDragEnabled(on);
    // InternalMove accepts drags from this list only, and the move action makes a row change place
    // instead of being copied.
    setDragDropMode(on ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

} // namespace fw
