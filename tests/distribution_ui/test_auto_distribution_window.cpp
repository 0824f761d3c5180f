// The auto-distribution window: its single hidden instance and its controls
// as created, the opening sequence and the job engine standing still while
// it shows, editing jobs in the working copies without touching them while
// the window fills its own controls, Save and Cancel, and the help line.
#include "window_test.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "distribution/hover_help.h"
#include "distribution/job_list.h"
#include "distribution/job_list_cipher.h"
#include "distribution/job_list_file.h"
#include "server/links.h"
#include "store/links.h"
#include "store/store_state.h"
#include "support/fakes_core.h"
#include "support/ui/fakes_ui.h"
#include "transfer/job_lookup.h"
#include "transfer/job_queue.h"
#include "transfer/scheduler.h"
#include "transfer/transfer_state.h"

namespace {

using distribution::AutoDistributionDialog;
using windowtest::WindowTest;

// The accessor hands back the existing window or builds a new hidden one, and closing the window
// ends that instance. Fetch the reference again after close() instead of keeping an old one.
AutoDistributionDialog& window()
{
    return distribution::autoDistributionDialogInstance();
}

// sendEvent delivers synchronously, so the widget's key handling has run when this returns,
// without focus or an event loop. The text goes along because a field inserts and filters by the
// typed character, not by the key code alone.
void typeKey(QWidget* widget, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
}

// The instance is built on first use and lives until its close box is used, so the two links and
// the accessor must all end up at the same object.
TEST_F(WindowTest, OneHiddenInstanceServesTheStatusLineAndTheCheckBoxUntilItsCloseBox)
{
    // This lookup does not create anything, unlike window(). It has to come first, or the test
    // could not tell that the status link builds the instance.
    EXPECT_EQ(fw::findWindow<AutoDistributionDialog>(), nullptr);
    // The central server's status line and the data load both reach it, and
    // build it hidden.
    server::links().otherWindows->setAutoDistributionStatus(QStringLiteral("Status: Connecting"));
    // Found again by lookup, so a status link that built no window would show up as null here.
    AutoDistributionDialog* first = fw::findWindow<AutoDistributionDialog>();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isVisible());
    store::links().autoDistribution->setEnableAutoDistributionCheckBox(true);
    // The accessor returns the window that the links had already reached. The status text and the
    // check box below were therefore set on one object, not on two.
    EXPECT_EQ(&window(), first);
    EXPECT_EQ(first->StatusText().text(), QStringLiteral("Status: Connecting"));
    EXPECT_TRUE(first->EnableAutoDistributionCheckBox().value());

    // After this, first must not be used any more. The next window() starts from the design
    // values: the check box set to true above reads false again, and the status text is back to
    // its design text.
    window().close();
    AutoDistributionDialog& fresh = window();
    EXPECT_FALSE(fresh.EnableAutoDistributionCheckBox().value());
    EXPECT_EQ(fresh.StatusText().text(), QStringLiteral("Label:"));
    EXPECT_EQ(fresh.NewCount, 0);
    EXPECT_FALSE(fresh.ExportMode || fresh.LoadingControls || fresh.isMouseHitAutoDistPopup);
    EXPECT_FALSE(fresh.workingJob(0).has_value());
}

