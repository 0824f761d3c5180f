// Renames in the organiser's three folder lists under a real X server with
// a window manager, made and ended with real keys and clicks, and followed
// by the next name the user types. Every way an edit can end ends it once;
// that edit and no other is committed (Escape gives it up); the next name
// lands where the ending put the user (the editor Tab, "+" or a double-click
// opened, or the list itself) and nowhere else; and once the deferred
// refills have run, the services, the stored categories and the three lists
// hold what the commits made, with the user's choices kept.
//
// Each row runs in a fresh window, at one of two paces. At machine pace the
// next name follows at once and the refill timers fire only when the test
// moves the clock, after everything. At a human pace the window's timers
// are real ones, and 150-400 ms of real time pass between the ending and
// the next name and between its keys, so the 100 ms refill asked for by the
// ending's commit fires in between, as it does for a user.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QStyleHints>
#include <QWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/loop/timer.h"
#include "framework/platform.h"
#include "framework/text/collation.h"
#include "framework/text/text.h"
#include "organiser/ui/merge_category_dialog.h"
#include "organiser/ui/organize_services_dialog.h"
#include "organiser_ui/organiser_ui_test.h"
#include "placement_x11/openbox.h"
#include "store/category_helpers.h"
#include "store/service_table.h"
#include "store/store_state.h"
#include "support/fakes_core.h"
#include "support/ui/fakes_ui.h"
#include "support/ui/x_input.h"

namespace {

namespace x = testenv::x;
using organiser::OrganizeServicesDialog;

enum class FolderList { Categories, UpperLevels, LowerLevels };
constexpr FolderList kFolderLists[] = { FolderList::Categories, FolderList::UpperLevels, FolderList::LowerLevels };
using organisertest::now;
using organisertest::rows;
using organiserui::editorOf;
using organiserui::italicRowsOf;
using organiserui::rowsOf;
using testenv::waitUntil;

// "Atlas" is a bookmark: while it is the chosen service, "-" is enabled.
const QStringList kServices = { "Atlas|Home|Bank/Cards|100",   "Visa|Home|Bank/Cards|100",  "Loan|Home|Bank/Loans|100",
                                "Fund|Home|Bank/Shares|100",   "Penny|Home|Cash/Coins|100", "Ring|Home|Gifts/Rings|100",
                                "Desk|Shop|Office/Chairs|100", "Pen|Work|Office/Pens|100" };

// What the user types as the next name, wherever it lands. No row of any
// list starts with its first letter, so in a list it moves nothing.
const QString kNextName = QStringLiteral("quay");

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

std::array<fw::Timer*, 3> refillTimers()
{
    OrganizeServicesDialog& w = window();
    return { &w.RebuildTimer(), &w.RebuildMSBSubcategoryTimer(), &w.RebuildLSBSubcategoryTimer() };
}

int rowNamed(const fw::ListBox& list, const QString& name)
{
    return int(rowsOf(list).indexOf(name));
}

QString chosenName(const fw::ListBox& list)
{
    return list.listIndex() >= 0 ? list.list(list.listIndex()) : QString();
}

QPoint rowPoint(fw::ListBox& list, const QString& name)
{
    const int row = rowNamed(list, name);
    EXPECT_GE(row, 0) << name.toStdString();
    if (row < 0)
        return {};
    return x::at(*list.viewport(), list.visualItemRect(list.topLevelItem(row)).center());
}

// Which rows of a folder list can be renamed: "All" and the reserved
// categories cannot, nor the first row of each subcategory list.
bool renamable(FolderList list, int row, const QString& name)
{
    if (list == FolderList::Categories)
        return row > 0 && !store::isReservedCategoryName(name);
    return row > 0;
}

// --- What the user expects ---

// The service table, the stored and added names and the rows chosen in the
// three lists, as the user's steps should leave them.
struct Model {
    QStringList services;
    QStringList categories;
    std::array<QStringList, 3> added;
    QString category;
    QString upper;
    QString lower;

    QStringList& addedTo(FolderList list) { return added[size_t(list)]; }
    const QStringList& addedTo(FolderList list) const { return added[size_t(list)]; }
    QString& chosen(FolderList list)
    {
        return list == FolderList::Categories ? category : list == FolderList::UpperLevels ? upper : lower;
    }

    // The user chose a row (a click, a double-click, Tab's move).
    void choose(FolderList list, const QString& name)
    {
        if (chosen(list) == name)
            return;
        chosen(list) = name;
        if (list == FolderList::Categories)
            upper = QStringLiteral("All Subcategories");
        if (list != FolderList::LowerLevels)
            lower.clear();
    }

