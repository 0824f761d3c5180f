#pragma once

#include <QColor>
#include <QString>
#include <QTableWidget>

#include "framework/ui/control.h"

namespace fw {

// A grid of text cells over QTableWidget, in the kit's terms: rows and
// columns count from 1, there is no header row, rows are DefaultRowHeight
// high, and a cell may have its text moved in from its top and left edges.
// Cells are read-only for the user; a click selects one cell and nothing
// else. Even and odd rows share the cell colour, the area beyond the last
// row has a colour of its own, grid lines run both ways, the vertical
// scroll bar is always there and the horizontal one never.
//
// A row or column out of range raises OutOfBoundsException.
class StyleGrid : public Control<QTableWidget> {
public:
    explicit StyleGrid(QWidget* parent);

    int rows() const { return rowCount(); }
    int cols() const { return columnCount(); }
    void setRows(int rows);
    void setCols(int cols);

    int defaultRowHeight() const;
    void setDefaultRowHeight(int height);
    // The width a new column gets (0 leaves it zero wide until it is set).
    int defaultColumnWidth() const { return defaultColumnWidth_; }
    void setDefaultColumnWidth(int width);

    int columnWidthOf(int col) const;
    void setColumnWidthOf(int col, int width);

    QString cellText(int row, int col) const;
    void setCellText(int row, int col, const QString& text);
    int cellTopIndent(int row, int col) const;
    void setCellTopIndent(int row, int col, int pixels);
    int cellLeftIndent(int row, int col) const;
    void setCellLeftIndent(int row, int col, int pixels);

    // The colours the grid paints with.
    QColor cellColor() const { return cellColor_; }
    QColor outOfBoundsColor() const { return outOfBoundsColor_; }
    QColor gridLineColor() const { return gridLineColor_; }
    QColor selectionColor() const { return selectionColor_; }

private:
    QTableWidgetItem& cell(int row, int col, const char* what) const;
    void checkColumn(int col, const char* what) const;
    void fillCells();
    void applyColours();

    int defaultColumnWidth_ = 0;
    QColor cellColor_ { 0xFF, 0xFF, 0xFF };
    QColor outOfBoundsColor_ { 0xDE, 0xDE, 0xDE };
    QColor gridLineColor_ { 0xB4, 0xB4, 0xB4 };
    QColor selectionColor_ { 0xEB, 0xEB, 0xEB };
};

} // namespace fw