// Reads the controls as created, before any opening sequence has run. The row, the period and the
// captions are design content that opening replaces or that selecting a job overwrites.
TEST_F(WindowTest, ANewWindowShowsTheExporterLayoutWithItsDesignRowAndHiddenServerControls)
{
    AutoDistributionDialog& w = window();
    EXPECT_EQ(w.width(), 610);
    EXPECT_EQ(w.ImportExportButton().caption(), QStringLiteral("Export Now"));
    EXPECT_EQ(w.NameTitleText().text(), QStringLiteral("Name Of Exporter:"));
    EXPECT_EQ(w.PeriodTitleGroupBox().caption(), QStringLiteral("Export"));
    EXPECT_EQ(w.SrcDstGroupBox().caption(), QStringLiteral("Destination"));
    EXPECT_EQ(listRows(w), QStringList { QStringLiteral("General User|Every 60 Minutes") });
    EXPECT_EQ(w.ImportExportPeriodField().text(), QStringLiteral("30"));
    // No choice is preset in either radio group, so a new window does not suggest a period or a
    // location that no job has.
    for (fw::RadioButton* r :
         { &w.EveryChangeRadioButton(), &w.ManuallyRadioButton(), &w.EveryMinutesRadioButton(),
           &w.SrcDstURLRadioButton(), &w.SrcDstFilePathRadioButton(), &w.SrcDstQNServerRadioButton() })
        EXPECT_FALSE(r->value()) << r->objectName().toStdString();
    EXPECT_FALSE(w.EnableAutoDistributionCheckBox().value());
    EXPECT_TRUE(w.MasterPasswordField().isPassword());
    EXPECT_TRUE(w.ImportExportFilePathField().isReadOnly());
    // The limits bound what can be typed: 100 characters for a name, 6 for a period and 1000 for a
    // web address.
    EXPECT_EQ(w.NameField().limitText(), 100);
    EXPECT_EQ(w.ImportExportPeriodField().limitText(), 6);
    EXPECT_EQ(w.ImportURLField().limitText(), 1000);
    // Both timers must be idle in a window that may stay hidden for as long as the program runs.
    EXPECT_EQ(w.DisplayPasswordTimer().mode(), fw::Timer::Off);
    EXPECT_EQ(w.UpdateTimer().mode(), fw::Timer::Off);
    // Hidden: the category list and every central-server control.
    for (QWidget* c : std::initializer_list<QWidget*> {
             &w.CategoryListBox(), &w.SrcDstQNServerRadioButton(), &w.TestQNServerConnectionButton(),
             &w.QNServerURLField(), &w.QNServerURLTitleText(), &w.QNServerPortField(), &w.QNServerPortTitleText() })
        EXPECT_TRUE(c->isHidden()) << c->objectName().toStdString();
    EXPECT_FALSE(w.SetAllButton().isHidden());
    EXPECT_FALSE(w.ImportURLField().isHidden());
    EXPECT_EQ(w.defaultButton(), &w.SaveButton());
}

// Saves four jobs: Office at 0, the online sync download at 1, Team at 2 and the server upload at
// 3. Opening the window drops the online sync job, so in the scripts Office is row 0, Team row 1
// and the upload row 2.
class OpenedWindow : public WindowTest {
protected:
    void SetUp() override
    {
        // The base must run first: it empties the job list, the queue and the services, and would
        // wipe anything added before it.
        WindowTest::SetUp();
        // The fields are name, kind, period, password, location and tab-separated categories.
        // Office has two categories but no location, which is why the list calls it incomplete.
        distribution::appendJob({ "Office", "Export", "Every 30", "pw", "", "Business\tPersonal" });
        distribution::appendJob(
            { "XXXOnlineSyncDownloadXXX", "Import", "Manually", "Secret1", "BrindlecoteServer", "Business\t" });
        distribution::appendJob({ "Team", "Import", "Manually", "tp", "http://host/team.qnd", "" });
        // The trailing tab counts as a further field: Business, Personal and an empty one give the
        // (3) shown in the list.
        distribution::appendJob(
            { "XXXQNServerSyncUploadXXX", "Export", "Manually", "Secret1", "QNServer", "Business\tPersonal\t" });
        addService(QStringLiteral("Key one"), QStringLiteral("DAVoruziredive"), QStringLiteral("k1"));
        // A negative update time marks a service as deleted, so this one belongs to the reserved
        // category but must not appear in the pop-up.
        addService(QStringLiteral("Gone key"), QStringLiteral("DAVoruziredive"), QStringLiteral("k0"),
                   QStringLiteral("-3800000000"));
        addService(QStringLiteral("Bank"), QStringLiteral("Business"), QStringLiteral("b"));
        // A waiting queue entry and a running timer give the opening something to clear and to
        // stop. Without them the checks for an empty queue and a stopped timer would pass on the
        // reset state alone.
        transfer::appendJobQueueEntry(QStringLiteral("Export Office"));
        transfer::quarterMinuteTimer().setMode(fw::Timer::Multiple);
    }
};

