// The floater and the main window take turns and mirror each other's
// choice: switching keeps category, sub-category, kind and service in both,
// and a choice made in one window reaches the other once, without echo.
#include "floater_fixture.h"

#include "app/ui/bundle_pictures.h"

using namespace floatertest;
using listtest::rowsOf;
using listtest::setServices;

namespace {

// Counts the change events of a pop-up that arrive with its click flag set
// (the ones its handler acts on), passing every event on to the handler.
// Code-made refills raise further events, with the flag clear.
template <class Handler>
void countChanges(fw::PopupMenu& menu, const bool& clickFlag, int& count, Handler handler)
{
    fw::connectHandler(menu.change.handlerName(), menu.change, [&menu, &clickFlag, &count, handler] {
        if (clickFlag)
            ++count;
        handler(menu);
    });
}

} // namespace

TEST_F(FloaterTest, ANewFloaterIsHiddenSmallAndEmpty)
{
    floater::FloaterWindow& f = fl();
    EXPECT_EQ(&f, &floater::floaterWindowInstance());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.width(), 395);
    EXPECT_EQ(f.height(), 60);
    EXPECT_EQ(f.TextclipButton().pos(), QPoint(238, 30));
    EXPECT_FALSE(f.DropURLProgressWheel().isVisibleTo(&f));
    EXPECT_EQ(f.WindowMoveTimer().mode(), fw::Timer::Off);
    EXPECT_EQ(f.SubCatSelectTimer().mode(), fw::Timer::Off);
    EXPECT_EQ(f.SearchEditField().limitText(), 8);
    EXPECT_EQ(f.ServiceMenu().listCount(), 0);
    EXPECT_FALSE(f.isClickOnServiceMenu || f.isClickOnCategoryPopupMenu || f.isMainToFloaterCopyInProgress);
}