    // A committed rename of `from` to `to` in `list`, within the category
    // and upper level chosen when its edit began.
    void rename(FolderList list, const QString& inCategory, const QString& inUpper, const QString& from,
                const QString& to)
    {
        if (from == to)
            return;
        for (QString& s : services) {
            QStringList f = s.split('|');
            if (f[3].startsWith('-'))
                continue; // a deletion mark keeps its fields
            const QString upperLevel = f[2].section('/', 0, 0);
            const QString lowerLevel = f[2].section('/', 1);
            bool changed = false;
            switch (list) {
            case FolderList::Categories:
                changed = f[1] == from;
                if (changed)
                    f[1] = to;
                break;
            case FolderList::UpperLevels:
                changed = f[1] == inCategory && upperLevel == from;
                if (changed)
                    f[2] = lowerLevel.isEmpty() ? to : to + '/' + lowerLevel;
                break;
            case FolderList::LowerLevels:
                changed = f[1] == inCategory && upperLevel == inUpper && lowerLevel == from;
                if (changed)
                    f[2] = inUpper + '/' + to;
                break;
            }
            if (changed) {
                f[3] = QStringLiteral("NOW");
                s = f.join('|');
            }
        }
        if (list == FolderList::Categories)
            categories.replaceInStrings(QRegularExpression('^' + QRegularExpression::escape(from) + '$'), to);
        if (chosen(list) == from)
            chosen(list) = to;
    }

    void add(FolderList list, const QString& name) { addedTo(list) << name; }

    // "-" turned the service into a deletion mark.
    void deleteService(const QString& name)
    {
        for (QString& s : services) {
            QStringList f = s.split('|');
            if (f[0] == name) {
                f[1] = QStringLiteral("Deleted");
                f[3] = QStringLiteral("-NOW");
                s = f.join('|');
            }
        }
    }

    QStringList liveRows() const
    {
        QStringList out;
        for (const QString& s : services)
            if (!s.section('|', 3).startsWith('-'))
                out << s;
        return out;
    }

    // The stored categories in their sorted order: "All" and the reserved
    // names first, the others alphabetically.
    QStringList sortedCategories() const
    {
        QStringList reserved, others;
        for (const char* name : { "All", "Bookmark", "Textclip", "Unsorted", "DAVoruziredive" })
            if (categories.contains(name))
                reserved << name;
        for (const QString& name : categories)
            if (!reserved.contains(name))
                others << name;
        fw::text::sortAlphabetically(others);
        return reserved + others;
    }

    static void appendAdded(QStringList& rows, const QStringList& added)
    {
        for (const QString& name : added)
            if (!rows.contains(name, Qt::CaseInsensitive))
                rows << name;
    }

    // What each list shows for the data and the choices.
    QStringList categoryRows() const
    {
        QStringList shown = sortedCategories();
        appendAdded(shown, addedTo(FolderList::Categories));
        return shown;
    }
    QStringList upperRows() const
    {
        QStringList levels;
        for (const QString& s : liveRows())
            if (s.section('|', 1, 1) == category && !s.section('|', 2, 2).isEmpty())
                levels << s.section('|', 2, 2).section('/', 0, 0);
        levels.removeDuplicates();
        fw::text::sortAlphabetically(levels);
        QStringList shown = QStringList { "All Subcategories", "No Subcategory" } + levels;
        appendAdded(shown, addedTo(FolderList::UpperLevels));
        return shown;
    }
    QStringList lowerRows() const
    {
        if (upper.isEmpty())
            return {};
        QStringList levels;
        for (const QString& s : liveRows()) {
            const QString sub = s.section('|', 2, 2);
            if (s.section('|', 1, 1) == category && sub.section('/', 0, 0) == upper && !sub.section('/', 1).isEmpty())
                levels << sub.section('/', 1);
        }
        levels.removeDuplicates();
        fw::text::sortAlphabetically(levels);
        QStringList shown = QStringList { "No Subcategory" } + levels;
        if (upper != "All Subcategories")
            appendAdded(shown, addedTo(FolderList::LowerLevels));
        return shown;
    }