// Covers both halves of an opening: the engine is halted and the list filled before the script
// runs, and the engine is set going again once the window has closed.
TEST_F(OpenedWindow, OpeningStopsTheJobEngineAndShowsTheJobsWithoutTheOnlineSyncOnes)
{
    // The expectations sit inside the script, so a window that never opened would pass them
    // unnoticed. The flag is checked after the opening.
    bool ran = false;
    openWindow([&](AutoDistributionDialog& w) {
        ran = true;
        EXPECT_EQ(transfer::quarterMinuteTimer().mode(), fw::Timer::Off);
        EXPECT_TRUE(transfer::jobQueue().DistributionJobQueue.isEmpty());
        EXPECT_EQ(transfer::jobQueue().MinuteCounter, 0);
        EXPECT_TRUE(transfer::state().isModalDialogOpen);
        EXPECT_EQ(w.StatusText().text(), QString());
        // The number in brackets is an exporter's category count, and importers have none. Team
        // shows no remark because it has both a password and a location.
        EXPECT_EQ(listRows(w),
                  (QStringList { "Office (Export)|Every 30 Minutes (2) - incomplete", "Team (Import)|Manually",
                                 "XXXQNServerSyncUploadXXX (Export)|Manually (3)" }));
        // With nothing selected the editing controls stay disabled, and the button caption has
        // already changed from its design text.
        EXPECT_EQ(w.ImporterExporterListBox().listIndex(), -1);
        EXPECT_FALSE(w.NameField().isEnabled());
        EXPECT_FALSE(w.ImportExportButton().isEnabled());
        EXPECT_EQ(w.ImportExportButton().caption(), QStringLiteral("Import Now"));
        // The store has four category names. "All" is left out, so row 0 is Business, row 1
        // Personal and row 2 the reserved category.
        EXPECT_EQ(w.CategoryListBox().listCount(), 3);
        // The pop-up lists the reserved category's live services.
        ASSERT_EQ(w.AutoDistPasswordPopupMenu().listCount(), 1);
        EXPECT_EQ(w.AutoDistPasswordPopupMenu().list(0), QStringLiteral("Key one"));
        w.MyCancelButton().push();
    });
    EXPECT_TRUE(ran);
    // Gone from the list whether the user saves or not.
    EXPECT_EQ(savedRows().size(), 3);
    EXPECT_FALSE(transfer::state().isModalDialogOpen);
    // A quarter minute lasts 15 seconds, so the wait for the next one depends on the moment of
    // closing and can be checked only as a range.
    const int32_t wait = transfer::jobQueue().SecondsToQuarterReset;
    EXPECT_GE(wait, 1);
    EXPECT_LE(wait, 15);
}

// A deletion mark of a reserved service's name, ahead of the live service
// and holding its old password, is not what the pop-up copies.
TEST_F(OpenedWindow, ThePasswordPopUpCopiesTheLiveServiceOfTheNameNotItsDeletionMark)
{
    // The table is rebuilt so that the deletion mark stands ahead of the live service. Appended
    // after it, the mark would not be met first, and a lookup that took the first match by name
    // would pass.
    const store::ServiceTable held = store::state().Services;
    store::state().Services = store::ServiceTable();
    addService(QStringLiteral("Key one"), QStringLiteral("DAVoruziredive"), QStringLiteral("old k1"),
               QStringLiteral("-3790000000"));
    for (const store::ServiceRecordClass& r : held)
        store::state().Services.append(r);
    openWindow([&](AutoDistributionDialog& w) {
        ASSERT_EQ(w.AutoDistPasswordPopupMenu().listCount(), 1);
        w.ImporterExporterListBox().setListIndex(0);
        w.AutoDistPasswordPopupMenu().setListIndex(0);
        // The mouse-down has to precede the change: a change without it counts as set by the
        // program and copies nothing. The handlers are called directly to give that order.
        w.AutoDistPasswordPopupMenu_MouseDown(w.AutoDistPasswordPopupMenu(), 1, 1);
        w.AutoDistPasswordPopupMenu_Change(w.AutoDistPasswordPopupMenu());
        EXPECT_EQ(w.MasterPasswordField().text(), QStringLiteral("k1"));
        EXPECT_EQ(w.workingJob(0)->password, QStringLiteral("k1"));
        w.MyCancelButton().push();
    });
}

