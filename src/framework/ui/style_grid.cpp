#include "framework/ui/style_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <string>

#include "framework/exceptions.h"

namespace fw {

namespace {

constexpr int kTopIndentRole = Qt::UserRole + 1;
constexpr int kLeftIndentRole = Qt::UserRole + 2;

// Draws a cell's text moved in by its indents; the background and the
// selection keep the whole cell.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class would draw the text again: draw the cell
        // without it, then the text at its place.
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        const QString text = background.text;
        background.text.clear();
        QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

        const int top = index.data(kTopIndentRole).toInt();
        const int left = index.data(kLeftIndentRole).toInt();
        const QRect area = option.rect.adjusted(left, top, 0, 0);
        painter->save();
        painter->setFont(background.font);
        painter->setPen(option.state & QStyle::State_Selected ? option.palette.color(QPalette::HighlightedText)
                                                              : option.palette.color(QPalette::Text));
        painter->drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        painter->restore();
    }
};

} // namespace

StyleGrid::StyleGrid(QWidget* parent)
    : Control<QTableWidget>(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setShowGrid(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);
    setItemDelegate(new IndentDelegate(this));
    setTextFont(QStringLiteral("Arial"));
    setTextSize(14);
    setDefaultRowHeight(24);
    applyColours();
    setRows(1);
    setCols(1);
}

void StyleGrid::applyColours()
{
    QPalette p = palette();
    p.setColor(QPalette::Base, outOfBoundsColor_);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::Highlight, selectionColor_);
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Inactive, QPalette::Highlight, selectionColor_);
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    setPalette(p);
    setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }").arg(gridLineColor_.name()));
}

void StyleGrid::setRows(int rows)
{
    setRowCount(std::max(0, rows));
    fillCells();
}

void StyleGrid::setCols(int cols)
{
    const int before = columnCount();
    setColumnCount(std::max(0, cols));
    for (int c = before; c < columnCount(); ++c)
        setColumnWidth(c, defaultColumnWidth_);
    fillCells();
}

// Every cell holds an item, so each has the cell colour and can take text.
void StyleGrid::fillCells()
{
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            if (item(r, c))
                continue;
            auto* fresh = new QTableWidgetItem;
            fresh->setBackground(cellColor_);
            fresh->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            setItem(r, c, fresh);
        }
    }
}

int StyleGrid::defaultRowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

void StyleGrid::setDefaultRowHeight(int height)
{
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(height);
}

void StyleGrid::setDefaultColumnWidth(int width)
{
    // Columns made before take it too, as the design's columns do.
    for (int c = 0; c < columnCount(); ++c) {
        if (columnWidth(c) == defaultColumnWidth_)
            setColumnWidth(c, width);
    }
    defaultColumnWidth_ = width;
}

void StyleGrid::checkColumn(int col, const char* what) const
{
    if (col < 1 || col > columnCount())
        throw OutOfBoundsException(std::string(what) + ": column " + std::to_string(col) + " of "
                                   + std::to_string(columnCount()));
}

int StyleGrid::columnWidthOf(int col) const
{
    checkColumn(col, "StyleGrid.Column");
    return columnWidth(col - 1);
}

void StyleGrid::setColumnWidthOf(int col, int width)
{
    checkColumn(col, "StyleGrid.Column");
    setColumnWidth(col - 1, std::max(0, width));
}

QTableWidgetItem& StyleGrid::cell(int row, int col, const char* what) const
{
    checkColumn(col, what);
    if (row < 1 || row > rowCount())
        throw OutOfBoundsException(std::string(what) + ": row " + std::to_string(row) + " of "
                                   + std::to_string(rowCount()));
    return *item(row - 1, col - 1);
}

QString StyleGrid::cellText(int row, int col) const
{
    return cell(row, col, "StyleGrid.Cell").text();
}

void StyleGrid::setCellText(int row, int col, const QString& text)
{
    cell(row, col, "StyleGrid.WritableCell").setText(text);
}

int StyleGrid::cellTopIndent(int row, int col) const
{
    return cell(row, col, "StyleGrid.Cell").data(kTopIndentRole).toInt();
}

void StyleGrid::setCellTopIndent(int row, int col, int pixels)
{
    cell(row, col, "StyleGrid.WritableCell").setData(kTopIndentRole, pixels);
}

int StyleGrid::cellLeftIndent(int row, int col) const
{
    return cell(row, col, "StyleGrid.Cell").data(kLeftIndentRole).toInt();
}

void StyleGrid::setCellLeftIndent(int row, int col, int pixels)
{
    cell(row, col, "StyleGrid.WritableCell").setData(kLeftIndentRole, pixels);
}

} // namespace fw