TEST_F(FloaterTest, SwitchingKeepsTheChoiceInBothWindowsAndChoicesMirrorOnce)
{
    setServices({ { .ServiceName = "Mail",
                    .ServiceCategory = "Work",
                    .ServiceSubCategory = "Work/Mail",
                    .ServiceWebAddress = "mail.example" },
                  { .ServiceName = "Mail2",
                    .ServiceCategory = "Work",
                    .ServiceSubCategory = "Work/Mail",
                    .ServiceWebAddress = "mail2.example" },
                  { .ServiceName = "Post", .ServiceCategory = "Work", .ServiceSubCategory = "Work/Mail" },
                  { .ServiceName = "Wiki",
                    .ServiceCategory = "Work",
                    .ServiceSubCategory = "Work/Web",
                    .ServiceWebAddress = "wiki.example" },
                  { .ServiceName = "Bank", .ServiceCategory = "Home", .ServiceWebAddress = "bank.example" },
                  { .ServiceName = "Bar", .ServiceCategory = "Home" } });
    startInMainWindow("All");
    mainwindow::MainWindow& w = window();
    floater::FloaterWindow& f = fl();

    // The choice, made in the main window: category, sub-category, kind,
    // service.
    pick(w.CategoryPopupMenu(), w.isClickOnCategoryPopupMenu, "Work");
    chooser().chooseTag("lower:Work/Mail");
    w.doSubCategoryPopup(true, 0, 0);
    chooser().chooseText("Show Web Logins");
    w.doServiceTypePopup(true, 0, 0);
    advance(100);
    ASSERT_EQ(rows(), QStringList({ "Mail", "Mail2" }));
    chooseService("Mail2");

    w.ExpandButton_Action(w.ExpandButton());
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(store::state().MainWindowExpanded);
    EXPECT_EQ(f.CategoryPopupMenu().text(), "Work");
    EXPECT_EQ(rowsOf(f.ServiceMenu()), rows());
    EXPECT_EQ(f.ServiceMenu().text(), "Mail2");
    EXPECT_EQ(f.SubCategoryPopupCanvas().backdrop(), app::statesubcatsetPicture());
    EXPECT_EQ(f.ServiceTypePopupCanvas().backdrop(), w.ServiceTypePopupCanvas().backdrop());
    EXPECT_EQ(w.BookmarkSubcategory, "Work/Mail");
    EXPECT_EQ(mainwindow::listState().ServiceKindFilter, "Login");

    int mainServiceChanges = 0, floaterServiceChanges = 0;
    countChanges(w.ServiceMenu(), w.isClickOnServiceMenu, mainServiceChanges,
                 [&w](fw::PopupMenu& m) { w.ServiceMenu_Change(m); });
    countChanges(f.ServiceMenu(), f.isClickOnServiceMenu, floaterServiceChanges,
                 [&f](fw::PopupMenu& m) { f.ServiceMenu_Change(m); });

    // A service chosen in the floater reaches the main window; the main
    // window's handler finds its own flag clear and sends nothing back.
    pick(f.ServiceMenu(), f.isClickOnServiceMenu, "Mail");
    EXPECT_EQ(chosenRow(), "Mail");
    EXPECT_EQ(floaterServiceChanges, 1);
    EXPECT_EQ(mainServiceChanges, 0);
    EXPECT_FALSE(f.isClickOnServiceMenu);

    // A category chosen in the floater: the main window rebuilds, the
    // filters go (no Control held) and the floater shows the result.
    int mainCategoryChanges = 0, floaterCategoryChanges = 0;
    countChanges(w.CategoryPopupMenu(), w.isClickOnCategoryPopupMenu, mainCategoryChanges,
                 [&w](fw::PopupMenu& m) { w.CategoryPopupMenu_Change(m); });
    countChanges(f.CategoryPopupMenu(), f.isClickOnCategoryPopupMenu, floaterCategoryChanges,
                 [&f](fw::PopupMenu& m) { f.CategoryPopupMenu_Change(m); });
    f.CategoryPopupMenu_MouseDown(f.CategoryPopupMenu(), 1, 1);
    pick(f.CategoryPopupMenu(), f.isClickOnCategoryPopupMenu, "Home");
    EXPECT_EQ(mainCategoryChanges, 1);
    EXPECT_EQ(floaterCategoryChanges, 1);
    EXPECT_EQ(w.CategoryPopupMenu().text(), "Home");
    EXPECT_EQ(w.BookmarkSubcategory, "");
    EXPECT_EQ(mainwindow::listState().ServiceKindFilter, "");
    EXPECT_EQ(f.SubCategoryPopupCanvas().backdrop(), app::statesubcatnonePicture());
    EXPECT_EQ(rows(), QStringList({ "Bank", "Bar" }));
    EXPECT_EQ(rowsOf(f.ServiceMenu()), rows());
    EXPECT_FALSE(w.isClickOnCategoryPopupMenu);

    // Search text typed in the floater filters the main list.
    f.SearchEditField().setText(QStringLiteral("Ban"));
    EXPECT_EQ(w.SearchEditField().text(), "Ban");
    EXPECT_EQ(rows(), QStringList { "Bank" });
    EXPECT_EQ(rowsOf(f.ServiceMenu()), QStringList { "Bank" });
    EXPECT_EQ(f.SearchEditField().text(), "Ban");

    // Back to the main window: the same choice.
    f.ExpandButton_Action(f.ExpandButton());
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(store::state().MainWindowExpanded);
    EXPECT_EQ(w.CategoryPopupMenu().text(), "Home");
    EXPECT_EQ(chosenRow(), "Bank");

    // A choice in the main window reaches the hidden floater with its next
    // switch, and nothing comes back meanwhile.
    w.SearchEditField().setText(QString());
    mainServiceChanges = floaterServiceChanges = 0;
    chooseService("Bar");
    EXPECT_EQ(mainServiceChanges, 1);
    EXPECT_EQ(floaterServiceChanges, 0);
    w.ExpandButton_Action(w.ExpandButton());
    EXPECT_EQ(f.ServiceMenu().text(), "Bar");
    EXPECT_EQ(f.SearchEditField().text(), "");
    EXPECT_EQ(floaterServiceChanges, 0);
    EXPECT_EQ(mainServiceChanges, 1);
}