// Filling a control raises the same change handlers as an edit by the user. If the window took
// them for edits, the values of one job would be written into another.
TEST_F(OpenedWindow, SelectingJobsFillsTheControlsAndChangesNoJob)
{
    openWindow([&](AutoDistributionDialog& w) {
        const QStringList before = workingRows(w);
        // The sequence makes the moves 0-1, 1-2, 2-0, 0-2 and 2-1, so it goes between exporter and
        // importer in both directions. The comparison after each move names the row that altered a
        // job.
        for (int row : { 0, 1, 2, 0, 2, 1 }) {
            w.ImporterExporterListBox().setListIndex(row);
            EXPECT_EQ(workingRows(w), before) << row;
        }
        w.ImporterExporterListBox().setListIndex(0);
        EXPECT_TRUE(w.ExportMode);
        EXPECT_EQ(w.NameField().text(), QStringLiteral("Office"));
        EXPECT_TRUE(w.EveryMinutesRadioButton().value());
        EXPECT_EQ(w.ImportExportPeriodField().text(), QStringLiteral("30"));
        // Office has Business, which is row 0, and lacks the reserved category in row 2.
        EXPECT_TRUE(w.CategoryListBox().cellCheck(0, 0));
        EXPECT_FALSE(w.CategoryListBox().cellCheck(2, 0));
        EXPECT_FALSE(w.CategoryListBox().isHidden());
        EXPECT_TRUE(w.ImportURLField().isHidden());
        w.ImporterExporterListBox().setListIndex(1);
        EXPECT_FALSE(w.ExportMode);
        EXPECT_EQ(w.ImportURLField().text(), QStringLiteral("host/team.qnd"));
        EXPECT_TRUE(w.SrcDstURLRadioButton().value());
        EXPECT_TRUE(w.ManuallyRadioButton().value());
        EXPECT_TRUE(w.ImportExportButton().isEnabled());
        EXPECT_TRUE(w.CategoryListBox().isHidden());
        w.MyCancelButton().push();
    });
}

TEST_F(OpenedWindow, AnImporterWhoseFileIsGoneSaysSoEachTimeAndKeepsItsLocation)
{
    // The location is put in the form that jobs store, and the file itself is never created.
    // Selecting the job therefore meets a well-formed location with nothing behind it.
    const QString gone = transfer::jobFileLocation(file(QStringLiteral("gone.qnd")));
    // Appended at index 4 of the saved list, this job becomes row 3 once opening has dropped the
    // online sync job.
    distribution::appendJob({ "Lost", "Import", "Manually", "lp", gone, "" });
    openWindow([&](AutoDistributionDialog& w) {
        // Going back to row 0 makes the second choice of row 3 a real change of selection. The
        // message count must then match the pass, 1 and then 2, so the warning is not given just
        // once.
        for (int pass = 1; pass <= 2; ++pass) {
            w.ImporterExporterListBox().setListIndex(3);
            EXPECT_EQ(w.ImportExportFilePathField().text(), QString());
            EXPECT_TRUE(w.SrcDstFilePathRadioButton().value());
            EXPECT_EQ(testenv::fakeMessageBox().texts().size(), pass);
            w.ImporterExporterListBox().setListIndex(0);
        }
        EXPECT_EQ(testenv::fakeMessageBox().texts().value(0),
                  QStringLiteral("Error: Import file is missing or inaccessible."));
        w.SaveButton().push();
    });
    // The path field was empty while the window was saved, yet the location survives. The emptied
    // display must not be written back, since the file may return.
    EXPECT_EQ(distribution::savedJob(3)->location, gone);
}

TEST_F(OpenedWindow, TheUnmaskButtonShowsThePasswordForFifteenSecondsOrUntilPressedAgain)
{
    openWindow([&](AutoDistributionDialog& w) {
        w.ImporterExporterListBox().setListIndex(0);
        EXPECT_TRUE(w.UnmaskButton().isVisible());
        w.UnmaskButton_Action(w.UnmaskButton());
        EXPECT_FALSE(w.MasterPasswordField().isPassword());
        // The fake clock stops at 14.9 seconds, with the password still readable, and the next 200
        // ms carry it to 15.1, past the limit of 15.
        testenv::fakeTime().advance(14900);
        EXPECT_FALSE(w.MasterPasswordField().isPassword());
        testenv::fakeTime().advance(200);
        EXPECT_TRUE(w.MasterPasswordField().isPassword());
        // The first press shows the password again and the second hides it early. The timer must
        // stop as well, because a leftover run would cut short the next showing.
        w.UnmaskButton_Action(w.UnmaskButton());
        w.UnmaskButton_Action(w.UnmaskButton());
        EXPECT_TRUE(w.MasterPasswordField().isPassword());
        EXPECT_EQ(w.DisplayPasswordTimer().mode(), fw::Timer::Off);
        w.MyCancelButton().push();
    });
}

