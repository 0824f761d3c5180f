#pragma once

#include <QStringList>
#include <QTreeWidget>
#include <QVariant>
#include <memory>
#include <unordered_map>

#include "framework/ui/control.h"

namespace fw {

class Picture;

// The framework's list box over QTreeWidget (header hidden), with its own
// ListIndex and the framework's Change rules:
//  - addRow selects nothing and raises nothing;
//  - a selection change from code (setListIndex, setSelected) raises Change
//    once, also to "none" (-1); the same index raises nothing;
//  - removing the selected row (or deleteAllRows with a selection) sets -1
//    and raises Change once; Qt would move the selection to a neighbour;
//  - a user's selection raises Change through the same event.
// With multiple selection, ListIndex is the first selected row and Change
// comes for every change of the selected set. Rows out of range raise
// OutOfBoundsException.
//
// Cells may be check boxes (CellClick comes before Qt toggles; CellAction
// after a user's toggle) or editable (CellGotFocus when an edit starts,
// from a double click or editCell(); CellLostFocus once for every edit, as
// soon as it is committed to the cell, or given up with Escape, before
// whatever ended it goes on: the click on another list that ended it, the
// next row's edit that Tab or Shift+Tab opens, with its CellGotFocus).
// Tab and Shift+Tab move from the edited row to the next editable row below
// or above it, which they choose; with none that way the edit just ends.
// What a row shows beside its text (its picture, tag, font) may change
// while its cell is edited: the editor keeps what the user typed.
// Removing rows ends the edit under way first. CellLostFocus comes from
// inside Qt's closing of the editor: a handler takes what it needs from the
// cell and the other lists there, and leaves anything that shows a window
// or refills a list for later.
class ListBox : public Control<QTreeWidget> {
public:
    enum class CellType { Normal, CheckBox, Editable };

    explicit ListBox(QWidget* parent, int columns = 1);

    void setColumnCount(int columns);
    int columnCount() const { return QTreeWidget::columnCount(); }
    // Widths in pixels, as "120,60" or a list.
    void setColumnWidths(const QList<int>& widths);
    void setHasHeading(bool on) { setHeaderHidden(!on); }
    void setHeading(int column, const QString& text);

    // Appends a row whose first cell is `text`; returns its row number.
    int addRow(const QString& text);
    int addRow(const QStringList& cells);
    void insertRow(int row, const QString& text);
    void removeRow(int row);
    void deleteAllRows();
    int listCount() const { return topLevelItemCount(); }
    int lastIndex() const { return listCount() - 1; }

    QString list(int row) const { return cell(row, 0); }
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    QVariant rowTag(int row) const;
    void setRowTag(int row, const QVariant& tag);
    void setCellItalic(int row, int column, bool italic);

    int listIndex() const { return index_; }
    void setListIndex(int row);
    bool selected(int row) const;
    void setSelected(int row, bool on);
    int selCount() const;

    void setMultipleSelection(bool on);

    void setCellType(int row, int column, CellType type);
    CellType cellType(int row, int column) const;
    bool cellCheck(int row, int column) const;
    // From code: no event.
    void setCellCheck(int row, int column, bool on);
    // Starts editing the cell (it becomes editable if it was not); an edit
    // under way is committed first, with its CellLostFocus.
    void editCell(int row, int column);
    // Commits the edit under way, if any (CellLostFocus comes at once).
    void endEdit();

    // The picture shown in the row's first cell; the same object comes back.
    void setRowPicture(int row, std::shared_ptr<Picture> picture);
    std::shared_ptr<Picture> rowPicture(int row) const;
    void setDefaultRowHeight(int pixels);
    // Rows can be reordered by dragging; list() reads the shown order.
    void setDragReorderRows(bool on);

    // The first row shown.
    int scrollPosition() const;
    void setScrollPosition(int row);

    Event<void()> change;
    Event<void()> doubleClick;
    Event<bool(int, int, int, int)> cellClick; // row, column, x, y in the cell
    Event<void(int, int)> cellAction;
    Event<void(int, int)> cellGotFocus;
    Event<void(int, int)> cellLostFocus;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    bool viewportEvent(QEvent* e) override;

private:
    // Tab's move after an edit: opens the editor of the next row, `step`
    // rows at a time, whose cell can be edited.
    void editNextFrom(const QPersistentModelIndex& edited, int step);
    QTreeWidgetItem* itemAt(int row, const char* what) const;
    // Reads Qt's selection and raises Change when it differs from before.
    void syncSelection(bool raise);
    QList<int> selectedRows() const;
    void quietly(const std::function<void()>& fn);

    void forgetItem(QTreeWidgetItem* item);
    QTreeWidgetItem* newItem(const QStringList& cells);

    int index_ = -1;
    QList<int> selection_;
    bool updating_ = false;
    int rowHeight_ = 0;
    QPersistentModelIndex editing_;
    std::unordered_map<const QTreeWidgetItem*, std::shared_ptr<Picture>> pictures_;
};

} // namespace fw
