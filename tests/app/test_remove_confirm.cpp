// The confirmation before a service is removed, and the deletion record and
// job hand-over of its Yes.
#include <gtest/gtest.h>

#include "app/ui/remove_confirm_dialog.h"
#include "app_fixture.h"
#include "distribution/job_list.h"
#include "framework/time/clock.h"
#include "mainwindow/ui/main_window.h"
#include "store/category_helpers.h"
#include "store/data_file.h"
#include "store/service_table.h"
#include "store/store_state.h"
#include "support/ui/fakes_ui.h"
#include "transfer/transfer_state.h"

namespace apptest {
namespace {

// Starts each test with three services, Alpha, Beta and Gamma, all in the category Work and listed
// in the main window. A service's row in the list equals its index in Services until one is
// removed. The tests select a row, push a button of the shared dialog and then read the global
// store, transfer and job states.
class RemoveConfirmTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(dataFolder().createAsFolder());
        store::StoreState& s = store::state();
        s.PrefsFile = prefsFile();
        s.MasterPassword = QStringLiteral("pw");
        s.StartupComplete = true;
        s.LastSelectedCategory = QStringLiteral("All");
        // Emptied first so that the three services get the indexes 0 to 2 that the tests use.
        s.Services.clear();
        for (const char* name : { "Alpha", "Beta", "Gamma" })
            add(QString::fromLatin1(name), QStringLiteral("Work"));
        store::initReservedCategoryNames();
        store::addCategoryIfNew(QStringLiteral("Work"), false);
        // The flag is off only while the category menus are rebuilt, and on again before the
        // service menu is filled.
        s.StartupComplete = false;
        store::rebuildCategoryMenus();
        s.StartupComplete = true;
        main().rebuildServiceMenu();
        // The rows chosen later depend on this count; on failure the texts of the message boxes
        // shown so far are printed.
        ASSERT_EQ(main().ServiceMenu().listCount(), 3) << testenv::fakeMessageBox().texts().join(u'|').toStdString();
    }

    void add(const QString& name, const QString& category)
    {
        // No field is left empty and the two times differ by one, so the tests can tell a cleared,
        // kept or swapped field apart.
        store::state().Services.append({ .ServiceName = name,
                                         .ServiceCategory = category,
                                         .ServiceLastUseTime = QStringLiteral("3700000001"),
                                         .ServiceNotes = QStringLiteral("notes"),
                                         .ServicePassword = QStringLiteral("secret"),
                                         .ServiceSubCategory = QStringLiteral("Sub/Level"),
                                         .ServiceType = QStringLiteral("Username/Password"),
                                         .ServiceUpdateTime = QStringLiteral("3700000000"),
                                         .ServiceUseCount = 7,
                                         .ServiceUsername = QStringLiteral("user"),
                                         .ServiceWebAddress = QStringLiteral("https://example.test/") });
    }

    void addJob(const QString& name, const QString& type, const QString& every, const QString& categories)
    {
        // The job list is a set of parallel arrays: a job is the entries at one index, so each
        // array must grow by one here or later jobs would be misaligned.
        distribution::JobListState& j = distribution::jobs();
        j.ImportExportNameArray.append(name);
        j.ImportExportTypeArray.append(type);
        j.ImportExportEveryArray.append(every);
        j.ImportExportPasswordArray.append(QString());
        j.ImportExportFilePathURLArray.append(QString());
        j.ImportExportCategoriesArray.append(categories);
    }

    mainwindow::MainWindow& main() { return mainwindow::mainWindowInstance(); }
    void select(int row) { main().ServiceMenu().setListIndex(row); }
};

TEST_F(RemoveConfirmTest, YesTurnsTheServiceIntoADeletionRecordAndSaves)
{
    store::state().ServiceDataChanged = true;
    select(1);
    app::RemoveConfirmDialog& confirm = app::removeConfirmDialogInstance();
    // Set by hand because the test shows the dialog directly; the false checked at the end then
    // proves that Yes clears it.
    transfer::state().isModalDialogOpen = true;
    confirm.show();
    confirm.YesButton().push();

    const store::StoreState& s = store::state();
    // The record stays at index 1 in Services; only the list in the window gets shorter.
    EXPECT_EQ(s.Services[1].ServiceName, QStringLiteral("Beta"));
    // The new time is the current one with a minus in front, such as "-3700000100". The expected
    // value is read after the push, so both readings must fall in the same whole second.
    EXPECT_EQ(s.Services[1].ServiceUpdateTime, QStringLiteral("-") + QString::number(qint64(fw::now().totalSeconds())));
    EXPECT_EQ(s.Services[1].ServiceCategory, QStringLiteral("Deleted"));
    // User name and password become the letter O, while notes and web address become empty.
    EXPECT_EQ(s.Services[1].ServiceUsername, QStringLiteral("O"));
    EXPECT_EQ(s.Services[1].ServicePassword, QStringLiteral("O"));
    EXPECT_EQ(s.Services[1].ServiceNotes, QString());
    EXPECT_EQ(s.Services[1].ServiceWebAddress, QString());
    // Name, titles, sub-category and use stay.
    EXPECT_EQ(s.Services[1].ServiceType, QStringLiteral("Username/Password"));
    EXPECT_EQ(s.Services[1].ServiceSubCategory, QStringLiteral("Sub/Level"));
    EXPECT_EQ(s.Services[1].ServiceUseCount, 7);
    EXPECT_EQ(s.Services[1].ServiceLastUseTime, QStringLiteral("3700000001"));
    // The list drops it and keeps the place: the next service is selected.
    EXPECT_EQ(main().ServiceMenu().listCount(), 2);
    // Row 1 held Beta; with Beta gone, Gamma moves up from row 2 into it.
    EXPECT_EQ(main().ServiceMenu().text(), QStringLiteral("Gamma"));
    EXPECT_FALSE(confirm.isVisible());
    EXPECT_FALSE(transfer::state().isModalDialogOpen);
    EXPECT_TRUE(prefsFile().exists());
    // Reading the file back shows that it holds data and was not just created.
    EXPECT_FALSE(store::readDataFile(prefsFile()).isEmpty());
}