    // A row chosen by a name the refilled list no longer shows: a category
    // or a lower level is then not chosen, an upper level falls back to
    // "All Subcategories".
    void settleChoices()
    {
        if (!categoryRows().contains(category)) {
            category.clear();
            upper.clear();
        }
        if (!category.isEmpty() && !upperRows().contains(upper))
            upper = QStringLiteral("All Subcategories");
        if (!lowerRows().contains(lower))
            lower.clear();
    }
};

QStringList stamped(const QStringList& services)
{
    QStringList out;
    for (QString s : services)
        out << s.replace("NOW", now());
    return out;
}

// --- The table ---

enum class Position { First, Middle, Last };
enum class Pace { Machine, Human };

// Each list's rows and names.
struct ListCase {
    FolderList list;
    const char* name;
    // The first, a middle and the last row that can be renamed.
    std::array<const char*, 3> rows;
    const char* renamed;
    // A row of another list ("" for the first named row it shows).
    FolderList otherList;
    const char* otherRow;
    // The "+" of another list.
    FolderList otherPlus;
};

// clang-format off
const ListCase kLists[] = {
    {FolderList::Categories, "category", {"Home", "Shop", "Work"}, "kiosk", FolderList::UpperLevels, "",
     FolderList::UpperLevels},
    {FolderList::UpperLevels, "upper level", {"Bank", "Cash", "Gifts"}, "money", FolderList::Categories, "Work",
     FolderList::LowerLevels},
    {FolderList::LowerLevels, "lower level", {"Cards", "Loans", "Shares"}, "debit", FolderList::UpperLevels, "Cash",
     FolderList::Categories},
};
// clang-format on

// Where the keys typed after the ending go.
struct Landing {
    enum Kind { List, Editor, OtherWindow, NoWindow };
    Kind kind = List;
    FolderList list = FolderList::Categories;
    // The row whose editor is open; empty for a row just added with "+".
    QString row;

    static Landing to(Kind kind)
    {
        Landing l;
        l.kind = kind;
        return l;
    }
    static Landing editor(FolderList list, const QString& row)
    {
        Landing l { Editor, list, row };
        return l;
    }
};

// What an ending sees and tells.
struct Context {
    const ListCase& c;
    Position position;
    Model& model;
    // The rows of the edited list when the edit ended, and the edited row.
    QStringList rowsBefore;
    int editedRow = -1;
    // A window that takes the focus from the organiser.
    std::unique_ptr<QLineEdit> otherWindow;
    // The organiser is expected to be hidden (Done) or gone afterwards.
    bool hidden = false;
    bool gone = false;

    QString sameListRow() const { return c.rows[(size_t(position) + 1) % 3]; }
    // Not the chosen row: a click on that one opens its editor.
    QString otherRow() const
    {
        if (*c.otherRow)
            return c.otherRow;
        const fw::ListBox& list = listOf(c.otherList);
        const QStringList shown = rowsOf(list);
        for (int row = 0; row < shown.size(); ++row)
            if (renamable(c.otherList, row, shown[row]) && shown[row] != "No Subcategory" && row != list.listIndex())
                return shown[row];
        return {};
    }
    // The next row that can be renamed from the edited one, `step` rows at a
    // time; empty when there is none.
    QString renamableFrom(int step) const
    {
        for (int row = editedRow + step; row >= 0 && row < rowsBefore.size(); row += step)
            if (renamable(c.list, row, rowsBefore[row]))
                return rowsBefore[row];
        return {};
    }
};

struct Ending {
    // The rename is given up; the ending is tried at machine pace only.
    enum Trait { Cancels = 1, MachineOnly = 2 };

    Ending(const char* name, std::function<Landing(Context&)> end, unsigned traits = 0)
        : name(name)
        , end(std::move(end))
        , cancels(traits & Cancels)
        , machineOnly(traits & MachineOnly)
    {
    }