// Follows one job through a chain of edits. The steps build on each other: the proposed file name
// needs the new job name, and the button's state needs the chosen file.
TEST_F(OpenedWindow, EditsReachTheWorkingCopyOnlyAndReachTheListAndFileOnSave)
{
    openWindow([&](AutoDistributionDialog& w) {
        w.ImporterExporterListBox().setListIndex(0);
        // The period: the field keeps what is typed, the job at least 10.
        typeKey(&w.ImportExportPeriodField(), Qt::Key_X, QStringLiteral("x"));
        // Letters and spaces are swallowed, so the field keeps "30". The digit sent next is
        // appended and gives "305".
        typeKey(&w.ImportExportPeriodField(), Qt::Key_Space, QStringLiteral(" "));
        EXPECT_EQ(w.ImportExportPeriodField().text(), QStringLiteral("30"));
        typeKey(&w.ImportExportPeriodField(), Qt::Key_5, QStringLiteral("5"));
        EXPECT_EQ(w.ImportExportPeriodField().text(), QStringLiteral("305"));
        // Setting the text raises the change handler as typing would. The job gets 10 instead of
        // 5, while the field may go on showing 5 so that a longer number can still be typed.
        w.ImportExportPeriodField().setText(QStringLiteral("5"));
        EXPECT_EQ(w.workingJob(0)->every, QStringLiteral("Every 10"));
        EXPECT_EQ(listRows(w).at(0), QStringLiteral("Office (Export)|Every 10 Minutes (2) - incomplete"));
        // Under "Manually" the period field no longer feeds the job, so 45 leaves it unchanged.
        w.ManuallyRadioButton().setValue(true);
        w.ImportExportPeriodField().setText(QStringLiteral("45"));
        EXPECT_EQ(w.workingJob(0)->every, QStringLiteral("Manually"));
        // Choosing "Every" with an emptied field still gives a job that runs.
        w.ImportExportPeriodField().setText(QString());
        // Switching back reads the field again. Empty counts as below the minimum, so the job gets
        // 10.
        w.EveryMinutesRadioButton().setValue(true);
        EXPECT_EQ(w.workingJob(0)->every, QStringLiteral("Every 10"));

        // A taken name is refused, a free one stored.
        w.NameField().setText(QStringLiteral("team"));
        // "team" clashes with the existing "Team", so names are compared without regard to case.
        // The job keeps its old name although the field shows the refused one.
        EXPECT_EQ(w.workingJob(0)->name, QStringLiteral("Office"));
        w.NameField().setText(QStringLiteral("Office 2"));
        EXPECT_EQ(w.workingJob(0)->name, QStringLiteral("Office 2"));

        // The destination chosen is not deleted on the spot.
        const fw::FolderItem target = file(QStringLiteral("office.qnd"));
        // The old content makes it visible whether choosing the file truncates or removes it; a
        // file should change only when an export writes it.
        target.createBinaryFile()->write("old");
        testenv::fakeFileChooser().answer(target.absolutePath());
        w.ExportPathSelectButton().push();
        // The proposal follows the working copy's name, "Office 2", and not the saved "Office".
        EXPECT_EQ(testenv::fakeFileChooser().requests.back().proposedName, QStringLiteral("Office 2.qnd"));
        EXPECT_EQ(target.readAll(), "old");
        EXPECT_EQ(w.ImportExportFilePathField().text(), target.absolutePath());
        // The location was the one thing Office lacked, so choosing a file enables the button.
        EXPECT_TRUE(w.ImportExportButton().isEnabled());

        // Set All leaves the reserved category out; Clear All makes the
        // exporter incomplete.
        w.SetAllButton().push();
        EXPECT_EQ(w.workingJob(0)->categories, QStringLiteral("Business\tPersonal"));
        w.ClearAllButton().push();
        EXPECT_EQ(w.workingJob(0)->categories, QString());
        EXPECT_FALSE(w.ImportExportButton().isEnabled());
        // A box toggled from the keyboard is stored like a click.
        w.CategoryListBox().setFocus();
        // Row 1 is Personal. Clear All has just emptied the job, so a single toggle must leave
        // exactly that category.
        w.CategoryListBox().setCurrentItem(w.CategoryListBox().topLevelItem(1));
        typeKey(&w.CategoryListBox(), Qt::Key_Space, QStringLiteral(" "));
        // Moves the fake clock on before the job is read, so that handling put off until after the
        // key event can run.
        testenv::fakeTime().advance(20);
        ASSERT_TRUE(w.CategoryListBox().cellCheck(1, 0));
        EXPECT_EQ(w.workingJob(0)->categories, QStringLiteral("Personal"));

        // The pop-up copies a service's password only on the user's pick.
        w.AutoDistPasswordPopupMenu().setListIndex(0);
        // Choosing the entry in code leaves the old password in place. The mouse-down and the
        // change that follow stand for the user's pick.
        EXPECT_EQ(w.workingJob(0)->password, QStringLiteral("pw"));
        w.AutoDistPasswordPopupMenu_MouseDown(w.AutoDistPasswordPopupMenu(), 1, 1);
        w.AutoDistPasswordPopupMenu_Change(w.AutoDistPasswordPopupMenu());
        EXPECT_EQ(w.workingJob(0)->password, QStringLiteral("k1"));

        // Until Save the saved list still holds the old name, which shows that the edits above
        // went to a copy.
        EXPECT_EQ(distribution::savedJob(0)->name, QStringLiteral("Office"));
        w.SaveButton().push();
    });
    ASSERT_EQ(distribution::jobCount(), 3);
    EXPECT_EQ(distribution::savedJob(0)->name, QStringLiteral("Office 2"));
    EXPECT_EQ(distribution::savedJob(0)->every, QStringLiteral("Every 10"));
    // The file holds the saved list.
    const QStringList saved = savedRows();
    // Emptying the list in memory first means the comparison can be met only by what the file
    // holds.
    distribution::resetJobList();
    distribution::loadImportExportPrefs({});
    EXPECT_EQ(savedRows(), saved);
    EXPECT_FALSE(transfer::state().isModalDialogOpen);
}

