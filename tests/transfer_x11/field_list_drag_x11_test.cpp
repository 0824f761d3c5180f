// The field list of the import/export window under a real X server (the
// private Xvfb of the x11 tests): a row of a custom list dragged with the
// mouse lands where it is dropped, and the text transfers read the new
// order; the rows of a fixed list stay where they are.
#include <gtest/gtest.h>

#include <QProcess>
#include <QWindow>

#include "store/store_state.h"
#include "support/fakes_core.h"
#include "support/ui/fakes_ui.h"
#include "transfer/transfer_state.h"
#include "transfer/ui/import_export_dialog.h"

namespace {

using testenv::waitUntil;

QStringList fieldOrder(const transfer::ImportExportDialog& w)
{
    QStringList rows;
    for (const transfer::FieldRow& r : w.fieldRows())
        rows << r.text;
    return rows;
}

// Presses on the row `from`, moves the pointer in steps to the upper edge
// of the row `to` and lets go there, as a user does.
void dragRow(fw::ListBox& list, int from, int to)
{
    const QRect a = list.visualItemRect(list.topLevelItem(from));
    const QRect b = list.visualItemRect(list.topLevelItem(to));
    const QPoint start = list.viewport()->mapToGlobal(a.center());
    const QPoint end = list.viewport()->mapToGlobal(QPoint(b.center().x(), b.top() + 3));
    QStringList args { "mousemove", QString::number(start.x()), QString::number(start.y()), "mousedown", "1" };
    for (int step = 1; step <= 6; ++step) {
        const QPoint p = start + (end - start) * step / 6;
        args << "sleep"
             << "0.1"
             << "mousemove" << QString::number(p.x()) << QString::number(p.y());
    }
    args << "sleep"
         << "0.3"
         << "mouseup"
         << "1";
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), args);
    ASSERT_TRUE(xdotool.waitForStarted());
    // The drag runs its own loop in this process while xdotool moves.
    EXPECT_TRUE(waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 15000));
    testenv::drainEvents();
}

class FieldListDrag : public ::testing::Test {
protected:
    void SetUp() override
    {
        store::resetState();
        transfer::resetState();
        testenv::destroyAllWindows();
    }
    void TearDown() override
    {
        testenv::destroyAllWindows();
        transfer::resetState();
        store::resetState();
    }

    transfer::ImportExportDialog& shownWithFormat(int row)
    {
        transfer::ImportExportDialog& w = transfer::importExportDialogInstance();
        w.setExportMode(false);
        w.formatMenuChange();
        w.FormatMenu().setListIndex(row);
        w.setLeft(80);
        w.setTop(80);
        w.show();
        EXPECT_TRUE(waitUntil([&] { return w.windowHandle() && w.windowHandle()->isExposed(); }, 5000));
        return w;
    }
};

TEST_F(FieldListDrag, ACustomRowMovesWhereItIsDropped)
{
    transfer::ImportExportDialog& w = shownWithFormat(4); // "Custom (tab, csv-text)"
    fw::ListBox& list = w.ServiceDataFieldsListBox();
    list.setCellCheck(3, 0, true);
    dragRow(list, 3, 0); // "Web Address" to the top
    const QStringList order = fieldOrder(w);
    ASSERT_EQ(order.size(), 19);
    EXPECT_EQ(order.mid(0, 4), (QStringList { "Web Address", "Name", "Username", "Password" }));
    // It keeps its check box and mark.
    EXPECT_TRUE(w.fieldRows().at(0).hasCheckBox);
    EXPECT_TRUE(w.fieldRows().at(0).checked);
}

TEST_F(FieldListDrag, AFixedListKeepsItsOrder)
{
    transfer::ImportExportDialog& w = shownWithFormat(1); // "Quendrel (tab-text)"
    const QStringList before = fieldOrder(w);
    dragRow(w.ServiceDataFieldsListBox(), 3, 0);
    EXPECT_EQ(fieldOrder(w), before);
}

} // namespace
