#pragma once

#include <QStringList>
#include <QTreeWidget>
#include <QVariant>

#include "framework/ui/control.h"

namespace fw {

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
class ListBox : public Control<QTreeWidget> {
public:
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

    // The first row shown.
    int scrollPosition() const;
    void setScrollPosition(int row);

    Event<void()> change;
    Event<void()> doubleClick;

private:
    QTreeWidgetItem* itemAt(int row, const char* what) const;
    // Reads Qt's selection and raises Change when it differs from before.
    void syncSelection(bool raise);
    QList<int> selectedRows() const;
    void quietly(const std::function<void()>& fn);

    int index_ = -1;
    QList<int> selection_;
    bool updating_ = false;
};

} // namespace fw