TEST_F(RemoveConfirmTest, RemovingTheLastRowSelectsTheNewLastRow)
{
    select(2);
    app::removeConfirmDialogInstance().YesButton().push();
    EXPECT_EQ(main().ServiceMenu().listCount(), 2);
    // Row 2 no longer exists once two rows are left, so the selection falls back to row 1.
    EXPECT_EQ(main().ServiceMenu().listIndex(), 1);
    EXPECT_EQ(main().ServiceMenu().text(), QStringLiteral("Beta"));
}

TEST_F(RemoveConfirmTest, NoReturnAndTheCloseBoxChangeNothing)
{
    select(0);
    app::RemoveConfirmDialog& confirm = app::removeConfirmDialogInstance();
    // Return pushes the default button, so a stray key press keeps the service.
    EXPECT_EQ(confirm.defaultButton(), &confirm.NoButton());
    transfer::state().isModalDialogOpen = true;
    confirm.NoButton().push();
    EXPECT_FALSE(transfer::state().isModalDialogOpen);
    // Raised again because No has already cleared it; otherwise the check after close() would
    // prove nothing.
    transfer::state().isModalDialogOpen = true;
    confirm.close();
    EXPECT_FALSE(transfer::state().isModalDialogOpen);
    EXPECT_EQ(store::state().Services[0].ServiceCategory, QStringLiteral("Work"));
    EXPECT_EQ(store::state().Services[0].ServicePassword, QStringLiteral("secret"));
    // Set-up writes no data file, so one found here would mean that No or the close box had saved.
    EXPECT_FALSE(prefsFile().exists());
    EXPECT_EQ(main().ServiceMenu().listCount(), 3);
}

TEST_F(RemoveConfirmTest, PeriodicExportJobsOfTheCategoryAreNoLongerUpToDate)
{
    const QString tab(QChar(9));
    // Category names in a job are separated by tabs. "work" stands between two others and in lower
    // case, so the match with "Work" must split the list and ignore case.
    addJob(QStringLiteral("Middle"), QStringLiteral("Export"), QStringLiteral("Every 60"),
           QStringLiteral("Home") + tab + QStringLiteral("work") + tab + QStringLiteral("Other"));
    // "Workshop" contains the category's name and "Wor" is the start of it; neither is a match,
    // since whole names are compared.
    addJob(QStringLiteral("Longer"), QStringLiteral("Export"), QStringLiteral("Every 60"), QStringLiteral("Workshop"));
    addJob(QStringLiteral("Shorter"), QStringLiteral("Export"), QStringLiteral("Every 60"), QStringLiteral("Wor"));
    // Names the category exactly but runs by hand, so its entry must stay.
    addJob(QStringLiteral("Manual"), QStringLiteral("Export"), QStringLiteral("Manually"), QStringLiteral("Work"));
    addJob(QStringLiteral("Incoming"), QStringLiteral("Import"), QStringLiteral("OnEveryChange"),
           QStringLiteral("Work"));
    fw::Array<QString>& upToDate = transfer::state().ExportedJobNameArray;
    // "Middle" is entered twice to show that one removal takes out one entry, the first.
    for (const char* n : { "Middle", "Longer", "Shorter", "Manual", "Middle" })
        upToDate.append(QString::fromLatin1(n));
    store::state().EnableAutoDistribution = true;

    select(0);
    // Yes changes the service's category to "Deleted", so the jobs have to be matched against the
    // one it had before, "Work".
    app::removeConfirmDialogInstance().YesButton().push();
    // Only the whole-name match lost its (first) entry; no job ran.
    QStringList names;
    for (long i = 0; i < upToDate.count(); ++i)
        names << upToDate[i];
    // From Middle, Longer, Shorter, Manual, Middle only the leading Middle is gone, and the others
    // keep their order.
    EXPECT_EQ(names, (QStringList { "Longer", "Shorter", "Manual", "Middle" }));
    EXPECT_TRUE(testenv::fakeExceptionPolicy().records.empty());
}

TEST_F(RemoveConfirmTest, WithAutoDistributionOffNoJobIsTouchedButTheDataIsSaved)
{
    store::state().ServiceDataChanged = true;
    // This job would match, being a periodic export of exactly "Work", so only the switch turned
    // off below can explain that its entry stays.
    addJob(QStringLiteral("Middle"), QStringLiteral("Export"), QStringLiteral("Every 60"), QStringLiteral("Work"));
    transfer::state().ExportedJobNameArray.append(QStringLiteral("Middle"));
    store::state().EnableAutoDistribution = false;
    select(0);
    app::removeConfirmDialogInstance().YesButton().push();
    EXPECT_EQ(transfer::state().ExportedJobNameArray.count(), 1);
    // The deletion record and the saved file do not depend on the distribution switch.
    EXPECT_EQ(store::state().Services[0].ServiceCategory, QStringLiteral("Deleted"));
    EXPECT_TRUE(prefsFile().exists());
}

} // namespace
} // namespace apptest