    const char* name;
    std::function<Landing(Context&)> end;
    bool cancels;
    bool machineOnly;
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

// Presses the list's "+"; its added row's editor opens on "Untitled".
Landing pressPlus(FolderList which)
{
    x::click(x::centreOf(plusOf(which)));
    fw::ListBox& list = listOf(which);
    EXPECT_TRUE(waitUntil([&] { return editorOf(list) && editorOf(list)->text() == "Untitled"; }, 5000));
    return Landing::editor(which, QString());
}

// A row's editor opened by a double-click on it.
Landing doubleClick(Context& ctx, FolderList list, const QString& row)
{
    x::click(rowPoint(listOf(list), row), { x::Left, x::Left });
    ctx.model.choose(list, row);
    return Landing::editor(list, row);
}

// Tab or Shift+Tab: the edit ends, and the editor opens on the next row
// that can be renamed that way, which is chosen; at the end of the list
// there is none, and the keys go to the list.
Landing tabTo(Context& ctx, int step)
{
    if (step > 0)
        x::tap("Tab");
    else
        x::tap("Tab", { "Shift_L" });
    const QString next = ctx.renamableFrom(step);
    if (next.isEmpty())
        return {};
    ctx.model.choose(ctx.c.list, next);
    return Landing::editor(ctx.c.list, next);
}

// clang-format off
const Ending kEndings[] = {
    {"Return", [](Context&) { x::tap("Return"); return Landing {}; }},
    {"Enter", [](Context&) { x::tap("KP_Enter"); return Landing {}; }},
    {"Tab", [](Context& ctx) { return tabTo(ctx, 1); }},
    {"Shift+Tab", [](Context& ctx) { return tabTo(ctx, -1); }},
    {"Escape", [](Context&) { x::tap("Escape"); return Landing {}; }, Ending::Cancels},
    {"a click in the same list", [](Context& ctx) {
         x::click(rowPoint(listOf(ctx.c.list), ctx.sameListRow()));
         ctx.model.choose(ctx.c.list, ctx.sameListRow());
         return Landing {};
     }},
    {"a click in another list", [](Context& ctx) {
         const QString row = ctx.otherRow();
         x::click(rowPoint(listOf(ctx.c.otherList), row));
         ctx.model.choose(ctx.c.otherList, row);
         return Landing {};
     }},
    {"a double-click on another row of the same list", [](Context& ctx) {
         return doubleClick(ctx, ctx.c.list, ctx.sameListRow());
     }},
    {"a double-click on a row of another list", [](Context& ctx) {
         return doubleClick(ctx, ctx.c.otherList, ctx.otherRow());
     }},
    {"\"+\"", [](Context& ctx) { return pressPlus(ctx.c.list); }},
    {"another list's \"+\"", [](Context& ctx) { return pressPlus(ctx.c.otherPlus); }},
    // The added row is named and Tab ends its edit: there is no row after
    // it, whatever row was chosen before "+".
    {"\"+\", a name, then Tab", [](Context& ctx) {
         pressPlus(ctx.c.list);
         typeInto(listOf(ctx.c.list), "extra");
         x::tap("Tab");
         ctx.model.add(ctx.c.list, "extra");
         return Landing {};
     }},
    // At the first rows the chosen service is the bookmark "Atlas", which
    // "-" deletes; elsewhere it is none, and a click on the disabled "-"
    // ends nothing: the next name goes on in the editor.
    {"\"-\"", [](Context& ctx) {
         const bool bookmark = ctx.position == Position::First;
         EXPECT_EQ(window().DeleteBookmarkButton().isEnabled(), bookmark);
         x::click(x::centreOf(window().DeleteBookmarkButton()));
         if (!bookmark)
             return Landing::editor(ctx.c.list, ctx.c.renamed);
         ctx.model.deleteService("Atlas");
         return Landing {};
     }},
    // The window has no close box: Done is how the user closes it.
    {"Done, which closes the window", [](Context& ctx) {
         x::click(x::centreOf(window().DoneButton()));
         EXPECT_TRUE(waitUntil([] { return !window().isVisible(); }, 5000));
         ctx.hidden = true;
         return Landing::to(Landing::NoWindow);
     }},
    // The window has no close box, and refuses the window manager's close:
    // the edit goes on, and the next name is typed on to the text.
    {"the window manager's close (Alt+F4)", [](Context& ctx) {
         x::tap("F4", {"Alt_L"});
         x::pause(100);
         return Landing::editor(ctx.c.list, ctx.c.renamed);
     }},
    // The program closes it (as its quit does) while the editor is open.
    {"the window closed by the program", [](Context& ctx) {
         window().close();
         x::settle();
         ctx.gone = true;
         return Landing::to(Landing::NoWindow);
     }},
    {"another window taking the focus", [](Context& ctx) {
         ctx.otherWindow = std::make_unique<QLineEdit>();
         QLineEdit& other = *ctx.otherWindow;
         other.setWindowTitle("Another window");
         other.setGeometry(1100, 600, 120, 30);
         other.show();
         EXPECT_TRUE(waitUntil([&] { return other.windowHandle() && other.windowHandle()->isExposed(); }, 5000));
         x::click(x::centreOf(other));
         EXPECT_TRUE(waitUntil([&] { return other.isActiveWindow(); }, 5000));
         return Landing::to(Landing::OtherWindow);
     }},
    // The key repeats while held: the repeats after the first press find
    // no editor.
    {"Return held down", [](Context&) {
         x::hold("Return", 900);
         return Landing {};
     }},
    // An earlier rename's refill comes while the row is edited (the
    // earlier rename is made first, below); the edit goes on, and the
    // next name is typed on to the text.
    {"the refill timer firing", [](Context& ctx) {
         testenv::fakeTime().advance(100);
         testenv::drainEvents();
         return Landing::editor(ctx.c.list, ctx.c.renamed);
     }, Ending::MachineOnly},
};
// clang-format on

struct Row {
    const ListCase* list;
    Position position;
    const Ending* ending;
    Pace pace;
    // The pause between the ending and the next name, at a human pace.
    int pauseMs = 0;
};

const char* positionName(Position p)
{
    return p == Position::First ? "first" : p == Position::Middle ? "middle" : "last";
}

void PrintTo(const Row& r, std::ostream* os)
{
    *os << r.list->name << " (" << positionName(r.position) << " row) ended by " << r.ending->name << " at "
        << (r.pace == Pace::Human ? "a human pace" : "machine pace");
}

// At a human pace every ending of each list at its first, a middle and its
// last row; at machine pace every ending at a middle row.
std::vector<Row> rowsFor(FolderList which, Pace pace)
{
    const ListCase* list = nullptr;
    for (const ListCase& l : kLists)
        if (l.list == which)
            list = &l;
    std::vector<Row> out;
    const int pauses[] = { 150, 250, 400 };
    for (Position position : { Position::First, Position::Middle, Position::Last }) {
        if (pace == Pace::Machine && position != Position::Middle)
            continue;
        for (const Ending& e : kEndings)
            if (pace == Pace::Machine || !e.machineOnly)
                out.push_back({ list, position, &e, pace, pauses[out.size() % 3] });
    }
    return out;
}

// The organiser open on the services above, "Home" and "Bank" chosen, at
// the pace the test says.
class OrganiserX11 : public organiserui::OrganiserWindowTest {
protected:
    virtual Pace pace() const { return Pace::Human; }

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
        // At a human pace the window's timers run on real time (the clock
        // that stamps the changes stays the test's).
        if (pace() == Pace::Human)
            fw::platform().timers = fw::makeQtTimerService();
        organiserui::setRows(kServices);
        store::ServiceRecordClass& atlas = store::state().Services[0];
        atlas.ServiceWebAddress = "https://atlas.example";
        atlas.ServiceUsername = QString::fromUtf16(store::kNoUsername);
        atlas.ServicePassword = QString::fromUtf16(store::kNoPassword);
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

