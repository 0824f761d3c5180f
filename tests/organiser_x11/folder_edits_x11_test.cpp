// Renames in the organiser's three folder lists under a real X server with
// a window manager, made and ended with real keys and clicks: every way an
// edit can end ends it once, that edit and no other is committed (Escape
// gives it up), and after the deferred refill the services and the category
// list hold what the commit made. Each row of the table runs in a fresh
// window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QStyleHints>
#include <QWindow>

#include <functional>
#include <optional>
#include <vector>

#include "organiser/ui/merge_category_dialog.h"
#include "organiser/ui/organize_services_dialog.h"
#include "organiser_ui/organiser_ui_test.h"
#include "placement_x11/openbox.h"
#include "support/fakes_core.h"
#include "support/ui/fakes_ui.h"
#include "support/ui/x_input.h"

namespace {

namespace x = testenv::x;
using organiser::OrganizeServicesDialog;

enum class FolderList { Categories, UpperLevels, LowerLevels };
using organisertest::now;
using organisertest::rows;
using organiserui::rowsOf;
using testenv::waitUntil;

const QStringList kServices = { "Visa|Home|Bank/Cards|100", "Loan|Home|Bank/Loans|100", "Penny|Home|Cash/Coins|100",
                                "Desk|Work|Office/Chairs|100" };

OrganizeServicesDialog& window()
{
    return organiser::organizeServicesDialogInstance();
}

fw::ListBox& listOf(FolderList which)
{
    switch (which) {
    case FolderList::Categories: return window().CategoryListbox();
    case FolderList::UpperLevels: return window().MSBSubCategoryListbox();
    case FolderList::LowerLevels: return window().LSBSubCategoryListbox();
    }
    return window().CategoryListbox();
}

fw::BevelButton& plusOf(FolderList which)
{
    switch (which) {
    case FolderList::Categories: return window().AddCategoryButton();
    case FolderList::UpperLevels: return window().AddMSBSubcategoryButton();
    case FolderList::LowerLevels: return window().AddLSBSubcategoryButton();
    }
    return window().AddCategoryButton();
}

const QStringList& addedNamesOf(FolderList which)
{
    switch (which) {
    case FolderList::Categories: return window().NewCategoryArray;
    case FolderList::UpperLevels: return window().NewMSBSubCategoryArray;
    case FolderList::LowerLevels: return window().NewLSBSubCategoryArray;
    }
    return window().NewCategoryArray;
}

int rowNamed(const fw::ListBox& list, const QString& name)
{
    return int(rowsOf(list).indexOf(name));
}

QLineEdit* editorOf(fw::ListBox& list)
{
    for (QLineEdit* e : list.viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return nullptr;
}

QPoint rowPoint(fw::ListBox& list, const QString& name)
{
    const int row = rowNamed(list, name);
    EXPECT_GE(row, 0) << name.toStdString();
    if (row < 0)
        return {};
    return x::at(*list.viewport(), list.visualItemRect(list.topLevelItem(row)).center());
}

// What each list's rows are edited to.
struct ListCase {
    FolderList list;
    const char* name;
    // The row renamed, and to what.
    const char* row;
    const char* renamed;
    // Another row of the same list; a row of another list, and that list.
    const char* sameListRow;
    FolderList otherList;
    const char* otherListRow;
    // The "+" of another list.
    FolderList otherPlus;
    // A rename made just before, whose refill is pending while the row is
    // edited: its row and new name.
    const char* earlierRow;
    const char* earlierName;
    // The services after the rename, and after the earlier one as well.
    QStringList services;
    QStringList servicesWithEarlier;
};

// clang-format off
const ListCase kLists[] = {
    {FolderList::Categories, "category", "Home", "house", "Work", FolderList::UpperLevels, "Cash",
     FolderList::UpperLevels, "Work", "office",
     {"Visa|house|Bank/Cards|NOW", "Loan|house|Bank/Loans|NOW", "Penny|house|Cash/Coins|NOW",
      "Desk|Work|Office/Chairs|100"},
     {"Visa|house|Bank/Cards|NOW", "Loan|house|Bank/Loans|NOW", "Penny|house|Cash/Coins|NOW",
      "Desk|office|Office/Chairs|NOW"}},
    {FolderList::UpperLevels, "upper level", "Bank", "money", "Cash", FolderList::Categories, "Work",
     FolderList::LowerLevels, "Cash", "purse",
     {"Visa|Home|money/Cards|NOW", "Loan|Home|money/Loans|NOW", "Penny|Home|Cash/Coins|100",
      "Desk|Work|Office/Chairs|100"},
     {"Visa|Home|money/Cards|NOW", "Loan|Home|money/Loans|NOW", "Penny|Home|purse/Coins|NOW",
      "Desk|Work|Office/Chairs|100"}},
    {FolderList::LowerLevels, "lower level", "Cards", "debit", "Loans", FolderList::UpperLevels, "Cash",
     FolderList::Categories, "Loans", "debts",
     {"Visa|Home|Bank/debit|NOW", "Loan|Home|Bank/Loans|100", "Penny|Home|Cash/Coins|100",
      "Desk|Work|Office/Chairs|100"},
     {"Visa|Home|Bank/debit|NOW", "Loan|Home|Bank/debts|NOW", "Penny|Home|Cash/Coins|100",
      "Desk|Work|Office/Chairs|100"}},
};
// clang-format on

enum class Outcome { Renamed, Unchanged, BothRenamed };

// Where the ending adds a row, whose edit the refill ends in turn.
enum class Added { Nothing, ToTheList, ToTheOtherPlusList };

struct Ending {
    const char* name;
    std::function<void(const ListCase&)> end;
    Outcome outcome;
    Added added = Added::Nothing;
    // The added row's name when its edit ends.
    const char* addedName = "";
};

// The text in the open editor of the list is replaced by typing `text`.
void typeInto(fw::ListBox& list, const QString& text)
{
    ASSERT_TRUE(waitUntil([&] { return editorOf(list) && editorOf(list)->hasFocus(); }, 5000));
    x::tap("a", { "Control_L" });
    x::type(text);
    ASSERT_EQ(editorOf(list)->text(), text);
}

// Opens the row's editor with a double-click and types the new name.
void startRename(FolderList which, const QString& row, const QString& text)
{
    fw::ListBox& list = listOf(which);
    x::click(rowPoint(list, row), { x::Left, x::Left });
    typeInto(list, text);
}

// Presses the list's "+" and types the added row's name.
void addAndName(FolderList which, const QString& text)
{
    x::click(x::centreOf(plusOf(which)));
    fw::ListBox& list = listOf(which);
    ASSERT_TRUE(waitUntil([&] { return editorOf(list) && editorOf(list)->text() == "Untitled"; }, 5000));
    typeInto(list, text);
}

// clang-format off
const Ending kEndings[] = {
    {"Return", [](const ListCase&) { x::tap("Return"); }, Outcome::Renamed},
    {"Enter", [](const ListCase&) { x::tap("KP_Enter"); }, Outcome::Renamed},
    {"Tab", [](const ListCase&) { x::tap("Tab"); }, Outcome::Renamed},
    {"Shift+Tab", [](const ListCase&) { x::tap("Tab", {"Shift_L"}); }, Outcome::Renamed},
    {"Escape", [](const ListCase&) { x::tap("Escape"); }, Outcome::Unchanged},
    {"a click in the same list", [](const ListCase& c) {
         x::click(rowPoint(listOf(c.list), c.sameListRow));
     }, Outcome::Renamed},
    {"a click in another list", [](const ListCase& c) {
         x::click(rowPoint(listOf(c.otherList), c.otherListRow));
     }, Outcome::Renamed},
    // A double-click opens the editor of the row it lands on while the
    // edit under way ends; the new edit ends unchanged with the refill.
    {"a double-click on another row of the same list", [](const ListCase& c) {
         x::click(rowPoint(listOf(c.list), c.sameListRow), {x::Left, x::Left});
     }, Outcome::Renamed},
    {"a double-click on a row of another list", [](const ListCase& c) {
         x::click(rowPoint(listOf(c.otherList), c.otherListRow), {x::Left, x::Left});
     }, Outcome::Renamed},
    // A held key repeats: the presses after the first find no editor.
    {"Return held down", [](const ListCase&) {
         for (int i = 0; i < 4; ++i)
             x::tap("Return");
     }, Outcome::Renamed},
    // The added row is named, and its edit is under way when the rename's
    // refill comes.
    {"\"+\"", [](const ListCase& c) { addAndName(c.list, "extra"); },
     Outcome::Renamed, Added::ToTheList, "extra"},
    {"another list's \"+\"", [](const ListCase& c) { addAndName(c.otherPlus, "extra"); },
     Outcome::Renamed, Added::ToTheOtherPlusList, "extra"},
    // The window has no close box: Done is how it closes.
    {"Done, which closes the window", [](const ListCase&) {
         x::click(x::centreOf(window().DoneButton()));
         EXPECT_TRUE(waitUntil([] { return !window().isVisible(); }, 5000));
     }, Outcome::Renamed},
    {"another window taking the focus", [](const ListCase&) {
         QWidget other;
         other.setWindowTitle("Another window");
         other.setGeometry(1100, 600, 120, 80);
         other.show();
         ASSERT_TRUE(waitUntil([&] { return other.windowHandle() && other.windowHandle()->isExposed(); }, 5000));
         x::click(x::centreOf(other));
         EXPECT_TRUE(waitUntil([&] { return other.isActiveWindow(); }, 5000));
     }, Outcome::Renamed},
    // An earlier rename's refill comes while the row is edited (the
    // earlier rename is made first, below).
    {"the refill timer firing", [](const ListCase&) {}, Outcome::BothRenamed},
};
// clang-format on

struct Row {
    const ListCase* list;
    const Ending* ending;
};

void PrintTo(const Row& r, std::ostream* os)
{
    *os << r.list->name << " ended by " << r.ending->name;
}

std::vector<Row> allRows()
{
    std::vector<Row> out;
    for (const ListCase& l : kLists)
        for (const Ending& e : kEndings)
            out.push_back({ &l, &e });
    return out;
}

class FolderEditsX11 : public organiserui::OrganiserWindowTest, public ::testing::WithParamInterface<Row> {
protected:
    static void SetUpTestSuite()
    {
        // Clicks of one step never run into the next step's: each click
        // waits out the double-click time, kept short here.
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(200);
        if (x::available())
            x::managerReady();
    }

    void SetUp() override
    {
        if (!x::available())
            GTEST_SKIP() << "needs an X display with XTest";
        OrganiserWindowTest::SetUp();
        organiserui::setRows(kServices);
        // Whatever the rows do, no question is asked: the names are new.
        testenv::fakeModalHook().on<organiser::MergeCategoryDialog>([this](organiser::MergeCategoryDialog& d) {
            questions << d.DescriptionText().text();
            d.NoButton().push();
        });

        // "Home" and "Bank" chosen.
        OrganizeServicesDialog& w = window();
        w.setLeft(40);
        w.setTop(40);
        open();
        ASSERT_TRUE(waitUntil(
            [&] {
                if (!w.isActiveWindow())
                    w.activateWindow();
                return w.isActiveWindow() && w.windowHandle()->isExposed();
            },
            10000));
        listOf(FolderList::Categories).setListIndex(rowNamed(listOf(FolderList::Categories), "Home"));
        listOf(FolderList::UpperLevels).setListIndex(rowNamed(listOf(FolderList::UpperLevels), "Bank"));
        x::settle();
    }

    void TearDown() override
    {
        if (!x::available())
            return;
        if (auto* w = fw::findWindow<OrganizeServicesDialog>())
            w->close();
        testenv::drainEvents();
        OrganiserWindowTest::TearDown();
    }

    // The deferred refills run, and the commits they wait for.
    static void refill()
    {
        for (int i = 0; i < 2; ++i) {
            testenv::drainEvents();
            testenv::fakeTime().advance(100);
            testenv::drainEvents();
        }
    }

    QStringList questions;
};

QStringList stamped(const QStringList& services)
{
    QStringList out;
    for (QString s : services)
        out << s.replace("NOW", now());
    return out;
}

TEST_P(FolderEditsX11, TheEndedEditAndNoOtherIsCommitted)
{
    const ListCase& c = *GetParam().list;
    const Ending& e = *GetParam().ending;
    if (e.outcome == Outcome::BothRenamed) {
        // The earlier rename, ended by Return; its refill is still to come.
        startRename(c.list, c.earlierRow, c.earlierName);
        x::tap("Return");
        ASSERT_TRUE(waitUntil([&] { return !editorOf(listOf(c.list)); }, 5000));
        x::settle();
    }
    startRename(c.list, c.row, c.renamed);
    e.end(c);
    x::settle();
    refill();

    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(testenv::fakeMessageBox().texts().isEmpty())
        << testenv::fakeMessageBox().texts().join('|').toStdString();
    // No editor is left open behind the refill.
    for (FolderList which : { FolderList::Categories, FolderList::UpperLevels, FolderList::LowerLevels })
        EXPECT_EQ(editorOf(listOf(which)), nullptr);

    const QStringList categories = rowsOf(listOf(FolderList::Categories));
    switch (e.outcome) {
    case Outcome::Unchanged:
        EXPECT_EQ(rows(), kServices);
        EXPECT_TRUE(categories.contains("Home"));
        break;
    case Outcome::Renamed: EXPECT_EQ(rows(), stamped(c.services)); break;
    case Outcome::BothRenamed: EXPECT_EQ(rows(), stamped(c.servicesWithEarlier)); break;
    }
    const bool categoryRenamed = c.list == FolderList::Categories && e.outcome != Outcome::Unchanged;
    EXPECT_EQ(categories.contains("house"), categoryRenamed);
    EXPECT_EQ(categories.contains("Home"), !categoryRenamed);
    EXPECT_EQ(categories.contains("office"), categoryRenamed && e.outcome == Outcome::BothRenamed);

    // An added row's name is recorded in its list alone, and an added
    // category is listed.
    std::optional<FolderList> addedTo;
    if (e.added == Added::ToTheList)
        addedTo = c.list;
    else if (e.added == Added::ToTheOtherPlusList)
        addedTo = c.otherPlus;
    for (FolderList which : { FolderList::Categories, FolderList::UpperLevels, FolderList::LowerLevels })
        EXPECT_EQ(addedNamesOf(which), which == addedTo ? QStringList { e.addedName } : QStringList {});
    EXPECT_EQ(categories.contains(e.addedName), addedTo == FolderList::Categories);
    if (addedTo != FolderList::Categories) {
        EXPECT_FALSE(categories.contains("Untitled"));
    }
}

INSTANTIATE_TEST_SUITE_P(EndingsByLists, FolderEditsX11, ::testing::ValuesIn(allRows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             std::string name = std::string(info.param.list->name) + "_" + info.param.ending->name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

} // namespace