TEST_F(OpenedWindow, CancelKeepsTheListAndTheFileButNotTheCheckBoxesFlag)
{
    // Writes the file before the window opens, so there is content to compare. It still holds four
    // jobs, and Cancel must leave it so even though opening has cut the list in memory to three.
    ASSERT_EQ(distribution::saveImportExportPrefs(), QString());
    const QByteArray fileBefore = distribution::jobs().ImportExportPrefsFile.readAll();
    // Starts from false, so the true found after Cancel can only come from the check box.
    store::state().EnableAutoDistribution = false;
    openWindow([&](AutoDistributionDialog& w) {
        w.AddImporterButton().push();
        EXPECT_EQ(listRows(w).last(), QStringLiteral("Untitled (Import)|Every 60 Minutes - incomplete"));
        EXPECT_EQ(w.ImporterExporterListBox().listIndex(), 3);
        EXPECT_TRUE(w.NameField().isEnabled());
        w.AddExporterButton().push();
        // The second new job is numbered because "Untitled" is taken, even though the first is an
        // importer and this an exporter. New exporters start with both ordinary categories
        // selected.
        EXPECT_EQ(listRows(w).last(), QStringLiteral("Untitled 1 (Export)|On Every Change (2) - incomplete"));
        // A new exporter takes over the master password, which the fixture sets to this value.
        EXPECT_EQ(w.workingJob(4)->password, QStringLiteral("Secret1"));
        // Removing leaves no selection and the editing controls disabled.
        w.RemoveButton().push();
        EXPECT_EQ(w.ImporterExporterListBox().listIndex(), -1);
        EXPECT_FALSE(w.NameField().isEnabled());
        EXPECT_EQ(w.NameField().text(), QString());
        // The check box writes straight to the store and is not part of the working copies, so
        // Cancel does not take it back.
        w.EnableAutoDistributionCheckBox().setValue(true);
        w.MyCancelButton().push();
    });
    EXPECT_EQ(savedRows().size(), 3);
    EXPECT_EQ(distribution::jobs().ImportExportPrefsFile.readAll(), fileBefore);
    EXPECT_TRUE(store::state().EnableAutoDistribution);
    // The next opening shows the saved jobs again.
    openWindow([&](AutoDistributionDialog& w) {
        // The added importer existed only in the working copies, so the next opening shows the
        // three saved jobs.
        EXPECT_EQ(listRows(w).size(), 3);
        // The close box also has to end the modal state, or the flag checked below would stay set.
        w.close();
    });
    EXPECT_FALSE(transfer::state().isModalDialogOpen);
}