TEST_F(FloaterTest, ControlHeldKeepsTheFiltersOnAFloaterCategoryChange)
{
    setServices({ { .ServiceName = "Mail", .ServiceCategory = "Work", .ServiceWebAddress = "mail.example" },
                  { .ServiceName = "Post", .ServiceCategory = "Work" },
                  { .ServiceName = "Bank", .ServiceCategory = "Home", .ServiceWebAddress = "bank.example" },
                  { .ServiceName = "Bar", .ServiceCategory = "Home" } });
    startInMainWindow("Work");
    window().ExpandButton_Action(window().ExpandButton());
    floater::FloaterWindow& f = fl();

    // The kind chosen through the floater's own area; the list follows
    // 100 ms later in both windows.
    chooser().chooseText("Show Web Logins");
    EXPECT_TRUE(f.Event_MouseDown(140, 10));
    EXPECT_EQ(f.SubCatSelectTimer().mode(), fw::Timer::Single);
    advance(100);
    EXPECT_EQ(rowsOf(f.ServiceMenu()), QStringList { "Mail" });

    testenv::fakeKeyboard()->controlDown = true;
    pick(f.CategoryPopupMenu(), f.isClickOnCategoryPopupMenu, "Home");
    EXPECT_EQ(mainwindow::listState().ServiceKindFilter, "Login");
    EXPECT_EQ(rowsOf(f.ServiceMenu()), QStringList { "Bank" });
}

TEST_F(FloaterTest, FilterAreasIncludeTheirEdgesAndNothingBetweenThem)
{
    setServices({ { .ServiceName = "A" } });
    startInMainWindow("All");
    window().ExpandButton_Action(window().ExpandButton());
    floater::FloaterWindow& f = fl();
    struct Case {
        int x, y;
        int menus; // menus opened by the press
    };
    const Case cases[] = { { 124, 7, 1 }, { 133, 27, 1 }, { 134, 10, 0 }, { 135, 10, 0 },
                           { 145, 7, 1 }, { 388, 27, 1 }, { 379, 28, 0 }, { 200, 40, 0 } };
    for (const Case& c : cases) {
        const size_t before = chooser().menus.size();
        chooser().cancel();
        EXPECT_TRUE(f.Event_MouseDown(c.x, c.y));
        EXPECT_EQ(int(chooser().menus.size() - before), c.menus) << c.x << "," << c.y;
        if (c.menus == 0)
            chooser().answers.clear();
    }
}

TEST_F(FloaterTest, ADoublePressClearsBothSearchFields)
{
    setServices({ { .ServiceName = "Alpha" }, { .ServiceName = "Beta" } });
    startInMainWindow("All");
    window().ExpandButton_Action(window().ExpandButton());
    floater::FloaterWindow& f = fl();
    f.SearchEditField().setText(QStringLiteral("Al"));
    ASSERT_EQ(rows(), QStringList { "Alpha" });
    advance(1000);
    f.SearchEditField_MouseDown(f.SearchEditField(), 1, 1);
    EXPECT_EQ(f.SearchEditField().text(), "Al");
    advance(100); // 6 ticks
    f.SearchEditField_MouseDown(f.SearchEditField(), 1, 1);
    EXPECT_EQ(f.SearchEditField().text(), "");
    EXPECT_EQ(window().SearchEditField().text(), "");
    EXPECT_EQ(rowsOf(f.ServiceMenu()), QStringList({ "Alpha", "Beta" }));
}

TEST_F(FloaterTest, TheVisibleWindowLeadsTheMoves)
{
    setServices({ { .ServiceName = "A" } });
    startInMainWindow("All");
    window().ExpandButton_Action(window().ExpandButton());
    floater::FloaterWindow& f = fl();
    store::state().WindowStateChanged = false;
    f.setLeft(300);
    f.setTop(200);
    f.Event_Moved();
    advance(200);
    EXPECT_EQ(window().left(), 300);
    EXPECT_EQ(window().top(), 200);
    EXPECT_EQ(mainwindow::links().masterPasswordEditor->left(), 340);
    EXPECT_EQ(mainwindow::links().masterPasswordEditor->top(), 240);
    EXPECT_TRUE(store::state().WindowStateChanged);

    // Hidden, the floater follows nobody back.
    f.ExpandButton_Action(f.ExpandButton());
    f.setLeft(10);
    f.Event_Moved();
    advance(200);
    EXPECT_EQ(window().left(), 300);
}
