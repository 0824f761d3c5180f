#include "framework/ui/list_box.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

#include "framework/exceptions.h"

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
}

void ListBox::setColumnCount(int columns)
{
    QTreeWidget::setColumnCount(std::max(1, columns));
}

void ListBox::setColumnWidths(const QList<int>& widths)
{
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
    if (row < 0 || row >= listCount())
        throw OutOfBoundsException(std::string(what) + ": row " + std::to_string(row) + " of "
                                   + std::to_string(listCount()));
    return topLevelItem(row);
}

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
    for (int r = 0; r < listCount(); ++r)
        if (topLevelItem(r)->isSelected())
            rows.append(r);
    return rows;
}

void ListBox::syncSelection(bool raise)
{
    const QList<int> rows = selectedRows();
    const int index = rows.isEmpty() ? -1 : rows.first();
    const bool changed = selectionMode() == QAbstractItemView::SingleSelection ? index != index_
                                                                               : rows != selection_;
    index_ = index;
    selection_ = rows;
    if (changed && raise)
        change.raise();
}

int ListBox::addRow(const QString& text)
{
    return addRow(QStringList{text});
}

int ListBox::addRow(const QStringList& cells)
{
    quietly([&] {
        auto* item = new QTreeWidgetItem(cells);
        addTopLevelItem(item);
    });
    return listCount() - 1;
}

void ListBox::insertRow(int row, const QString& text)
{
    row = std::clamp(row, 0, listCount());
    quietly([&] { insertTopLevelItem(row, new QTreeWidgetItem(QStringList{text})); });
    // The selected rows keep their selection; their numbers move.
    syncSelection(false);
}

void ListBox::removeRow(int row)
{
    QTreeWidgetItem* item = itemAt(row, "removeRow");
    const bool lost = item->isSelected();
    quietly([&] {
        delete takeTopLevelItem(row);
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
    const bool lost = !selectedRows().isEmpty();
    quietly([&] { clear(); });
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
    if (row == index_ && (row == -1 || selectedRows() == QList<int>{row}))
        return;
    quietly([&] {
        clearSelection();
        if (row >= 0) {
            QTreeWidgetItem* item = topLevelItem(row);
            setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
            item->setSelected(true);
        } else {
            setCurrentItem(nullptr);
        }
    });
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
    quietly([&] {
        setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    });
    syncSelection(true);
}

int ListBox::scrollPosition() const
{
    return verticalScrollBar()->value();
}

void ListBox::setScrollPosition(int row)
{
    verticalScrollBar()->setValue(std::max(0, row));
}

} // namespace fw
