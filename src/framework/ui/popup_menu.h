#pragma once

#include <QAbstractListModel>
#include <QComboBox>
#include <QStringList>

#include <vector>

#include "framework/ui/control.h"

class QMouseEvent;
class QWheelEvent;

namespace fw {

// The row list shared by the pop-up menu and the combo box, with the
// framework's rules over QComboBox's own:
//  - Change is raised once, synchronously, for every real change of
//    ListIndex, from code or from the user, never when the index stays;
//  - rows added to an empty box leave ListIndex at -1 (Qt would select row
//    0 and announce it);
//  - deleteAllRows (or removeRow of the selected row) with a selection sets
//    -1 and raises Change once; without one it raises nothing;
//  - a row holding "&&" shows "&", while list() and text() return "&&";
//  - the mouse wheel over the closed box changes nothing;
//  - MouseDown is raised before the list opens; true keeps it closed.
// Row numbers out of range raise OutOfBoundsException.
//
// Qt shows the rows through RowModel, a plain list of the shown texts: Qt's
// own item model keeps an item and a variant per row and role, which was
// most of the cost of filling a pop-up with 10,000 services.
class RowModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void append(const QStringList& shown);
    void insert(int row, const QString& shown, bool separator);
    void remove(int row);
    void clear();

private:
    QStringList shown_;
    std::vector<bool> separator_;
};

class RowControl : public Control<QComboBox> {
public:
    explicit RowControl(QWidget* parent);

    void addRow(const QString& text);
    void addRows(const QStringList& rows);
    void addSeparator(); // a row that reads "-" and cannot be chosen
    void insertRow(int row, const QString& text);
    void removeRow(int row);
    void deleteAllRows();

    int listCount() const { return int(rows_.size()); }
    QString list(int row) const;
    int listIndex() const { return index_; }
    void setListIndex(int row);

    Event<void()> change;
    Event<bool(int, int)> mouseDown;

protected:
    // Runs a change of Qt's rows with its signals blocked, then puts Qt's
    // current row back to ListIndex.
    void updateQt(const std::function<void()>& change);
    virtual void afterQtUpdate() {}
    // After an update, with Qt's signals live again.
    virtual void settled() {}
    // The user changed Qt's current row.
    virtual void userIndexChanged(int row);

    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

    QStringList rows_;
    int index_ = -1;
    bool updating_ = false;
    RowModel* model_;
};

// The framework's PopupMenu. text() is the selected row's stored text, or
// empty with no selection.
class PopupMenu : public RowControl {
public:
    explicit PopupMenu(QWidget* parent);
    QString text() const;
};

// The editable combo box: rows plus free text, no completer. ListIndex -1
// keeps the text; a refill leaves no current row. TextChange comes for real
// text changes (typing, or a row chosen), Change for ListIndex as in the
// pop-up menu, and `picked` when the user chose a row from the list.
class ComboBox : public RowControl {
public:
    explicit ComboBox(QWidget* parent);

    QString text() const;
    void setText(const QString& text);

    Event<void()> textChange;
    Event<void(int)> picked;

protected:
    void afterQtUpdate() override;
    void settled() override { noteText(); }

private:
    QString lastText_;
    void noteText();
};

} // namespace fw
