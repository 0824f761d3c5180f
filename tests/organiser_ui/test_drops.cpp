// Drag and drop in the organiser, driven by the drag events Qt delivers to
// the lists' views: the drop rules per list, the highlight under a drag,
// the flash of the row that took a drop, and text from other programs.
#include "organiser_ui_test.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include "organiser/ui/organiser_rows.h"
#include "store/store_state.h"
#include "support/fakes_core.h"

namespace {

using namespace organiserui;
using organiser::OrganizeServicesDialog;
using organiser::rowHighlighted;

// Where a drag over that row of the list is, in its view; a row past the
// last lies below the rows.
QPoint pointOf(fw::ListBox& list, int row)
{
    // The rectangle is in the view's own coordinates, the same ones the drag events use.
    if (row < list.listCount())
        return list.visualItemRect(list.topLevelItem(row)).center();
    // Works only for a list short enough to leave free space at the bottom of its view.
    return QPoint(5, list.viewport()->height() - 3);
}

// Sends the enter and then the move, the order in which Qt reports a drag. The events only point
// to the mime data, which may live on the stack because both are handled before the function
// returns. The default text is enough when a test looks at the highlight alone.
void dragOver(fw::ListBox& list, int row, const QString& text = "\tx")
{
    QMimeData mime;
    mime.setText(text);
    QDragEnterEvent enter(pointOf(list, row), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    QDragMoveEvent move(pointOf(list, row), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &move);
}

void leave(fw::ListBox& list)
{
    QDragLeaveEvent e;
    QApplication::sendEvent(list.viewport(), &e);
}

void drop(fw::ListBox& list, int row, const QString& text)
{
    // A real drop follows a drag over the row, so the list first goes through its highlight and
    // then gets the drop.
    dragOver(list, row, text);
    QMimeData mime;
    mime.setText(text);
    QDropEvent e(QPointF(pointOf(list, row)), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &e);
}

int rowNamed(const fw::ListBox& list, const QString& name)
{
    return int(rowsOf(list).indexOf(name));
}

class Drops : public OrganiserWindowTest {
protected:
    void SetUp() override
    {
        OrganiserWindowTest::SetUp();
        // The tests use these places in the table: Mail 1, Bank 2, Desk 3, Ghost 5. Ghost is a
        // deletion mark by its negative update time alone, although its category is still Work, so
        // it is not listed.
        setRows({ "Link|Bookmark|Read/Later|100", "Mail|Work|Post/Inbox|100", "Bank|Work|Money|100", "Desk|Work||100",
                  "Sofa|Home|House|100", "Ghost|Work||-100" });
        OrganizeServicesDialog& w = open();
        w.CategoryListbox().setListIndex(rowNamed(w.CategoryListbox(), "Work"));
        // Cleared after the window is open and Work is chosen, so that a set flag later on comes
        // from the drop.
        store::state().ServiceDataChanged = false;
    }

    fw::ListBox& categories() { return window().CategoryListbox(); }
    fw::ListBox& upper() { return window().MSBSubCategoryListbox(); }
    fw::ListBox& lower() { return window().LSBSubCategoryListbox(); }
};

TEST_F(Drops, OntoACategoryBookmarkKeepsSubcategoriesOthersClearThem)
{
    // Mail keeps "Post/Inbox" under Bookmark, whereas Bank loses "Money" when it goes to Home.
    drop(categories(), rowNamed(categories(), "Bookmark"), "\tMail");
    drop(categories(), rowNamed(categories(), "Home"), "\tBank");
    EXPECT_EQ(rows().mid(1, 2), (QStringList { "Mail|Bookmark|Post/Inbox|" + now(), "Bank|Home||" + now() }));
    // They leave the list at once; nothing is chosen.
    EXPECT_EQ(rowsOf(window().ServicesListbox()), (QStringList { "Desk" }));
    EXPECT_EQ(window().ServicesListbox().listIndex(), -1);
    EXPECT_TRUE(store::state().ServiceDataChanged);
    // The drop has also saved: the file did not exist before it.
    EXPECT_TRUE(fw::FolderItem(dir_.filePath("Prefs.txt")).exists());
}

TEST_F(Drops, RefusedRowsChangeNothingAndDoNotFlash)
{
    const QStringList before = rows();
    // Row 0 stands for all categories or all subcategories, which is no place to move to. The row
    // equal to listCount is the free space below the last one.
    drop(categories(), 0, "\tMail");
    drop(categories(), categories().listCount(), "\tMail");
    drop(upper(), 0, "\tMail");
    drop(upper(), upper().listCount(), "\tMail");
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(window().FolderFlashTimer().mode(), fw::Timer::Off);
    // A refused drop does not save either, so there is still no data file.
    EXPECT_FALSE(fw::FolderItem(dir_.filePath("Prefs.txt")).exists());
}

TEST_F(Drops, OntoTheUpperLevelGivesThatLevelAlone)
{
    // Mail had "Post/Inbox"; its lower level does not go along to the new upper one.
    drop(upper(), rowNamed(upper(), "Money"), "\tMail");
    EXPECT_EQ(rows().at(1), "Mail|Work|Money|" + now());
    // Row 1 is "No Subcategory", so this drop empties the subcategory.
    drop(upper(), 1, "\tBank");
    EXPECT_EQ(rows().at(2), "Bank|Work||" + now());
    // Post has gone because Mail was its only service. Money stays: Bank left it, but Mail has
    // just arrived.
    EXPECT_EQ(rowsOf(upper()), (QStringList { "All Subcategories", "No Subcategory", "Money" }));
}

TEST_F(Drops, WhenTheChosenUpperLevelEmptiesOnlyServicesWithoutOneAreListed)
{
    upper().setListIndex(rowNamed(upper(), "Money"));
    drop(upper(), 1, "\tBank");
    // Money is gone with its only service, and no upper level is chosen.
    EXPECT_EQ(rowsOf(upper()), (QStringList { "All Subcategories", "No Subcategory", "Post" }));
    EXPECT_EQ(upper().listIndex(), -1);
    // Desk never had a subcategory and Bank has just lost its own. Mail, still in "Post/Inbox", is
    // not listed although no upper level is chosen.
    EXPECT_EQ(rowsOf(window().ServicesListbox()), (QStringList { "Bank", "Desk" }));
}

TEST_F(Drops, OntoTheLowerLevelUnderTheChosenUpperLevel)
{
    struct Case {
        const char* upperRow;
        const char* lowerRow;
        const char* result;
    };
    const Case cases[] = {
        { "Post", "Inbox", "Post/Inbox" },
        { "Post", "No Subcategory", "Post" },
        { "All Subcategories", "No Subcategory", "" },
        { "No Subcategory", "No Subcategory", "" },
    };
    for (const Case& c : cases) {
        // Each case starts from a subcategory that none of them expects, so a drop that did
        // nothing would show, also where the result is empty.
        store::state().Services.at(3).ServiceSubCategory = "Money/Old";
        upper().setListIndex(rowNamed(upper(), c.upperRow));
        // The chosen upper level supplies the first part and the row under the drop the second:
        // Post and Inbox give "Post/Inbox". Where the upper choice is one of the two general rows,
        // nothing is left to store.
        drop(lower(), rowNamed(lower(), c.lowerRow), "\tDesk");
        EXPECT_EQ(rows().at(3), QString("Desk|Work|") + c.result + "|" + now()) << c.upperRow << " " << c.lowerRow;
    }
}

TEST_F(Drops, TheLowerLevelChosenBeforeIsChosenAgain)
{
    upper().setListIndex(rowNamed(upper(), "Post"));
    lower().setListIndex(rowNamed(lower(), "Inbox"));
    // Row 0 of the lower list is "No Subcategory", so Bank gets the upper level "Post" alone. It
    // is therefore missing below, where Inbox is chosen again and lists just Mail.
    drop(lower(), 0, "\tBank");
    EXPECT_EQ(rows().at(2), "Bank|Work|Post|" + now());
    EXPECT_EQ(upper().list(upper().listIndex()), "Post");
    EXPECT_EQ(lower().list(lower().listIndex()), "Inbox");
    // Its change refilled the services and chose the first.
    EXPECT_EQ(rowsOf(window().ServicesListbox()), (QStringList { "Mail" }));
    EXPECT_EQ(window().ServicesListbox().listIndex(), 0);
}

TEST_F(Drops, TextFromAnotherProgramMovesTheNamedServicesWithOneStamp)
{
    // There is no TAB at the start, as in text from elsewhere. Nobody matches no service and is
    // passed over, and Ghost is a deletion mark, which a drop leaves as it is.
    drop(categories(), rowNamed(categories(), "Home"), "Mail\tNobody\tBank\tGhost");
    EXPECT_EQ(rows().mid(1, 2), (QStringList { "Mail|Home||" + now(), "Bank|Home||" + now() }));
    EXPECT_EQ(rows().at(5), "Ghost|Work||-100");
}

TEST_F(Drops, AnAddedCategoryIsListedWhenItTakesADrop)
{
    // The name is only in the window's own array so far, and the rebuild puts it in the list, with
    // Work still chosen.
    window().NewCategoryArray.append("Archive");
    window().rebuildCategoryListbox("Work");
    const int archive = rowNamed(categories(), "Archive");
    // A missing name would give -1, and row 0 takes no drop.
    ASSERT_GT(archive, 0);
    // No service has this name, so nothing moves, yet the drop alone is enough to enter the
    // category in the store. Its row stays in italics.
    drop(categories(), archive, "\tNobody");
    const store::TextArray& names = store::state().CategoryNameArray;
    EXPECT_NE(std::find(names.begin(), names.end(), "Archive"), names.end());
    EXPECT_EQ(italicRowsOf(categories()), (QStringList { "Archive" }));
}

TEST_F(Drops, TheRowUnderADragIsHighlightedUntilItMovesOrLeaves)
{
    dragOver(categories(), 3);
    EXPECT_TRUE(rowHighlighted(categories(), 3));
    // The drag enters again without having left, and the highlight still moves from row 3 to row 5
    // and does not stay on both.
    dragOver(categories(), 5);
    EXPECT_FALSE(rowHighlighted(categories(), 3));
    EXPECT_TRUE(rowHighlighted(categories(), 5));
    leave(categories());
    EXPECT_FALSE(rowHighlighted(categories(), 5));
    // -1 means that no row is remembered as lying under a drag.
    EXPECT_EQ(window().LastCategoryDropRow, -1);

    dragOver(categories(), 0);
    // Row 0 takes no drop in the first two lists and so is not highlighted; in the lower level it
    // is "No Subcategory", which does take one.
    dragOver(upper(), 0);
    EXPECT_FALSE(rowHighlighted(categories(), 0));
    EXPECT_FALSE(rowHighlighted(upper(), 0));
    dragOver(lower(), 0);
    EXPECT_TRUE(rowHighlighted(lower(), 0));
}

TEST_F(Drops, TheRowThatTookADropFlashesOnce)
{
    const int home = rowNamed(categories(), "Home");
    drop(categories(), home, "\tMail");
    // The drag's highlight goes with the drop, and the flash comes afterwards. On the fake clock
    // the row is plain at 0, highlighted at 150, plain at 300 with the timer off, and still plain
    // at 800.
    EXPECT_FALSE(rowHighlighted(categories(), home));
    testenv::fakeTime().advance(150);
    EXPECT_TRUE(rowHighlighted(categories(), home));
    testenv::fakeTime().advance(150);
    EXPECT_FALSE(rowHighlighted(categories(), home));
    EXPECT_EQ(window().FolderFlashTimer().mode(), fw::Timer::Off);
    testenv::fakeTime().advance(500);
    EXPECT_FALSE(rowHighlighted(categories(), home));
}

// Text dropped from another program leaves the organiser's editor open
// (the user's typing goes on), here on the row that takes the drop: the
// services move at once, the highlight and the flash leave the typed name
// alone, and the refill of the levels waits for the edit's end.
TEST_F(Drops, ADropFromElsewhereLeavesTheOpenEditorAloneAndTheLevelsFollowItsEnd)
{
    const int post = rowNamed(upper(), "Post");
    upper().setListIndex(post);
    upper().editCell(post, 0);
    QLineEdit* editor = editorOf(upper());
    ASSERT_NE(editor, nullptr);
    // Typed but not entered, so the level is still called Post when the drop comes, and Bank is
    // stored under that name.
    editor->setText("Drafts");
    drop(upper(), post, "\tBank");
    testenv::fakeTime().advance(400);
    EXPECT_EQ(rows().at(2), "Bank|Work|Post|" + now());
    EXPECT_EQ(rowsOf(window().ServicesListbox()), (QStringList { "Bank", "Mail" }));
    // The same pointer shows that the editor was never closed and opened again.
    ASSERT_EQ(editorOf(upper()), editor);
    EXPECT_EQ(editor->text(), "Drafts");
    // Bank was Money's only service, so a refill would have removed that row. It would also have
    // taken the row being edited away from its editor.
    EXPECT_TRUE(rowsOf(upper()).contains("Money")) << "refilled under the open editor";

    uitest::sendKey(editor, Qt::Key_Return, "\r");
    // The end of the edit leaves work for later, so the waiting events and the fake timers are run
    // before the lists are read.
    testenv::drainEvents();
    testenv::fakeTime().advance(100);
    EXPECT_EQ(rows().at(1), "Mail|Work|Drafts/Inbox|" + now());
    // The rename takes Bank along, since the drop had already put it under Post. Mail keeps its
    // lower level and only the upper one changes.
    EXPECT_EQ(rows().at(2), "Bank|Work|Drafts|" + now());
    EXPECT_EQ(rowsOf(upper()), (QStringList { "All Subcategories", "No Subcategory", "Drafts" }));
    EXPECT_EQ(upper().list(upper().listIndex()), "Drafts");
    EXPECT_EQ(rowsOf(lower()), (QStringList { "No Subcategory", "Inbox" }));
    EXPECT_EQ(editorOf(upper()), nullptr);
}

TEST_F(Drops, TheDragTextNamesTheChosenServicesInListOrder)
{
    OrganizeServicesDialog& w = window();
    w.CategoryListbox().setListIndex(0);
    organiser::ServicesListBox& list = w.ServicesListbox();
    // Row 0 of the categories lists the five live services; Ghost is not among them.
    ASSERT_GE(list.listCount(), 5);
    list.setListIndex(-1);
    // Row 4 is chosen before row 1 on purpose: the names must come out in list order, not in the
    // order of choosing.
    list.setSelected(4, true);
    list.setSelected(1, true);
    EXPECT_EQ(w.ServicesListbox_DragRow(list), "\t" + list.list(1) + "\t" + list.list(4));
}

TEST_F(Drops, TheServiceListReordersItsOwnRowsAndTakesNoOtherDrops)
{
    OrganizeServicesDialog& w = window();
    w.CategoryListbox().setListIndex(0);
    organiser::ServicesListBox& list = w.ServicesListbox();
    const QStringList before = rowsOf(list);
    const QStringList table = rows();
    ASSERT_GE(before.size(), 4);
    list.setListIndex(-1);
    list.setSelected(0, true);
    list.setSelected(2, true);
    // The target counts the rows as they were before the move. Rows 0 and 2 are taken out and put
    // in front of the old row 4, behind the old rows 1 and 3, which gives the order 1, 3, 0, 2.
    list.moveChosenRowsTo(4);
    EXPECT_EQ(rowsOf(list).mid(0, 4), (QStringList { before[1], before[3], before[0], before[2] }));
    // The moved rows stay chosen at their new places, and no others are.
    EXPECT_TRUE(list.selected(2));
    EXPECT_TRUE(list.selected(3));
    EXPECT_EQ(list.selCount(), 2);
    // The new order is only in the list; the service table keeps its own.
    EXPECT_EQ(rows(), table);

    // Text from elsewhere is refused.
    QMimeData mime;
    mime.setText("\tMail");
    QDropEvent e(QPointF(pointOf(list, 0)), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &e);
    EXPECT_FALSE(e.isAccepted());
    EXPECT_EQ(rows(), table);
}

class LongList : public OrganiserWindowTest {};

TEST_F(LongList, ADropKeepsTheServiceListWhereItWasScrolled)
{
    QStringList table;
    // The numbers are padded to two digits, as in "Service 05", so sorting by name also sorts by
    // number.
    for (int i = 0; i < 60; ++i)
        table.append(QString("Service %1|Work||100").arg(i, 2, 10, QChar('0')));
    // setRows lists just the categories in use, so one service under Home is needed to have a row
    // to drop on.
    table.append("Sofa|Home||100");
    setRows(table);
    OrganizeServicesDialog& w = open();
    w.CategoryListbox().setListIndex(rowNamed(w.CategoryListbox(), "Work"));
    organiser::ServicesListBox& list = w.ServicesListbox();
    // Lets the list finish its pending work before it is scrolled; the assertion then makes sure
    // that the position was really reached.
    testenv::drainEvents();
    list.setScrollPosition(20);
    ASSERT_EQ(list.scrollPosition(), 20);
    drop(w.CategoryListbox(), rowNamed(w.CategoryListbox(), "Home"), "\tService 55\tService 56\tService 57");
    testenv::drainEvents();
    // Three of the 60 services have moved to Home. The list was filled again for that, but it
    // neither jumps to the top nor chooses a row.
    EXPECT_EQ(list.listCount(), 57);
    EXPECT_EQ(list.scrollPosition(), 20);
    EXPECT_EQ(list.listIndex(), -1);
}

} // namespace
