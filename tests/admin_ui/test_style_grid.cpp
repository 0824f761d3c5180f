// The grid control as the administration window uses it: its design state,
// column widths, cell texts with their indents (drawn where they say), the
// colours, a click, and rows or columns out of range.
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "framework/exceptions.h"
#include "framework/ui/style_grid.h"

namespace admintest {
namespace {

// The leftmost and the topmost dark pixel inside the first cell: where its
// text starts.
std::optional<QPoint> firstInk(fw::StyleGrid& grid)
{
    const QRect cell = grid.visualRect(grid.model()->index(0, 0));
    QImage image(grid.viewport()->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    grid.viewport()->render(&image);
    std::optional<QPoint> ink;
    for (int y = cell.top() + 1; y < cell.bottom() - 1; ++y) {
        for (int x = cell.left() + 1; x < cell.right() - 1; ++x) {
            if (qGray(image.pixel(x, y)) >= 128)
                continue;
            if (!ink)
                ink = QPoint(x, y);
            ink->setX(std::min(ink->x(), x));
        }
    }
    return ink;
}

TEST(StyleGridTest, ANewGridHasOneCellNoHeaderAndTheDesignSettings)
{
    fw::StyleGrid grid(nullptr);
    EXPECT_EQ(grid.rows(), 1);
    EXPECT_EQ(grid.cols(), 1);
    EXPECT_FALSE(grid.horizontalHeader()->isVisibleTo(&grid));
    EXPECT_FALSE(grid.verticalHeader()->isVisibleTo(&grid));
    EXPECT_EQ(grid.defaultRowHeight(), 24);
    EXPECT_EQ(grid.rowHeight(0), 24);
    EXPECT_EQ(grid.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(grid.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(grid.showGrid());
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid.cellText(1, 1), QString());
    EXPECT_EQ(grid.cellTopIndent(1, 1), 0);
    EXPECT_EQ(grid.cellLeftIndent(1, 1), 0);
    EXPECT_EQ(grid.cellColor(), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(grid.outOfBoundsColor(), QColor(0xDE, 0xDE, 0xDE));
    EXPECT_EQ(grid.gridLineColor(), QColor(0xB4, 0xB4, 0xB4));
    EXPECT_EQ(grid.selectionColor(), QColor(0xEB, 0xEB, 0xEB));
}

// The design's column takes the default width, also 0; a width set later
// wins, and more rows and columns each hold a cell of their own.
TEST(StyleGridTest, ColumnWidthsAndCellsFollowTheDesignAndTheSetters)
{
    for (int defaultWidth : { 180, 0 }) {
        fw::StyleGrid grid(nullptr);
        grid.setDefaultColumnWidth(defaultWidth);
        EXPECT_EQ(grid.columnWidthOf(1), defaultWidth);
        grid.setColumnWidthOf(1, 300);
        EXPECT_EQ(grid.columnWidthOf(1), 300);
        grid.setCols(2);
        EXPECT_EQ(grid.columnWidthOf(2), defaultWidth);
        grid.setRows(3);
        grid.setCellText(3, 2, QStringLiteral("corner"));
        grid.setCellTopIndent(3, 2, 3);
        grid.setCellLeftIndent(3, 2, 10);
        EXPECT_EQ(grid.cellText(3, 2), "corner");
        EXPECT_EQ(grid.cellTopIndent(3, 2), 3);
        EXPECT_EQ(grid.cellLeftIndent(3, 2), 10);
        EXPECT_EQ(grid.cellText(1, 1), QString()) << "another cell stays empty";
        EXPECT_EQ(grid.cellLeftIndent(1, 1), 0);
    }
}

// The indents move the drawn text in from the cell's edges.
TEST(StyleGridTest, IndentsMoveTheDrawnText)
{
    fw::StyleGrid grid(nullptr);
    grid.resize(300, 120);
    grid.setColumnWidthOf(1, 280);
    grid.setCellText(1, 1, QStringLiteral("admin-cep"));
    const auto plain = firstInk(grid);
    ASSERT_TRUE(plain);
    grid.setCellTopIndent(1, 1, 3);
    grid.setCellLeftIndent(1, 1, 10);
    const auto indented = firstInk(grid);
    ASSERT_TRUE(indented);
    EXPECT_EQ(indented->x() - plain->x(), 10);
    EXPECT_EQ(indented->y() - plain->y(), 3);
}

// A click selects the cell and leaves its text as it was: the user cannot
// edit a cell.
TEST(StyleGridTest, AClickSelectsACellAndEditsNothing)
{
    fw::StyleGrid grid(nullptr);
    grid.resize(300, 120);
    grid.setColumnWidthOf(1, 280);
    grid.setCellText(1, 1, QStringLiteral("admin-cep"));
    grid.show();
    const QPoint at = grid.visualRect(grid.model()->index(0, 0)).center();
    for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick }) {
        QMouseEvent e(type, QPointF(at), QPointF(grid.viewport()->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &e);
    }
    EXPECT_TRUE(grid.item(0, 0)->isSelected());
    EXPECT_EQ(grid.findChild<QLineEdit*>(), nullptr) << "no editor opened";
    EXPECT_EQ(grid.cellText(1, 1), "admin-cep");
}

TEST(StyleGridTest, ARowOrColumnOutOfRangeRaisesOutOfBounds)
{
    fw::StyleGrid grid(nullptr);
    const struct {
        int row;
        int col;
    } cases[] = { { 0, 1 }, { 2, 1 }, { 1, 0 }, { 1, 2 }, { -1, -1 } };
    for (const auto& c : cases) {
        EXPECT_THROW(grid.setCellText(c.row, c.col, QStringLiteral("x")), fw::OutOfBoundsException)
            << c.row << "," << c.col;
        EXPECT_THROW(grid.cellLeftIndent(c.row, c.col), fw::OutOfBoundsException) << c.row << "," << c.col;
    }
    EXPECT_THROW(grid.setColumnWidthOf(2, 10), fw::OutOfBoundsException);
    EXPECT_THROW(grid.columnWidthOf(0), fw::OutOfBoundsException);
}

} // namespace
} // namespace admintest