TEST_F(OpenedWindow, TheHelpLineNamesEachControlInTheJobsKindAndColoursDisabledOnesRed)
{
    openWindow([&](AutoDistributionDialog& w) {
        // Disabled until a job is selected: dark red.
        w.NameField().mouseEnter.raise();
        EXPECT_EQ(w.HelpText().text(), QStringLiteral("The name of the Importer/Exporter."));
        // Red tells the user that the control under the pointer is disabled, here because no job
        // is selected.
        EXPECT_EQ(w.HelpText().textColor(), QColor(170, 0, 0));
        w.NameField().mouseExit.raise();
        EXPECT_EQ(w.HelpText().text(), QString());
        // Leaving the control clears the text but not the colour, which is set again on the next
        // entry.
        EXPECT_EQ(w.HelpText().textColor(), QColor(170, 0, 0));

        w.ImporterExporterListBox().setListIndex(0);
        const struct {
            QWidget* control;
            bool exportMode;
        } cases[] = { { &w.ExportPathSelectButton(), true },
                      { &w.SrcDstFilePathRadioButton(), true },
                      { &w.ImportExportFilePathField(), true },
                      { &w.MyCancelButton(), true } };
        for (const auto& c : cases) {
            ASSERT_EQ(w.ExportMode, c.exportMode);
            // A real Enter event goes through Qt here, so the path from the widget's event to the
            // help line is covered too, not just the handler behind mouseEnter.
            QEvent enter(QEvent::Enter);
            QCoreApplication::sendEvent(c.control, &enter);
            // Help texts are looked up by object name, so renaming a control without its help
            // entry would leave its line empty.
            EXPECT_EQ(w.HelpText().text(), distribution::autoDistributionHelpText(c.control->objectName(), true))
                << c.control->objectName().toStdString();
            EXPECT_EQ(w.HelpText().textColor(), QColor(0, 0, 0));
        }
        // Row 1 is an importer, so the same button must now explain choosing a file to import.
        w.ImporterExporterListBox().setListIndex(1);
        w.ExportPathSelectButton().mouseEnter.raise();
        EXPECT_TRUE(w.HelpText().text().startsWith(QStringLiteral("Select the file to be imported.")));
        w.MyCancelButton().push();
    });
}

// The texts come from a plain function of control name and mode, so no window or fixture is
// needed.
TEST(HoverHelpTexts, ParagraphsProductNotesAndTheSharedWebAddressText)
{
    using distribution::autoDistributionHelpText;
    EXPECT_TRUE(autoDistributionHelpText(u"ImportExportButton", true)
                    .startsWith(QStringLiteral("Import or export the .qnd file for the selected Importer/Exporter "
                                               "immediately. \r\rIf an importer")));
    // The two controls share one text, and the modes differ on purpose: the mode must not affect
    // either.
    EXPECT_EQ(autoDistributionHelpText(u"SrcDstQNServerRadioButton", true),
              autoDistributionHelpText(u"SrcDstURLRadioButton", false));
    // The closing note exists in two wordings, and the table fixes which control ends with which.
    // Merging them into one would change the text shown for two of the four.
    const struct {
        const char16_t* control;
        bool exportMode;
        const char* ending;
    } notes[] = {
        { u"EveryChangeRadioButton", true,
          "*Tarnwick(TM) is a Brindlecote product containing a simple integrated Web server." },
        { u"ExportPathSelectButton", true,
          "*Tarnwick(TM) is a Brindlecote product containing a simple integrated Web server." },
        { u"SrcDstURLRadioButton", true,
          "*Tarnwick(R) is a free Brindlecote product containing a simple integrated Web server." },
        { u"ImportExportFilePathField", true,
          "*Tarnwick(R) is a free Brindlecote product containing a simple integrated Web server." },
    };
    for (const auto& n : notes)
        EXPECT_TRUE(autoDistributionHelpText(n.control, n.exportMode).endsWith(QString::fromLatin1(n.ending)))
            << QString::fromUtf16(n.control).toStdString();
    // The mode matters only for the three file controls.
    for (const char16_t* c : { u"ImportExportFilePathField", u"ExportPathSelectButton", u"SrcDstFilePathRadioButton" })
        EXPECT_NE(autoDistributionHelpText(c, true), autoDistributionHelpText(c, false));
    EXPECT_EQ(autoDistributionHelpText(u"NameField", true), autoDistributionHelpText(u"NameField", false));
    // A name without a help entry gives an empty string, which leaves the help line blank.
    EXPECT_EQ(autoDistributionHelpText(u"StatusText", true), QString());
}

} // namespace
