// Controls: change events raised by code exactly as the framework raises
// them, and the Qt behaviours the wrappers must absorb.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QTimer>
#include <QWheelEvent>
#include <functional>
#include <memory>
#include <vector>

#include "framework/exceptions.h"
#include "framework/platform.h"
#include "framework/system/screen_info.h"
#include "framework/text/display_text.h"
#include "framework/ui/buttons.h"
#include "framework/ui/canvas.h"
#include "framework/ui/label.h"
#include "framework/ui/list_box.h"
#include "framework/ui/picture.h"
#include "framework/ui/popup_menu.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"
#include "support/ui/fakes_ui.h"
#include "ui_helpers.h"

namespace {

// --- pop-up menu ---

struct PopupCase {
    // Becomes the last part of the gtest name, so it has to be unique and keep to letters, digits
    // and underscores.
    const char* name;
    // Acts on a new, empty menu whose Change handler is already connected, so events raised while
    // filling count too.
    std::function<void(fw::PopupMenu&)> run;
    int changes;
    int indexAtEnd;
    std::vector<int> indexSeenByHandler; // ListIndex read inside each Change
};

void PrintTo(const PopupCase& c, std::ostream* os)
{
    *os << c.name;
}

class PopupEvents : public ::testing::TestWithParam<PopupCase> {};

// Gives Bank row 0, Mail row 1 and Shop row 2, which the indexes in the cases refer to. Filling
// chooses no row.
void fill(fw::PopupMenu& p)
{
    p.addRows({ QStringLiteral("Bank"), QStringLiteral("Mail"), QStringLiteral("Shop") });
}

// The counts follow one rule: a Change comes when the chosen row changes, to none as well.
// Removing row 0 while row 2 is chosen moves the index to 1 but raises no Change, since the chosen
// row is still the same one.
TEST_P(PopupEvents, ChangeComesOncePerRealChangeAndInsideTheCall)
{
    const PopupCase& c = GetParam();
    fw::Window w;
    fw::PopupMenu popup(&w);
    std::vector<int> seen;
    // Reading the index inside the handler proves that the new value is in place before Change is
    // raised.
    fw::connectHandler(QStringLiteral("ServiceMenu_Change"), popup.change, [&] { seen.push_back(popup.listIndex()); });
    c.run(popup);
    EXPECT_EQ(int(seen.size()), c.changes);
    EXPECT_EQ(popup.listIndex(), c.indexAtEnd);
    EXPECT_EQ(seen, c.indexSeenByHandler);
    // Qt's own row agrees with ListIndex.
    EXPECT_EQ(static_cast<QComboBox&>(popup).currentIndex(), c.indexAtEnd);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, PopupEvents,
    ::testing::Values(
        PopupCase{"FillAnEmptyBox", [](auto& p) { fill(p); }, 0, -1, {}},
        PopupCase{"AddOneRowToAnEmptyBox", [](auto& p) { p.addRow(QStringLiteral("Only")); }, 0, -1, {}},
        PopupCase{"SetAnIndex", [](auto& p) { fill(p); p.setListIndex(1); }, 1, 1, {1}},
        PopupCase{"SameIndexAgain",
                  [](auto& p) { fill(p); p.setListIndex(1); p.setListIndex(1); }, 1, 1, {1}},
        PopupCase{"AnotherIndex",
                  [](auto& p) { fill(p); p.setListIndex(0); p.setListIndex(2); }, 2, 2, {0, 2}},
        PopupCase{"NoneFromCode",
                  [](auto& p) { fill(p); p.setListIndex(2); p.setListIndex(-1); }, 2, -1, {2, -1}},
        PopupCase{"RowsAddedKeepTheSelection",
                  [](auto& p) { fill(p); p.setListIndex(1); p.addRow(QStringLiteral("New")); }, 1, 1, {1}},
        PopupCase{"DeleteAllRowsWithASelection",
                  [](auto& p) { fill(p); p.setListIndex(1); p.deleteAllRows(); }, 2, -1, {1, -1}},
        PopupCase{"DeleteAllRowsWithoutASelection", [](auto& p) { fill(p); p.deleteAllRows(); }, 0, -1, {}},
        PopupCase{"RefillAfterDeleteLeavesNone",
                  [](auto& p) { fill(p); p.setListIndex(0); p.deleteAllRows(); fill(p); }, 2, -1, {0, -1}},
        PopupCase{"RemoveTheSelectedRow",
                  [](auto& p) { fill(p); p.setListIndex(1); p.removeRow(1); }, 2, -1, {1, -1}},
        PopupCase{"RemoveARowAboveTheSelection",
                  [](auto& p) { fill(p); p.setListIndex(2); p.removeRow(0); }, 1, 1, {2}},
        PopupCase{"UserPicksWithTheKeyboard",
                  [](auto& p) {
                      fill(p);
                                     // clang-format on
                                     p.setListIndex(0);
                                     // Row 0 was set from code, and Down moves to row 1: two
                                     // changes, seen as 0 and 1.
                                     uitest::sendKey(&p, Qt::Key_Down);
                                 },
                                 2,
                                 1,
                                 { 0, 1 } },
                       PopupCase { "UserPicksFromTheList",
                                   [](auto& p) {
                                       fill(p);
                                       // What Qt's list view does on a click.
                                       static_cast<QComboBox&>(p).setCurrentIndex(2);
                                       // Qt announces a click twice, through the new current index
                                       // and through activated(). The wrapper has to make one
                                       // Change of the two.
                                       emit static_cast<QComboBox&>(p).activated(2);
                                   },
                                   1,
                                   2,
                                   { 2 } },
                       PopupCase { "WheelChangesNothing",
                                   [](auto& p) {
                                       fill(p);
                                       p.setListIndex(0);
                                       // One notch downwards, which a plain QComboBox would
                                       // normally take as a step to the next row. The one expected
                                       // Change comes from setListIndex(0).
                                       QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120),
                                                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                                       QApplication::sendEvent(&p, &wheel);
                                   },
                                   1,
                                   0,
                                   { 0 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PopupMenu, DoubledAmpersandShowsOneButReadsBackDoubled)
{
    fw::PopupMenu popup(nullptr);
    popup.addRow(QStringLiteral("Tom && Jerry"));
    popup.addSeparator();
    popup.setListIndex(0);
    // Rows are written with && for a literal &, as in menu texts. Qt gets the single character to
    // draw, while list() and text() return what was stored.
    EXPECT_EQ(static_cast<QComboBox&>(popup).itemText(0), QStringLiteral("Tom & Jerry"));
    EXPECT_EQ(popup.list(0), QStringLiteral("Tom && Jerry"));
    EXPECT_EQ(popup.text(), QStringLiteral("Tom && Jerry"));
    EXPECT_EQ(popup.list(1), QStringLiteral("-"));
    // The separator takes up an index like any other row, so the count is 2, and it reads back as
    // "-".
    EXPECT_EQ(popup.listCount(), 2);
}

// What Qt draws follows every kind of edit, and a separator is drawn as one
// and cannot be chosen.
TEST(PopupMenu, QtShowsTheRowsAfterEveryEdit)
{
    fw::PopupMenu popup(nullptr);
    // Through the base reference the checks read what Qt itself holds, not what the wrapper
    // reports.
    QComboBox& qt = popup;
    const auto shown = [&] {
        QStringList rows;
        for (int i = 0; i < qt.count(); ++i)
            rows.append(qt.itemText(i));
        return rows;
    };
    popup.addRows({ QStringLiteral("b"), QStringLiteral("d") });
    // b, d becomes a, b, d and then a, b, c, d, as insertRow() puts the new row before the one at
    // the given index. The separator has an empty text on Qt's side.
    popup.insertRow(0, QStringLiteral("a"));
    popup.insertRow(2, QStringLiteral("c"));
    popup.addSeparator();
    popup.addRow(QStringLiteral("e"));
    EXPECT_EQ(shown(), QStringList({ "a", "b", "c", "d", "", "e" }));
    // Row 3 is "d". Removing "b" above it moves the choice to row 2, on Qt's side too.
    popup.setListIndex(3);
    popup.removeRow(1);
    EXPECT_EQ(shown(), QStringList({ "a", "c", "d", "", "e" }));
    EXPECT_EQ(qt.currentIndex(), 2);
    EXPECT_EQ(qt.currentText(), QStringLiteral("d"));

    // Row 3 is the separator now that "b" is gone. Qt recognises one by its accessible
    // description, and without the enabled flag it cannot be chosen.
    const QModelIndex separator = qt.model()->index(3, 0);
    EXPECT_EQ(separator.data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("separator"));
    EXPECT_FALSE(qt.model()->flags(separator) & Qt::ItemIsEnabled);
    EXPECT_TRUE(qt.model()->flags(qt.model()->index(4, 0)) & Qt::ItemIsSelectable);

    popup.deleteAllRows();
    EXPECT_EQ(qt.count(), 0);
    EXPECT_EQ(qt.currentIndex(), -1);
}

TEST(PopupMenu, RowsOutOfRangeRaiseOutOfBounds)
{
    fw::PopupMenu popup(nullptr);
    fill(popup);
    // Three rows allow 0 to 2, and -1 for no row. list() has no such use for -1 and refuses it as
    // well.
    EXPECT_THROW(popup.setListIndex(3), fw::OutOfBoundsException);
    EXPECT_THROW(popup.list(-1), fw::OutOfBoundsException);
    EXPECT_THROW(popup.setListIndex(-2), fw::OutOfBoundsException);
    EXPECT_EQ(popup.listIndex(), -1);
}

TEST(PopupMenu, MouseDownComesBeforeTheListOpensAndCanKeepItShut)
{
    fw::Window w;
    fw::PopupMenu popup(&w);
    fill(popup);
    popup.setGeometry(10, 10, 120, 24);
    ASSERT_TRUE(uitest::activate(&w));
    // Starts as true, so the check below also fails if the handler was not called at all.
    bool viewShownAtMouseDown = true;
    fw::connectHandler(QStringLiteral("Menu_MouseDown"), popup.mouseDown, [&](int, int) {
        viewShownAtMouseDown = popup.view()->isVisible();
        // True claims the press, so the box does not go on to open its list.
        return true;
    });
    uitest::sendMouse(&popup, QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_FALSE(viewShownAtMouseDown);
    EXPECT_FALSE(popup.view()->isVisible());
}

// --- combo box ---

TEST(ComboBox, RefillLeavesNoRowAndKeepsTheTypedText)
{
    fw::ComboBox combo(nullptr);
    int changes = 0, textChanges = 0;
    fw::connectHandler(QStringLiteral("Sub_Change"), combo.change, [&] { ++changes; });
    fw::connectHandler(QStringLiteral("Sub_TextChange"), combo.textChange, [&] { ++textChanges; });
    // Text set from code raises TextChange but no Change, as no row was chosen by it.
    combo.setText(QStringLiteral("Personal"));
    combo.addRows({ QStringLiteral("No Subcategory"), QStringLiteral("Work") });
    EXPECT_EQ(combo.listIndex(), -1);
    EXPECT_EQ(combo.text(), QStringLiteral("Personal"));
    // An editable QComboBox makes a completer of its own, which would complete the typed text to a
    // row; here there must be none.
    EXPECT_EQ(combo.completer(), nullptr);
    combo.setListIndex(1);
    EXPECT_EQ(combo.text(), QStringLiteral("Work"));
    combo.setListIndex(-1);
    EXPECT_EQ(combo.text(), QStringLiteral("Work")); // -1 keeps the text
    // With no row chosen, deleting them raises nothing. The two Changes come from setListIndex(1)
    // and setListIndex(-1).
    combo.deleteAllRows();
    EXPECT_EQ(combo.text(), QStringLiteral("Work"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(textChanges, 2); // "Personal", then "Work"
}

// --- list box ---

struct ListCase {
    const char* name;
    std::function<void(fw::ListBox&)> run;
    int changes;
    int indexAtEnd;
};

void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.name;
}

class ListBoxEvents : public ::testing::TestWithParam<ListCase> {};

// Puts General at row 0, Bank at 1, Mail at 2 and Shop at 3. The tests below rely on these places
// and texts.
void fill(fw::ListBox& l)
{
    for (const char* row : { "General", "Bank", "Mail", "Shop" })
        l.addRow(QString::fromLatin1(row));
}

// The list follows the same rule as the menu: with row 2 chosen, removing row 0 gives index 1 and
// no second Change, while removing the chosen row gives -1 and one more. A neighbour is not chosen
// in its place, though Qt's tree would move its current item there.
TEST_P(ListBoxEvents, SelectionChangesAsTheFrameworkSays)
{
    const ListCase& c = GetParam();
    fw::ListBox list(nullptr);
    int changes = 0;
    fw::connectHandler(QStringLiteral("CategoryListbox_Change"), list.change, [&] { ++changes; });
    c.run(list);
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(list.listIndex(), c.indexAtEnd);
    // Checks the rows one by one, because Qt keeps the selection apart from the current item and
    // the two could disagree. For -1 no row may be selected.
    for (int r = 0; r < list.listCount(); ++r)
        EXPECT_EQ(list.selected(r), r == c.indexAtEnd) << "row " << r;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, ListBoxEvents,
    ::testing::Values(
        ListCase{"AddRowSelectsNothing", [](auto& l) { fill(l); }, 0, -1},
        ListCase{"SetAnIndex", [](auto& l) { fill(l); l.setListIndex(2); }, 1, 2},
        ListCase{"SameRowAgain", [](auto& l) { fill(l); l.setListIndex(2); l.setListIndex(2); }, 1, 2},
        ListCase{"NoneFromCode", [](auto& l) { fill(l); l.setListIndex(2); l.setListIndex(-1); }, 2, -1},
        ListCase{"RemoveTheSelectedRow", [](auto& l) { fill(l); l.setListIndex(1); l.removeRow(1); }, 2, -1},
        ListCase{"RemoveTheLastSelectedRow", [](auto& l) { fill(l); l.setListIndex(3); l.removeRow(3); }, 2, -1},
        ListCase{"RemoveARowAbove", [](auto& l) { fill(l); l.setListIndex(2); l.removeRow(0); }, 1, 1},
        ListCase{"RemoveARowBelow", [](auto& l) { fill(l); l.setListIndex(1); l.removeRow(3); }, 1, 1},
        ListCase{"DeleteAllRowsWithASelection", [](auto& l) { fill(l); l.setListIndex(0); l.deleteAllRows(); }, 2, -1},
        ListCase{"DeleteAllRowsWithout", [](auto& l) { fill(l); l.deleteAllRows(); }, 0, -1},
        ListCase{"UserSelects",
                 [](auto& l) {
                     // The qualified call goes to Qt's own method and past the wrapper, so the
                     // list hears of it only through Qt's notice, as with a user's choice.
                     fill(l);
                                                          // clang-format on
                                                          l.QTreeWidget::setCurrentItem(l.topLevelItem(3));
                                                      },
                                                      1, 3 }),
                          [](const auto& info) { return std::string(info.param.name); });

TEST(ListBox, CellsColumnsAndMultipleSelection)
{
    fw::ListBox list(nullptr, 2);
    list.addRow({ QStringLiteral("Clue 1"), QStringLiteral("Answer 1") });
    // addRow() returns the index of the new row, 1 here. One text fills the first column and
    // leaves the second to setCell().
    const int row = list.addRow(QStringLiteral("Clue 2"));
    list.setCell(row, 1, QStringLiteral("Answer 2"));
    EXPECT_EQ(list.cell(1, 1), QStringLiteral("Answer 2"));
    EXPECT_EQ(list.list(0), QStringLiteral("Clue 1"));
    EXPECT_THROW(list.cell(2, 0), fw::OutOfBoundsException);

    list.setMultipleSelection(true);
    int changes = 0;
    fw::connectHandler(QStringLiteral("L_Change"), list.change, [&] { ++changes; });
    list.setSelected(0, true);
    list.setSelected(1, true);
    EXPECT_EQ(list.selCount(), 2);
    // With rows 0 and 1 selected, ListIndex gives the first of the two.
    EXPECT_EQ(list.listIndex(), 0);
    EXPECT_EQ(changes, 2);
}

TEST(ListBox, CellClickComesBeforeQtAndCanTakeThePress)
{
    fw::Window w;
    fw::ListBox list(&w);
    list.setGeometry(0, 0, 200, 120);
    fill(list);
    list.setCellType(0, 0, fw::ListBox::CellType::CheckBox);
    list.setCellCheck(0, 0, true);
    EXPECT_TRUE(list.cellCheck(0, 0));
    ASSERT_TRUE(uitest::activate(&w));
    std::vector<QString> order;
    // What the handler returns: true takes the press away from the list, false lets it select the
    // row.
    bool take = true;
    fw::connectHandler(QStringLiteral("CategoryListBox_CellClick"), list.cellClick, [&](int row, int column, int, int) {
        order.push_back(QStringLiteral("click %1,%2").arg(row).arg(column));
        return take;
    });
    fw::connectHandler(QStringLiteral("CategoryListBox_Change"), list.change,
                       [&] { order.push_back(QStringLiteral("change")); });
    // Measured after activate(), when the window is shown and the rows are laid out.
    const QRect row2 = list.visualItemRect(list.topLevelItem(2));
    uitest::sendMouse(list.viewport(), QEvent::MouseButtonPress, row2.center());
    uitest::sendMouse(list.viewport(), QEvent::MouseButtonRelease, row2.center());
    // The press was taken, so neither the choice nor Change followed; the order below holds two
    // clicks and one change.
    EXPECT_EQ(list.listIndex(), -1);
    take = false;
    uitest::sendMouse(list.viewport(), QEvent::MouseButtonPress, row2.center());
    uitest::sendMouse(list.viewport(), QEvent::MouseButtonRelease, row2.center());
    EXPECT_EQ(list.listIndex(), 2);
    EXPECT_EQ(order, (std::vector<QString> { "click 2,0", "click 2,0", "change" }));
}

TEST(ListBox, RowsTakeTheDefaultRowHeight)
{
    fw::Window w;
    fw::ListBox list(&w);
    list.setGeometry(0, 0, 200, 120);
    list.addRow(QStringLiteral("before"));
    // Set between two rows to show that it reaches the row already there as well as the next one,
    // which also has a check box.
    list.setDefaultRowHeight(20);
    list.addRow(QStringLiteral("after"));
    list.setCellType(1, 0, fw::ListBox::CellType::CheckBox);
    ASSERT_TRUE(uitest::activate(&w));
    EXPECT_EQ(list.visualItemRect(list.topLevelItem(0)).height(), 20);
    EXPECT_EQ(list.visualItemRect(list.topLevelItem(1)).height(), 20);
    EXPECT_EQ(list.visualItemRect(list.topLevelItem(1)).width(), list.viewport()->width());
    // Back to the style's own height.
    list.setDefaultRowHeight(0);
    EXPECT_LT(list.visualItemRect(list.topLevelItem(0)).height(), 20);
}

// "got" and "lost" with the cell's text, as the list raises them.
void recordEdits(fw::ListBox& list, std::vector<QString>& order)
{
    // The handlers keep references to list and order, so both must still exist when an event
    // comes. The text is read at that moment, which shows whether the edit was already committed.
    fw::connectHandler(QStringLiteral("L_CellGotFocus"), list.cellGotFocus,
                       [&](int row, int) { order.push_back(QStringLiteral("got ") + list.cell(row, 0)); });
    fw::connectHandler(QStringLiteral("L_CellLostFocus"), list.cellLostFocus,
                       [&](int row, int) { order.push_back(QStringLiteral("lost ") + list.cell(row, 0)); });
}

TEST(ListBox, AnEditStartsWithGotFocusAndEndsWithLostFocusAfterTheCommit)
{
    fw::Window w;
    fw::ListBox list(&w);
    list.setGeometry(0, 0, 200, 120);
    fill(list);
    ASSERT_TRUE(uitest::activate(&w));
    std::vector<QString> order;
    recordEdits(list, order);
    // editCell() raises CellGotFocus before it returns, without a turn of the event loop.
    list.editCell(1, 0);
    EXPECT_EQ(order, std::vector<QString> { QStringLiteral("got Bank") });
    auto* editor = list.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Banking"));
    uitest::sendKey(editor, Qt::Key_Return, QStringLiteral("\r"));
    // Qt commits a Return after the key; CellLostFocus comes with the
    // commit, the text in the cell.
    testenv::drainEvents();
    EXPECT_EQ(order, (std::vector<QString> { "got Bank", "lost Banking" }));
}

TEST(ListBox, AnEditEndsBeforeWhateverEndedItGoesOn)
{
    fw::Window w;
    fw::ListBox list(&w);
    fw::ListBox other(&w);
    list.setGeometry(0, 0, 200, 120);
    other.setGeometry(0, 130, 200, 120);
    fill(list);
    fill(other);
    ASSERT_TRUE(uitest::activate(&w));
    std::vector<QString> order;
    recordEdits(list, order);
    // A click on another list whose Change refills the edited one.
    fw::connectHandler(QStringLiteral("O_Change"), other.change, [&] {
        // Refilling throws away the row that was edited, so the edit must have been committed and
        // closed before Change comes.
        order.push_back(QStringLiteral("change"));
        list.deleteAllRows();
        fill(list);
    });
    auto typeOver = [&](int row, const QString& text) {
        list.editCell(row, 0);
        QLineEdit* editor = nullptr;
        // An editor that has ended can stay in the viewport, hidden, until Qt deletes it later.
        // Only the visible one is in use.
        for (QLineEdit* e : list.viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
    };

    typeOver(1, QStringLiteral("Banking"));
    uitest::click(other.viewport(), other.visualItemRect(other.topLevelItem(2)).center());
    testenv::drainEvents();
    // The click ends the first edit, then Change refills the list. Row 1 is "Bank" again
    // afterwards, which is what the second half starts from.
    EXPECT_EQ(order, (std::vector<QString> { "got Bank", "lost Banking", "change" }));

    // Another edit starting ends the one under way first.
    order.clear();
    typeOver(1, QStringLiteral("Banking"));
    list.editCell(2, 0);
    // No events are drained here: the first edit is committed inside the editCell() call that
    // starts the next.
    EXPECT_EQ(order, (std::vector<QString> { "got Bank", "lost Banking", "got Mail" }));
}

// Gives null when no edit is open. Hidden editors left over from earlier edits are passed over.
QLineEdit* openEditorOf(fw::ListBox& list)
{
    for (QLineEdit* e : list.viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return nullptr;
}

// Tab and Shift+Tab move from the row that was edited, which need not be
// the chosen one (editCell() leaves the choice where it was), to the next
// row that can be edited.
TEST(ListBox, TabMovesFromTheEditedRowToTheNextRowThatCanBeEdited)
{
    struct Case {
        const char* what;
        int chosen;
        int edited;
        bool backwards;
        // The row whose editor opens, chosen; -1 for none (the edit just
        // ends, the choice stays).
        int next;
    };
    // Row 1 is the one that cannot be edited, so Tab goes from 0 to 2 and Shift+Tab from 2 to 0.
    // At either end there is no wrapping round.
    const Case cases[] = {
        { "Tab from a row edited while another is chosen", 0, 2, false, 3 },
        { "Tab over a row that cannot be edited", 0, 0, false, 2 },
        { "Shift+Tab over a row that cannot be edited", 2, 2, true, 0 },
        { "Shift+Tab on the first row", 0, 0, true, -1 },
        { "Tab on the last row", 3, 3, false, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fw::Window w;
        fw::ListBox list(&w);
        list.setGeometry(0, 0, 200, 120);
        fill(list);
        for (int row : { 0, 2, 3 })
            list.setCellType(row, 0, fw::ListBox::CellType::Editable);
        ASSERT_TRUE(uitest::activate(&w));
        // The chosen row is set before the edit starts; the first case edits row 2 while row 0
        // stays chosen, and Tab must count from 2.
        list.setListIndex(c.chosen);
        std::vector<QString> order;
        recordEdits(list, order);
        list.editCell(c.edited, 0);
        QLineEdit* editor = openEditorOf(list);
        ASSERT_NE(editor, nullptr);
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier.
        if (c.backwards)
            uitest::sendKey(editor, Qt::Key_Backtab, QString(), Qt::ShiftModifier);
        else
            uitest::sendKey(editor, Qt::Key_Tab, QStringLiteral("\t"));
        testenv::drainEvents();
        // The text was not changed, so got and lost show the same words. Row 2 followed by 3 gives
        // "got Mail", "lost Mail", "got Shop".
        std::vector<QString> expected { "got " + list.cell(c.edited, 0), "lost " + list.cell(c.edited, 0) };
        if (c.next >= 0)
            expected.push_back("got " + list.cell(c.next, 0));
        EXPECT_EQ(order, expected);
        EXPECT_EQ(openEditorOf(list) != nullptr, c.next >= 0);
        EXPECT_EQ(list.listIndex(), c.next >= 0 ? c.next : c.chosen);
    }
}

// A row's picture, tag or font changed while its cell is edited (a drag
// passing over it, a flash) leaves what the user typed in the editor.
TEST(ListBox, WhatARowShowsBesideItsTextChangesUnderItsEditorAndTheTypingStays)
{
    fw::Window w;
    fw::ListBox list(&w);
    list.setGeometry(0, 0, 200, 120);
    fill(list);
    ASSERT_TRUE(uitest::activate(&w));
    list.editCell(1, 0);
    QLineEdit* editor = openEditorOf(list);
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Banking"));
    // Puts the cursor inside the word: setting the text anew would move it to the end, 7, and the
    // check for 4 would notice.
    editor->setCursorPosition(4);
    list.setRowPicture(1, std::make_shared<fw::Picture>(16, 16));
    list.setRowTag(1, true);
    list.setCellItalic(1, 0, true);
    // The same editor object has to be there, not a new one opened with the same text.
    EXPECT_EQ(openEditorOf(list), editor);
    EXPECT_EQ(editor->text(), "Banking");
    EXPECT_EQ(editor->cursorPosition(), 4);
    EXPECT_EQ(list.cell(1, 0), "Bank");
}

TEST(ListBox, RowPicturesComeBackAsTheSameObject)
{
    fw::ListBox list(nullptr);
    fill(list);
    auto folder = std::make_shared<fw::Picture>(16, 16);
    auto open = std::make_shared<fw::Picture>(16, 16);
    list.setRowPicture(1, folder);
    EXPECT_EQ(list.rowPicture(1), folder);
    EXPECT_NE(list.rowPicture(1), open);
    EXPECT_EQ(list.rowPicture(0), nullptr);
    // The picture belongs to the row and not to the index, so it moves up to row 0.
    list.removeRow(0);
    EXPECT_EQ(list.rowPicture(0), folder);
}

// --- text field and text area ---

TEST(TextField, TheLimitHoldsTypingAndNeverCutsTextSetFromCode)
{
    fw::TextField field(nullptr);
    field.setLimitText(8);
    const QString stored = QStringLiteral("a stored password far longer than eight");
    field.setText(stored);
    EXPECT_EQ(field.text(), stored); // never cut
    // 32767 is Qt's default. The limit of 8 is kept outside Qt's maxLength, since QLineEdit would
    // cut a longer text set from code to it.
    EXPECT_EQ(field.maxLength(), 32767);

    field.setText(QStringLiteral("1234567"));
    field.setSelStart(7);
    // Seven characters leave room for one more: 8 is taken and 9 is refused.
    uitest::sendKey(&field, Qt::Key_8, QStringLiteral("8"));
    uitest::sendKey(&field, Qt::Key_9, QStringLiteral("9"));
    EXPECT_EQ(field.text(), QStringLiteral("12345678"));
    // Typing over a selection replaces it within the limit.
    field.setSelStart(0);
    field.setSelLength(fw::kSelectAll);
    // The field is full, but the selection goes first, so the length is counted as 8 - 8 + 1.
    uitest::sendKey(&field, Qt::Key_X, QStringLiteral("x"));
    EXPECT_EQ(field.text(), QStringLiteral("x"));
}

TEST(TextField, TextChangeOnlyForRealChanges)
{
    fw::TextField field(nullptr);
    int changes = 0;
    fw::connectHandler(QStringLiteral("Search_TextChange"), field.textChange, [&] { ++changes; });
    // Three changes: the first "abc", the typed "d" and the emptying. The second "abc" is the same
    // text and raises none.
    field.setText(QStringLiteral("abc"));
    field.setText(QStringLiteral("abc"));
    uitest::sendKey(&field, Qt::Key_D, QStringLiteral("d"));
    field.setText(QString());
    EXPECT_EQ(changes, 3);
}

// A key as Qt sends it, by code and text, and the text the KeyDown handler must get for it.
struct KeyCase {
    int key;
    QString qtText;
    QString keyText;
};

TEST(TextField, KeyDownGetsTheFrameworkKeyTextsAndTrueRefusesTheKey)
{
    // Qt gives no text for the arrow keys, so they are mapped by key code to characters 28 to 31.
    // Return and Enter carry the same Qt text but must arrive as 13 and 3. A key without a known
    // code passes on its text.
    const std::vector<KeyCase> cases {
        { Qt::Key_Backspace, QStringLiteral("\b"), QString(QChar(8)) },
        { Qt::Key_Delete, QString(QChar(127)), QString(QChar(127)) },
        { Qt::Key_Left, {}, QString(QChar(28)) },
        { Qt::Key_Right, {}, QString(QChar(29)) },
        { Qt::Key_Up, {}, QString(QChar(30)) },
        { Qt::Key_Down, {}, QString(QChar(31)) },
        { Qt::Key_Tab, QStringLiteral("\t"), QString(QChar(9)) },
        { Qt::Key_Return, QStringLiteral("\r"), QString(QChar(13)) },
        { Qt::Key_Enter, QStringLiteral("\r"), QString(QChar(3)) },
        { Qt::Key_Escape, QString(QChar(27)), QString(QChar(27)) },
        { Qt::Key_A, QStringLiteral("a"), QStringLiteral("a") },
        { Qt::Key_unknown, QStringLiteral("é"), QStringLiteral("é") },
    };
    fw::Window w;
    fw::TextField field(&w);
    // Gives Tab somewhere to go; with a single field the focus would stay in any case.
    fw::TextField next(&w);
    ASSERT_TRUE(uitest::activate(&w));
    for (const KeyCase& c : cases) {
        field.setFocus();
        ASSERT_TRUE(uitest::waitUntil([&] { return field.hasFocus(); }));
        field.setText(QStringLiteral("12"));
        // With the cursor between the two characters, Backspace and Delete would both have
        // something to remove if they got through.
        field.setSelStart(1);
        QString got;
        fw::connectHandler(QStringLiteral("F_KeyDown"), field.keyDown, [&](const QString& k) {
            got = k;
            return true;
        });
        uitest::sendKey(&field, c.key, c.qtText);
        EXPECT_EQ(got, c.keyText) << "key " << c.key;
        EXPECT_EQ(field.text(), QStringLiteral("12")) << "key " << c.key;
        EXPECT_TRUE(field.hasFocus()) << "a refused Tab keeps the focus";
    }
}

TEST(TextField, PastesAndCommandsAreNotFiltered)
{
    fw::TextField field(nullptr);
    int calls = 0;
    fw::connectHandler(QStringLiteral("PIN_KeyDown"), field.keyDown, [&](const QString&) {
        ++calls;
        return true;
    });
    // Ctrl+V carries the control character 22, not a typed one. The handler would refuse it, so it
    // must not be asked.
    uitest::sendKey(&field, Qt::Key_V, QString(QChar(22)), Qt::ControlModifier);
    EXPECT_EQ(calls, 0);
}

TEST(TextField, PasswordMaskingSwitchesAtRunTime)
{
    fw::TextField field(nullptr);
    field.setText(QStringLiteral("s3cret"));
    field.setPassword(true);
    EXPECT_EQ(field.echoMode(), QLineEdit::Password);
    EXPECT_EQ(field.text(), QStringLiteral("s3cret"));
    field.setPassword(false);
    EXPECT_EQ(field.displayText(), QStringLiteral("s3cret"));
}

TEST(TextField, TextChangeTellsWhatTheUsersEditStartedFrom)
{
    fw::TextField field(nullptr);
    std::vector<QString> seen;
    fw::connectHandler(QStringLiteral("F_TextChange"), field.textChange, [&] {
        // Null while the text is set by code; during a key the user pressed, it holds the text and
        // selection from before the key.
        const fw::TextField::EditStart* start = field.userEdit();
        seen.push_back(start ? QStringLiteral("%1 %2-%3").arg(start->text).arg(start->selStart).arg(start->selEnd)
                             : QStringLiteral("code"));
    });
    field.setText(QStringLiteral("abcdef"));
    field.setSelStart(1);
    field.setSelLength(2);
    uitest::sendKey(&field, Qt::Key_X, QStringLiteral("x"));
    uitest::sendKey(&field, Qt::Key_Backspace);
    field.insert(QStringLiteral("y"));
    // Typing x over "bc" (1 to 3) turns "abcdef" into "axdef" with the cursor at 2. Backspace
    // therefore starts from "axdef 2-2", and insert() counts as code.
    EXPECT_EQ(seen, (std::vector<QString> { "code", "abcdef 1-3", "axdef 2-2", "code" }));
}

TEST(TextField, WithoutUndoNoEarlierTextComesBack)
{
    // The first round shows that the keys do undo and redo, so the second proves something when
    // nothing happens.
    for (const bool undoable : { true, false }) {
        SCOPED_TRACE(undoable);
        fw::TextField field(nullptr);
        field.setUndoable(undoable);
        field.setText(QStringLiteral("earlier"));
        field.setSelStart(0);
        field.setSelLength(fw::kSelectAll);
        uitest::sendKey(&field, Qt::Key_N, QStringLiteral("n"));
        uitest::sendKey(&field, Qt::Key_Z, QString(), Qt::ControlModifier);
        EXPECT_EQ(field.text(), undoable ? QStringLiteral("earlier") : QStringLiteral("n"));
        uitest::sendKey(&field, Qt::Key_Z, QString(), Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(field.text(), QStringLiteral("n"));
    }

    // Nor from the context menu, which keeps its other rows.
    fw::Window w;
    fw::TextField field(&w);
    field.setUndoable(false);
    ASSERT_TRUE(uitest::activate(&w));
    QStringList rows;
    // Must be armed before the event is sent: the rows are checked right after sendEvent(), so
    // this has to run while the menu holds control. It also closes the menu so that the call can
    // return.
    QTimer::singleShot(0, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            // A menu text holds its shortcut after a tab; the part before it is compared.
            for (const QAction* action : popup->actions())
                if (!action->isSeparator())
                    rows << action->text().section(QLatin1Char('\t'), 0, 0);
            popup->close();
        }
    });
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), field.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&field, &menu);
    EXPECT_TRUE(rows.contains(QLineEdit::tr("&Paste"))) << rows.join(' ').toStdString();
    EXPECT_FALSE(rows.contains(QLineEdit::tr("&Undo")));
    EXPECT_FALSE(rows.contains(QLineEdit::tr("&Redo")));
}

// CR is the stored line end; Qt's widgets work in LF.
TEST(CarriageReturns, RoundTripThroughTextAreaAndLabel)
{
    const QString stored = QStringLiteral("first\rsecond && third\r\rlast\r");
    fw::TextArea area(nullptr);
    int changes = 0;
    fw::connectHandler(QStringLiteral("Notes_TextChange"), area.textChange, [&] { ++changes; });
    area.setText(stored);
    EXPECT_EQ(area.text(), stored);
    // The text area shows the text as typed, so && stays; the label below draws it as a single &,
    // yet returns the stored form from text().
    EXPECT_EQ(area.toPlainText(), QStringLiteral("first\nsecond && third\n\nlast\n"));
    area.setText(stored);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(area.lineOfPosition(0), 0);
    EXPECT_EQ(area.lineOfPosition(6), 1); // the first character of "second"
    EXPECT_EQ(area.lineOfPosition(int(stored.size())), 4);
    area.appendText(QStringLiteral("more\r"));
    EXPECT_EQ(area.text(), stored + QStringLiteral("more\r"));
    EXPECT_TRUE(area.tabChangesFocus());

    fw::Label label(nullptr);
    label.setText(stored);
    EXPECT_EQ(label.text(), stored);
    EXPECT_EQ(label.QLabel::text(), QStringLiteral("first\nsecond & third\n\nlast\n"));
    EXPECT_EQ(fw::toDisplay(QStringLiteral("a\r\nb")), QStringLiteral("a\nb"));
}

// --- fonts by name ---

// A font by name draws a text as wide as the font it should stand for: a
// family missing under its name takes fontconfig's metric-compatible
// substitute, not the wider general font.
TEST(FontNamed, AFamilyMissingUnderItsNameTakesItsSubstituteAndSystemIsTheDesktopFont)
{
    // The test needs Liberation Sans present and Arial absent; with Arial installed there would be
    // nothing to substitute.
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("Liberation Sans")))
        << "the Liberation fonts are not installed";
    ASSERT_FALSE(QFontDatabase::families().contains(QStringLiteral("Arial"), Qt::CaseInsensitive));
    const QString sample = QStringLiteral("Server Signature: 5d41402abc4b2a76b9719d911017c592");
    const auto widthIn = [&](const QFont& font) { return QFontMetrics(font).horizontalAdvance(sample); };
    // QFontInfo tells the font in use, whereas QFont::family() would just repeat the name asked
    // for.
    const auto drawnFamily = [](const QFont& font) { return QFontInfo(font).family(); };
    const auto atSize = [](QFont font) {
        font.setPixelSize(14);
        return font;
    };
    const QFont base = atSize(QFont());
    const QFont liberation = atSize(QFont(QStringLiteral("Liberation Sans")));
    const QFont general = atSize(QFontDatabase::systemFont(QFontDatabase::GeneralFont));

    const struct {
        const char* name;
        QFont expected;
    } rows[] = {
        { "Arial", liberation },           // missing, metric alias
        { "arial", liberation },           // names match without letter case
        { "Liberation Sans", liberation }, // installed under its name
        { "Geneva", general },             // missing, no alias: the default sans face
        { "System", general },
        { "system", general },
    };
    for (const auto& r : rows) {
        const QFont font = fw::fontNamed(base, QString::fromLatin1(r.name));
        EXPECT_EQ(drawnFamily(font), drawnFamily(r.expected)) << r.name;
        EXPECT_EQ(widthIn(font), widthIn(r.expected)) << r.name;
        EXPECT_EQ(font.pixelSize(), 14) << r.name << ": the size is kept";
    }
    // The general font is wider, which is what clipped "Arial" captions.
    EXPECT_GT(widthIn(general), widthIn(liberation));

    // A control's setTextFont goes the same way.
    fw::Label label(nullptr);
    label.setTextSize(14);
    label.setTextFont(QStringLiteral("Arial"));
    EXPECT_EQ(widthIn(label.font()), widthIn(liberation));
}

// A label that shrinks to fit draws a text wider than itself at the largest
// size that fits, and a text that fits at its own size; its size as set stays.
TEST(Label, ShrinkToFitDrawsATooWideTextAtTheLargestSizeThatFits)
{
    fw::Label label(nullptr);
    label.setTextFont(QStringLiteral("Arial"));
    label.setTextSize(14);
    label.resize(214, 20);
    const QString signature = QStringLiteral("5d41402abc4b2a76b9719d911017c592");
    const auto advance = [](const QFont& font, const QString& text) {
        return QFontMetrics(font).horizontalAdvance(text);
    };
    label.setText(signature);
    ASSERT_GT(advance(label.font(), signature), 214) << "the sample must be too wide at 14 pixels";
    EXPECT_EQ(label.drawnFont(), label.font()) << "off: drawn as set";

    label.setShrinkToFit(true);
    // drawnFont() gives the font the text is painted with, while font() keeps the size as set.
    const QFont drawn = label.drawnFont();
    EXPECT_LE(advance(drawn, signature), 214);
    // One pixel more must no longer fit. Together with the check above this pins the result to the
    // largest size, not just a smaller one.
    QFont oneLarger = drawn;
    oneLarger.setPixelSize(drawn.pixelSize() + 1);
    EXPECT_GT(advance(oneLarger, signature), 214) << "not the largest size that fits";
    EXPECT_EQ(drawn.family(), label.font().family());
    EXPECT_EQ(label.textSize(), 14);

    // A text that fits, a word-wrapped label and a text of several lines
    // are drawn as set; nothing goes below the smallest size.
    label.setText(QStringLiteral("-"));
    EXPECT_EQ(label.drawnFont(), label.font());
    label.setText(signature);
    // A label 20 pixels wide is far too narrow for this text, so the size stops at the lower
    // bound.
    label.resize(20, 20);
    EXPECT_EQ(label.drawnFont().pixelSize(), fw::Label::kSmallestFitSize);
    // The CR makes two lines of it, which switches the shrinking off even though the label is
    // still too narrow.
    label.setText(signature + QStringLiteral("\r") + signature);
    EXPECT_EQ(label.drawnFont(), label.font());
    label.setText(signature);
    label.setMultiline(true);
    EXPECT_EQ(label.drawnFont(), label.font());
}

// --- check boxes and radio buttons ---

TEST(CheckAndRadio, ActionsComeForRealChangesAndOnlyForTheButtonTurnedOn)
{
    fw::Window w;
    fw::CheckBox check(&w, QStringLiteral("Auto"));
    int checkActions = 0;
    fw::connectHandler(QStringLiteral("Auto_Action"), check.action, [&] { ++checkActions; });
    check.setValue(true);
    check.setValue(true);
    check.setValue(false);
    EXPECT_EQ(checkActions, 2);

    fw::RadioButton a(&w, QStringLiteral("A")), b(&w, QStringLiteral("B"));
    EXPECT_FALSE(a.value());
    EXPECT_FALSE(b.value());
    std::vector<QString> actions;
    fw::connectHandler(QStringLiteral("A_Action"), a.action, [&] { actions.push_back("A"); });
    fw::connectHandler(QStringLiteral("B_Action"), b.action, [&] { actions.push_back("B"); });
    a.setValue(true);
    // Turning B on turns A off, as both stand in the same window, but A gets no Action for that.
    b.setValue(true);
    EXPECT_FALSE(a.value());
    // Nothing changes here, so no Action comes; the next click, on A, gives the third entry.
    b.click(); // the user clicks the one already on
    a.click();
    EXPECT_EQ(actions, (std::vector<QString> { "A", "B", "A" }));
    // Leaves both buttons off, which a click cannot do, and raises no Action: the count stays at
    // 3.
    a.clearGroup();
    EXPECT_FALSE(a.value());
    EXPECT_FALSE(b.value());
    EXPECT_EQ(actions.size(), 3u);
}

// --- canvas and picture button ---

std::shared_ptr<fw::Picture> cornerPicture()
{
    // 4 x 4: (0,0) black, (1,0) white, (2,0) transparent, (3,0) almost white,
    // (0,1) half-transparent black; the rest transparent.
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixel(0, 0, qRgba(0, 0, 0, 255));
    image.setPixel(1, 0, qRgba(255, 255, 255, 255));
    image.setPixel(3, 0, qRgba(254, 255, 255, 255));
    image.setPixel(0, 1, qRgba(0, 0, 0, 128));
    return std::make_shared<fw::Picture>(image);
}

// A pixel position in cornerPicture() and the answer expected at a given screen depth. Positions
// can lie outside the 4 x 4 picture.
struct HitCase {
    int depth;
    int x, y;
    bool hit;
};

void PrintTo(const HitCase& c, std::ostream* os)
{
    *os << "depth " << c.depth << " at " << c.x << "," << c.y;
}

class PictureHit : public ::testing::TestWithParam<HitCase> {};

// Pure white misses while (254,255,255) hits, and half-transparent black hits while fully
// transparent misses. Positions outside the picture miss too. At depth 8 the colour does not
// matter: white and transparent pixels are hits.
TEST_P(PictureHit, WhiteAndTransparentAreNoHitAtDepth16And32)
{
    const HitCase& c = GetParam();
    const auto picture = cornerPicture();
    EXPECT_EQ(fw::PictureButton::hit(picture.get(), c.x, c.y, c.depth), c.hit)
        << "depth " << c.depth << " at " << c.x << "," << c.y;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Depths, PictureHit,
    ::testing::Values(
        HitCase{32, 0, 0, true}, HitCase{32, 1, 0, false}, HitCase{32, 2, 0, false},
        HitCase{32, 3, 0, true}, HitCase{32, 0, 1, true}, HitCase{32, 4, 0, false},
        HitCase{32, -1, 0, false},
        HitCase{24, 0, 0, true}, HitCase{24, 1, 0, false}, HitCase{24, 2, 0, false},
        HitCase{24, 0, 4, false},
        HitCase{16, 0, 0, true}, HitCase{16, 1, 0, false}, HitCase{16, 2, 0, false},
        HitCase{8, 1, 0, true}, HitCase{8, 2, 0, true}));
// clang-format on

class FixedScreen : public fw::ScreenInfo {
public:
    explicit FixedScreen(int depth)
        : depth_(depth)
    {
    }
    int depth() const override { return depth_; }
    QRect availableGeometry() const override { return QRect(0, 0, 1280, 800); }

private:
    int depth_;
};

TEST(PictureButton, UsesTheInstalledScreenDepthWith24CountedAs32)
{
    // The platform object is shared by the whole process, so the old screen is kept and put back
    // at the end.
    const auto saved = fw::platform().screenInfo;
    const auto picture = cornerPicture();
    fw::platform().screenInfo = std::make_shared<FixedScreen>(24);
    // Without a depth argument, hit() asks the installed screen. The white pixel at (1,0) misses
    // at 24 and hits at 8.
    EXPECT_FALSE(fw::PictureButton::hit(picture.get(), 1, 0));
    fw::platform().screenInfo = std::make_shared<FixedScreen>(8);
    EXPECT_TRUE(fw::PictureButton::hit(picture.get(), 1, 0));
    fw::platform().screenInfo = saved;
}

TEST(PictureButton, ClickOnTheIconActsOnceAndAMissIsHandedToTheWindow)
{
    struct W : fw::Window {
        int windowPresses = 0;
        // Counts the presses that the button passes on. False means the window does not claim
        // them.
        bool onMouseDown(int, int) override
        {
            ++windowPresses;
            return false;
        }
    } w;
    fw::PictureButton button(&w);
    button.setGeometry(0, 0, 4, 4);
    const auto up = cornerPicture();
    // Same pixels but another object; the checks compare pointers to tell which picture is shown.
    const auto down = cornerPicture();
    button.setUpPicture(up);
    button.setDownPicture(down);
    button.setBackdrop(up);
    int actions = 0;
    fw::connectHandler(QStringLiteral("LockButton_Action"), button.action, [&] { ++actions; });

    // On the icon: down picture while held, one Action.
    uitest::sendMouse(&button, QEvent::MouseButtonPress, QPoint(0, 0));
    EXPECT_EQ(button.backdrop(), down);
    uitest::sendMouse(&button, QEvent::MouseButtonRelease, QPoint(0, 0));
    EXPECT_EQ(button.backdrop(), up);
    EXPECT_EQ(actions, 1);

    // Dragged off and released elsewhere: springs back, no Action.
    uitest::sendMouse(&button, QEvent::MouseButtonPress, QPoint(0, 0));
    uitest::sendMouse(&button, QEvent::MouseButtonRelease, QPoint(40, 40));
    EXPECT_EQ(button.backdrop(), up);
    EXPECT_EQ(actions, 1);

    // On a white corner: no claim, the window gets the press, no MouseUp.
    int ups = 0;
    fw::connectHandler(QStringLiteral("LockButton_MouseUp"), button.mouseUp, [&](int, int) { ++ups; });
    // The handler asks press() and returns its answer. On the white pixel that is false, so the
    // press goes to the window, and the release is not reported to the button's MouseUp.
    fw::connectHandler(QStringLiteral("LockButton_MouseDown"), button.mouseDown,
                       [&](int x, int y) { return button.press(x, y); });
    uitest::sendMouse(&button, QEvent::MouseButtonPress, QPoint(1, 0));
    uitest::sendMouse(&button, QEvent::MouseButtonRelease, QPoint(1, 0));
    EXPECT_EQ(w.windowPresses, 1);
    EXPECT_EQ(ups, 0);
    EXPECT_EQ(actions, 1);

    // (-1, -1) only resets.
    button.setBackdrop(down);
    // The down picture is set by hand first, so the call has something to reset; a position off
    // the icon gives no Action.
    button.release(-1, -1);
    EXPECT_EQ(button.backdrop(), up);
    EXPECT_EQ(actions, 1);
}

} // namespace
