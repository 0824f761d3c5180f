// The organiser window: its opening from the main window, "Done" and every
// other end of its showing (the idle lock and the job scheduler given back
// each time), the deferred rebuilds and the help line.
#include "organiser_ui_test.h"

#include "app/ui/app_state.h"
#include "mainwindow/ui/links.h"
#include "mainwindow/ui/main_window.h"
#include "organiser/ui/organiser_rows.h"
#include "store/store_state.h"
#include "support/ui/fakes_ui.h"
#include "transfer/transfer_state.h"

namespace {

using namespace organiserui;
using organiser::OrganizeServicesDialog;

class Window : public OrganiserWindowTest {
protected:
    void SetUp() override
    {
        OrganiserWindowTest::SetUp();
        setRows({ "Link|Bookmark|Read|100", "Other link|Bookmark||100", "Mail|Work|Post/Inbox|100",
                  "Bank|Work|Money|100" });
    }

    void TearDown() override
    {
        testenv::destroyAllWindows();
        testenv::drainEvents();
        OrganiserWindowTest::TearDown();
    }

    static mainwindow::ShellServices& shell() { return *mainwindow::links().shell; }
};

TEST_F(Window, OpensFromTheButtonAndTheMenuOnBookmarkWithItsServices)
{
    mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
    int shown = 0;
    testenv::fakeModalHook().on<OrganizeServicesDialog>([&](OrganizeServicesDialog& w) {
        ++shown;
        EXPECT_EQ(w.title(), "Organize Services");
        EXPECT_EQ(w.width(), 997);
        EXPECT_EQ(w.height(), 507);
        EXPECT_EQ(w.CategoryListbox().list(w.CategoryListbox().listIndex()), "Bookmark");
        EXPECT_EQ(w.CategoryListbox().list(0), "All");
        EXPECT_EQ(w.MSBSubCategoryListbox().listIndex(), 0);
        EXPECT_EQ(rowsOf(w.MSBSubCategoryListbox()), (QStringList { "All Subcategories", "No Subcategory", "Read" }));
        EXPECT_EQ(rowsOf(w.ServicesListbox()), (QStringList { "Link", "Other link" }));
        EXPECT_EQ(w.ServicesListbox().listIndex(), 0);
        EXPECT_EQ(w.ServiceCountText().text(), "2 services found");
        EXPECT_EQ(w.SearchEditField().text(), "");
        EXPECT_EQ(w.focusWidget(), &w.CategoryListbox());
        EXPECT_TRUE(shell().autoLockSuspended());
        EXPECT_TRUE(shell().modalDialogOpen());
        w.SearchEditField().setText("Oth");
        w.DoneButton().push();
    });
    main.OrganizeServiceButton_Action(main.OrganizeServiceButton());
    EXPECT_TRUE(main.FileOrganizeServices_Action());
    EXPECT_EQ(shown, 2);
}

// However the showing ends, the program can lock itself again and the
// scheduler may start jobs.
TEST_F(Window, EveryWayOutGivesBackTheIdleLockAndTheModalFlag)
{
    struct Case {
        const char* label;
        std::function<void(OrganizeServicesDialog&)> end;
    };
    const std::vector<Case> cases = {
        { "Done", [](OrganizeServicesDialog& w) { w.DoneButton().push(); } },
        { "Return", [](OrganizeServicesDialog& w) { uitest::sendKey(&w.SearchEditField(), Qt::Key_Return, "\r"); } },
        { "closed by the program", [](OrganizeServicesDialog& w) { w.close(); } },
        { "hidden after a failure", [](OrganizeServicesDialog& w) { w.hide(); } },
    };
    mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
    for (const Case& c : cases) {
        testenv::fakeModalHook().on<OrganizeServicesDialog>(c.end);
        main.OrganizeServiceButton_Action(main.OrganizeServiceButton());
        EXPECT_FALSE(shell().autoLockSuspended()) << c.label;
        EXPECT_FALSE(shell().modalDialogOpen()) << c.label;
        EXPECT_FALSE(transfer::state().isModalDialogOpen) << c.label;
    }
}

TEST_F(Window, DoneHidesTheWindowAndKeepsWhatWasAdded)
{
    OrganizeServicesDialog& w = open();
    w.NewCategoryArray.append("Archive");
    w.DoneButton().push();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(&window(), &w);
    open();
    EXPECT_EQ(italicRowsOf(w.CategoryListbox()), (QStringList { "Archive" }));
    EXPECT_EQ(w.CategoryListbox().list(w.CategoryListbox().listIndex()), "Bookmark");
}

TEST_F(Window, TheCategoryRebuildKeepsTheChosenCategoryAndSaves)
{
    OrganizeServicesDialog& w = open();
    store::state().ServiceDataChanged = true;
    const int work = rowsOf(w.CategoryListbox()).indexOf("Work");
    w.CategoryListbox().setListIndex(work);
    store::state().CategoryNameArray.append("Archive");
    w.RebuildTimer().setMode(fw::Timer::Single);
    w.DoneButton().push();
    // It still fires on the hidden window.
    testenv::fakeTime().advance(100);
    EXPECT_EQ(w.CategoryListbox().list(w.CategoryListbox().listIndex()), "Work");
    EXPECT_TRUE(rowsOf(w.CategoryListbox()).contains("Archive"));
    EXPECT_EQ(rowsOf(w.ServicesListbox()), (QStringList { "Bank", "Mail" }));
    EXPECT_TRUE(fw::FolderItem(dir_.filePath("Prefs.txt")).exists());
}

TEST_F(Window, TheUpperLevelRebuildKeepsTheChosenLevelWhileItIsListed)
{
    OrganizeServicesDialog& w = open();
    fw::ListBox& upper = w.MSBSubCategoryListbox();
    upper.setListIndex(rowsOf(upper).indexOf("Read"));
    w.RebuildMSBSubcategoryTimer().setMode(fw::Timer::Single);
    testenv::fakeTime().advance(100);
    EXPECT_EQ(upper.list(upper.listIndex()), "Read");

    // No service files under it any more: "All Subcategories" is chosen.
    store::state().Services[0].ServiceSubCategory.clear();
    w.RebuildMSBSubcategoryTimer().setMode(fw::Timer::Single);
    testenv::fakeTime().advance(100);
    EXPECT_EQ(rowsOf(upper), (QStringList { "All Subcategories", "No Subcategory" }));
    EXPECT_EQ(upper.listIndex(), 0);
    EXPECT_EQ(rowsOf(w.LSBSubCategoryListbox()), (QStringList { "No Subcategory" }));
}

TEST_F(Window, TheHelpLineShowsDisabledControlsInRed)
{
    OrganizeServicesDialog& w = open();
    uitest::hover(&w.CategoryListbox());
    EXPECT_TRUE(w.HelpText().text().startsWith("Select a category."));
    EXPECT_EQ(w.HelpText().textColor(), QColor(0, 0, 0));
    uitest::unhover(&w.CategoryListbox());
    EXPECT_EQ(w.HelpText().text(), "");

    w.DeleteBookmarkButton().setEnabled(false);
    uitest::hover(&w.DeleteBookmarkButton());
    EXPECT_TRUE(w.HelpText().text().startsWith("Deletes the currently selected web bookmark."));
    EXPECT_EQ(w.HelpText().textColor(), QColor(170, 0, 0));

    uitest::hover(&w.AddLSBSubcategoryButton());
    const QString lower = w.HelpText().text();
    uitest::hover(&w.AddMSBSubcategoryButton());
    EXPECT_EQ(w.HelpText().text(), lower);
    EXPECT_TRUE(lower.startsWith("Add a new subcategory."));
}

TEST_F(Window, TheSearchTakesFourteenCharactersAndFilters)
{
    OrganizeServicesDialog& w = open();
    w.CategoryListbox().setListIndex(0);
    EXPECT_EQ(w.SearchEditField().limitText(), 14);
    w.SearchEditField().setText("%ank");
    EXPECT_EQ(rowsOf(w.ServicesListbox()), (QStringList { "Bank" }));
    w.CategoryListbox().setListIndex(1);
    EXPECT_EQ(w.SearchEditField().text(), "");
    EXPECT_EQ(rowsOf(w.ServicesListbox()), (QStringList { "Link", "Other link" }));
}

} // namespace