        model.services = kServices;
        for (const QString& name : store::state().CategoryNameArray)
            model.categories << name;
        model.category = "Home";
        model.upper = "Bank";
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

    // A step's pause: none at machine pace.
    void pause(int ms) const
    {
        if (pace() == Pace::Human)
            x::pause(ms);
    }

    void typeNextName(const QString& text) const
    {
        if (pace() == Pace::Human)
            x::typeAtPace(text, 180);
        else
            x::type(text);
    }

    // The deferred refills have run, and the commits they waited for.
    void refillsDone() const
    {
        if (pace() == Pace::Machine) {
            for (int i = 0; i < 2; ++i) {
                testenv::drainEvents();
                testenv::fakeTime().advance(100);
                testenv::drainEvents();
            }
            return;
        }
        if (!fw::findWindow<OrganizeServicesDialog>())
            return;
        EXPECT_TRUE(waitUntil(
            [] {
                for (fw::Timer* timer : refillTimers())
                    if (timer->mode() != fw::Timer::Off)
                        return false;
                return true;
            },
            5000));
        x::pause(50);
    }

    Model model;
    QStringList questions;
};

class FolderEditsX11 : public OrganiserX11, public ::testing::WithParamInterface<Row> {
protected:
    Pace pace() const override { return GetParam().pace; }
};

TEST_P(FolderEditsX11, TheNextNameLandsWhereTheEndingPutTheUserAndTheListsShowTheCommits)
{
    const Row& r = GetParam();
    const ListCase& c = *r.list;
    const Ending& e = *r.ending;
    const QString row = c.rows[size_t(r.position)];
    if (std::string(e.name) == "the refill timer firing") {
        // The earlier rename, ended by Return; its refill is still to come.
        const QString earlier = c.rows[(size_t(r.position) + 2) % 3];
        startRename(c.list, earlier, "early");
        x::tap("Return");
        ASSERT_TRUE(waitUntil([&] { return !editorOf(listOf(c.list)); }, 5000));
        x::settle();
        model.choose(c.list, earlier);
        model.rename(c.list, model.category, model.upper, earlier, "early");
    }

    startRename(c.list, row, c.renamed);
    model.choose(c.list, row);
    const QString category = model.category, upper = model.upper;

    Context ctx { c, r.position, model, rowsOf(listOf(c.list)), rowNamed(listOf(c.list), row), nullptr };
    const Landing landing = e.end(ctx);
    // The commit runs after the event that ended the edit.
    if (!e.cancels)
        model.rename(c.list, category, upper, row, c.renamed);
    pause(r.pauseMs);

    // The next name, and Return where it went into an editor.
    typeNextName(kNextName);
    switch (landing.kind) {
    case Landing::Editor: {
        fw::ListBox& list = listOf(landing.list);
        QLineEdit* editor = editorOf(list);
        ASSERT_NE(editor, nullptr) << "the editor the ending opened is gone";
        const QString typed = landing.row == c.renamed ? c.renamed + kNextName : kNextName;
        EXPECT_EQ(editor->text(), typed);
        pause(200);
        x::tap("Return");
        if (landing.row.isEmpty())
            model.add(landing.list, typed);
        else
            model.rename(landing.list, model.category, model.upper, landing.row, typed);
        break;
    }
    case Landing::OtherWindow: EXPECT_EQ(ctx.otherWindow->text(), kNextName); break;
    case Landing::List:
    case Landing::NoWindow: break;
    }
    x::settle();
    refillsDone();

    EXPECT_TRUE(questions.isEmpty()) << questions.join('|').toStdString();
    EXPECT_TRUE(testenv::fakeMessageBox().texts().isEmpty())
        << testenv::fakeMessageBox().texts().join('|').toStdString();
    EXPECT_EQ(rows(), stamped(model.services));
    QStringList stored;
    for (const QString& name : store::state().CategoryNameArray)
        stored << name;
    if (ctx.gone) {
        // No refill runs on a window that is gone, and the refill is what
        // sorts the categories.
        EXPECT_EQ(fw::findWindow<OrganizeServicesDialog>(), nullptr);
        Model sorted = model;
        sorted.categories = stored;
        EXPECT_EQ(sorted.sortedCategories(), model.sortedCategories());
        return;
    }
    EXPECT_EQ(stored, model.sortedCategories());
    EXPECT_EQ(window().isVisible(), !ctx.hidden) << "the organiser is to stay open";
    for (FolderList which : kFolderLists) {
        EXPECT_EQ(editorOf(listOf(which)), nullptr) << "an editor is left open";
        EXPECT_EQ(addedNamesOf(which), model.addedTo(which));
    }

    model.settleChoices();
    EXPECT_EQ(chosenName(listOf(FolderList::Categories)), model.category);
    EXPECT_EQ(chosenName(listOf(FolderList::UpperLevels)), model.upper);
    EXPECT_EQ(chosenName(listOf(FolderList::LowerLevels)), model.lower);
    EXPECT_EQ(rowsOf(listOf(FolderList::Categories)), model.categoryRows());
    EXPECT_EQ(rowsOf(listOf(FolderList::UpperLevels)), model.upperRows());
    EXPECT_EQ(rowsOf(listOf(FolderList::LowerLevels)), model.lowerRows());
    EXPECT_EQ(italicRowsOf(listOf(FolderList::Categories)), model.addedTo(FolderList::Categories));
}

std::string rowName(const ::testing::TestParamInfo<Row>& info)
{
    std::string name = std::string(positionName(info.param.position)) + "_row_";
    for (const char* ch = info.param.ending->name; *ch; ++ch) {
        if (*ch == '+')
            name += "plus";
        else if (*ch == '-')
            name += "minus";
        else
            name += std::isalnum(static_cast<unsigned char>(*ch)) ? *ch : '_';
    }
    return name;
}

// One suite per list and pace, so that the human-paced lists can run as
// programs of their own, side by side.
INSTANTIATE_TEST_SUITE_P(CategoriesAtMachinePace, FolderEditsX11,
                         ::testing::ValuesIn(rowsFor(FolderList::Categories, Pace::Machine)), rowName);
INSTANTIATE_TEST_SUITE_P(UpperLevelsAtMachinePace, FolderEditsX11,
                         ::testing::ValuesIn(rowsFor(FolderList::UpperLevels, Pace::Machine)), rowName);
INSTANTIATE_TEST_SUITE_P(LowerLevelsAtMachinePace, FolderEditsX11,
                         ::testing::ValuesIn(rowsFor(FolderList::LowerLevels, Pace::Machine)), rowName);
INSTANTIATE_TEST_SUITE_P(CategoriesAtAHumanPace, FolderEditsX11,
                         ::testing::ValuesIn(rowsFor(FolderList::Categories, Pace::Human)), rowName);
INSTANTIATE_TEST_SUITE_P(UpperLevelsAtAHumanPace, FolderEditsX11,
                         ::testing::ValuesIn(rowsFor(FolderList::UpperLevels, Pace::Human)), rowName);
INSTANTIATE_TEST_SUITE_P(LowerLevelsAtAHumanPace, FolderEditsX11,
                         ::testing::ValuesIn(rowsFor(FolderList::LowerLevels, Pace::Human)), rowName);

// --- The waits of the refills ---

using RefillWaitsX11 = OrganiserX11;

// Marks the list's rows as they are now: a refill makes new rows, unmarked.
constexpr int kMarkRole = Qt::UserRole + 100;
void markRows(fw::ListBox& list)
{
    for (int row = 0; row < list.listCount(); ++row)
        list.topLevelItem(row)->setData(0, kMarkRole, true);
}
bool refilledSinceMarked(const fw::ListBox& list)
{
    return list.listCount() == 0 || !list.topLevelItem(0)->data(0, kMarkRole).isValid();
}

// The user renames one category after the other with Tab: each rename's
// refill falls due while the next editor is open. None runs until the last
// editor closes; then one runs, and no other after it.
TEST_F(RefillWaitsX11, ThroughAChainOfRenamesWithTabAndOneRunsAtItsEnd)
{
    fw::ListBox& categories = listOf(FolderList::Categories);
    markRows(categories);
    startRename(FolderList::Categories, "Home", "kiosk");
    for (const char* name : { "mall", "zoo" }) {
        x::tap("Tab");
        x::pause(300);
        ASSERT_NE(editorOf(categories), nullptr);
        EXPECT_FALSE(refilledSinceMarked(categories)) << "a refill ran under the open editor";
        typeInto(categories, name);
    }
    x::pause(200);
    x::tap("Return");
    EXPECT_TRUE(refilledSinceMarked(categories));
    markRows(categories);
    x::pause(400);
    EXPECT_FALSE(refilledSinceMarked(categories)) << "a second refill ran";
    EXPECT_EQ(rowsOf(categories).mid(5), (QStringList { "kiosk", "mall", "zoo" }));
    EXPECT_EQ(chosenName(categories), "zoo");
    EXPECT_EQ(rows(),
              stamped({ "Atlas|kiosk|Bank/Cards|NOW", "Visa|kiosk|Bank/Cards|NOW", "Loan|kiosk|Bank/Loans|NOW",
                        "Fund|kiosk|Bank/Shares|NOW", "Penny|kiosk|Cash/Coins|NOW", "Ring|kiosk|Gifts/Rings|NOW",
                        "Desk|mall|Office/Chairs|NOW", "Pen|zoo|Office/Pens|NOW" }));
}

// An editor left open holds the refill of the lists, not the save of what
// the commits changed, nor the sorted categories the other windows show.
TEST_F(RefillWaitsX11, ForAnEditorLeftOpenButTheSaveDoesNot)
{
    fw::ListBox& categories = listOf(FolderList::Categories);
    markRows(categories);
    startRename(FolderList::Categories, "Home", "zeta");
    x::tap("Tab");
    EXPECT_TRUE(waitUntil([this] { return fw::FolderItem(dir_.filePath("Prefs.txt")).exists(); }, 5000));
    x::pause(300);
    ASSERT_NE(editorOf(categories), nullptr);
    EXPECT_FALSE(refilledSinceMarked(categories));
    const store::TextArray& stored = store::state().CategoryNameArray;
    EXPECT_EQ(stored.at(stored.ubound()), "zeta");
    x::tap("Escape");
    EXPECT_TRUE(refilledSinceMarked(categories));
    EXPECT_EQ(rowsOf(categories).mid(5), (QStringList { "Shop", "Work", "zeta" }));
}

// The user types a category's new name and drags a service onto another
// category at once: the press that starts the drag ends the edit, and the
// refill it asks for falls due during the drag. Run then, it would move the
// rows under the pointer; the services go to the row the user dropped them
// on, and the refill follows the drop.
TEST_F(RefillWaitsX11, ForADragOfServicesUnderWay)
{
    fw::ListBox& categories = listOf(FolderList::Categories);
    startRename(FolderList::Categories, "Home", "zeta");
    fw::ListBox& services = window().ServicesListbox();
    const QPoint from = rowPoint(services, "Visa");
    const QPoint to = rowPoint(categories, "Shop");
    x::DragWatch watch(categories.viewport());
    QElapsedTimer dragging;
    dragging.start();
    x::dragFromThisProgram(from, to, [&] { return watch.moves > 0 && dragging.elapsed() > 400; });
    EXPECT_EQ(rows().at(1), "Visa|Shop||" + now());
    EXPECT_EQ(rows().at(2), "Loan|zeta|Bank/Loans|" + now());
    EXPECT_TRUE(waitUntil(
        [&] {
            return rowsOf(categories).mid(5) == QStringList { "Shop", "Work", "zeta" };
        },
        5000))
        << rowsOf(categories).join(',').toStdString();
}

// A rename to a name that exists asks whether to merge, in a window of its
// own, after the ending has opened the next editor (Tab's on the next row,
// "+"'s on the added one). The question takes the focus; once it is
// answered, the user types on in the editor they opened.
struct QuestionCase {
    const char* ending;
    std::function<void()> end;
    // A service of the category after Home, and the added categories, once
    // the next name is in ("NOW" for the stamp of the change).
    QString desk;
    QStringList added;
};

void PrintTo(const QuestionCase& c, std::ostream* os)
{
    *os << c.ending;
}

class QuestionX11 : public OrganiserX11, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(QuestionX11, LeavesTheEditorTheEndingOpened)
{
    const QuestionCase& c = GetParam();
    fw::ListBox& categories = listOf(FolderList::Categories);
    testenv::fakeModalHook().on<organiser::MergeCategoryDialog>([this](organiser::MergeCategoryDialog& d) {
        questions << d.DescriptionText().text();
        EXPECT_TRUE(waitUntil([&] { return d.isActiveWindow(); }, 5000));
        x::pause(200);
        d.NoButton().push();
    });
    startRename(FolderList::Categories, "Home", "work");
    c.end();
    ASSERT_TRUE(waitUntil([&] { return questions.size() == 1; }, 5000));
    ASSERT_TRUE(waitUntil([this] { return window().isActiveWindow(); }, 5000));
    x::pause(250);
    ASSERT_NE(editorOf(categories), nullptr) << "the question ended the edit the user opened";
    typeInto(categories, "mall");
    x::tap("Return");
    x::pause(300);
    EXPECT_EQ(rows().at(0), "Atlas|Home|Bank/Cards|100");
    EXPECT_EQ(rows().at(6), stamped({ c.desk }).front());
    EXPECT_EQ(window().NewCategoryArray, c.added);
    EXPECT_EQ(editorOf(categories), nullptr);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(AfterTheMergeQuestion, QuestionX11, ::testing::Values(
    QuestionCase {"Tab", [] { x::tap("Tab"); }, "Desk|mall|Office/Chairs|NOW", {}},
    QuestionCase {"\"+\"", [] { x::click(x::centreOf(plusOf(FolderList::Categories))); },
                  "Desk|Shop|Office/Chairs|100", {"mall"}}),
    [](const ::testing::TestParamInfo<QuestionCase>& info) { return info.index == 0 ? "Tab" : "Plus"; });
// clang-format on

// Sees the window's lists just before it is deleted.
class DeletionWatch : public QObject {
public:
    explicit DeletionWatch(QWidget* window, std::function<void()> look)
        : look_(std::move(look))
    {
        window->installEventFilter(this);
    }
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::DeferredDelete && !seen) {
            seen = true;
            look_();
        }
        return false;
    }

private:
    std::function<void()> look_;
};

// The program closes the window (as its quit does) while an editor is open
// and a refill waits for it: the edit ends once and its commit is saved, and
// no refill runs on the closed window.
TEST_F(RefillWaitsX11, OnAWindowClosedWithAnEditorOpenNoneRuns)
{
    fw::ListBox& categories = listOf(FolderList::Categories);
    markRows(categories);
    startRename(FolderList::Categories, "Home", "zeta");
    x::tap("Tab");
    typeInto(categories, "mall");
    x::pause(300);
    ASSERT_FALSE(refilledSinceMarked(categories));
    const QString prefs = dir_.filePath("Prefs.txt");
    ASSERT_TRUE(QFile::remove(prefs));
    bool refilled = true;
    DeletionWatch watch(&window(), [&] { refilled = refilledSinceMarked(categories); });
    window().close();
    x::pause(300);
    EXPECT_EQ(fw::findWindow<OrganizeServicesDialog>(), nullptr);
    ASSERT_TRUE(watch.seen);
    EXPECT_FALSE(refilled);
    EXPECT_EQ(rows().mid(5),
              stamped({ "Ring|zeta|Gifts/Rings|NOW", "Desk|mall|Office/Chairs|NOW", "Pen|Work|Office/Pens|100" }));
    EXPECT_TRUE(QFile::exists(prefs));
}

// Hidden with an editor open, as the lock hides the windows that show
// data: the edit ends once, the refill runs on the hidden window, and the
// window comes back with the lists whole and no editor.
TEST_F(RefillWaitsX11, NotForAWindowHiddenWithAnEditorOpen)
{
    fw::ListBox& categories = listOf(FolderList::Categories);
    startRename(FolderList::Categories, "Shop", "mall");
    x::tap("Tab");
    typeInto(categories, "zoo");
    window().hide();
    // The lock shows the window again long after it hid it; under X without
    // a window manager a window shown again before its hiding is through
    // never becomes active, nor do the windows after it.
    x::pause(300);
    const QStringList renamed = stamped({ "Desk|mall|Office/Chairs|NOW", "Pen|zoo|Office/Pens|NOW" });
    EXPECT_TRUE(waitUntil([&] { return rows().mid(6) == renamed; }, 5000)) << rows().join(',').toStdString();
    EXPECT_TRUE(waitUntil(
        [&] {
            return rowsOf(categories).mid(5) == QStringList { "Home", "mall", "zoo" };
        },
        5000))
        << rowsOf(categories).join(',').toStdString();
    window().show();
    ASSERT_TRUE(waitUntil(
        [this] {
            if (!window().isActiveWindow())
                window().activateWindow();
            return window().isActiveWindow();
        },
        10000));
    x::pause(300);
    EXPECT_EQ(editorOf(categories), nullptr);
    EXPECT_EQ(rowsOf(categories).mid(5), (QStringList { "Home", "mall", "zoo" }));
    EXPECT_EQ(chosenName(categories), "zoo");
}

} // namespace
