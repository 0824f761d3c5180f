// The windows an import shows: the change report (collapsed, folding out,
// copying its rows, placed at 60, 100, the scheduler and idle lock held off
// while it is open), the data-import password prompt with its unmask
// button, and the import indicator's fallback style.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/ui/app_state.h"
#include "app/ui/bundle_pictures.h"
#include "floater/ui/floater_window.h"
#include "fw_ui/prefill_edits.h"
#include "info/ui/sync_info_dialog.h"
#include "mainwindow/ui/job_links.h"
#include "mainwindow/ui/main_window.h"
#include "store/store_state.h"
#include "support/fakes_core.h"
#include "support/ui/fakes_system.h"
#include "support/ui/fakes_ui.h"
#include "transfer/activity_log.h"
#include "transfer/links.h"
#include "transfer/transfer_state.h"
#include "transfer/ui/import_qn_data_dialog.h"

namespace {

// Opens the import's windows with a faked clock, clipboard, message box, file chooser and modal
// loop, and checks what they show and what they leave in the shared state. For the change report,
// a callback is registered with the fake modal hook before the call that opens the window; the
// callback checks the window and closes it, and the test then looks at the state left behind. The
// password prompt is a single instance that is driven directly. Because the windows, the transfer,
// store and app states and the fakes outlive a test body, the fixture resets state and destroys
// windows around it.
const QString CR = QString(QChar(13));

class ImportWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        store::resetState();
        transfer::resetState();
        testenv::destroyAllWindows();
    }
    void TearDown() override
    {
        // Windows go before the state here, so none is still open when the states they display are
        // reset. The app state is reset too, because the report sets AutoLockSuspended in it.
        testenv::destroyAllWindows();
        transfer::resetState();
        app::resetState();
        store::resetState();
    }
};

TEST_F(ImportWindows, ChangeReportOpensCollapsedAndFoldsOut)
{
    // These rows fill the list only. The counts in the message come from the arguments of
    // showImportedServices(1, 1) below, so rows and counts have to be kept in step by hand.
    transfer::state().ServiceChangeArray =
        fw::Array<QString> { "Service added: A / One (9:05pm 1/2/24)", "Service updated: B / Two (9:06pm 1/2/24)" };
    // The window that asks: the import's.
    auto* asker = fw::create<fw::Window>();
    asker->setBounds(300, 200, 640, 480);
    asker->show();
    // Set inside the callback and checked after the call: if the report never opened, the checks
    // in the callback would be skipped without a failure.
    bool shown = false;
    testenv::fakeModalHook().on<info::SyncInfoDialog>([&](info::SyncInfoDialog& w) {
        shown = true;
        // Both holds exist only while the report is open, so they can be seen only from inside the
        // callback; the same two flags are checked again, as false, after the call returns.
        EXPECT_TRUE(transfer::state().isModalDialogOpen);
        EXPECT_TRUE(app::state().AutoLockSuspended);
        EXPECT_EQ(w.windowTitle(), "Import Complete");
        EXPECT_EQ(w.MessageText().text(), "The following changes have been made:" + CR + CR + "Services added: 1" + CR
                                              + "Services updated: 1" + CR);
        // Centred over the window that asks.
        EXPECT_EQ(w.frameGeometry().center(), asker->frameGeometry().center());
        EXPECT_EQ(w.height(), info::SyncInfoDialog::kCollapsedHeight);
        EXPECT_EQ(w.width(), 556);
        EXPECT_FALSE(w.DisclosureTriangle1().value());
        EXPECT_EQ(w.MoreLessText().text(), "More Details:");
        // ASSERT, not EXPECT, because row 1 is read next. On failure it leaves only this callback,
        // so the OK click at its end is not reached either.
        ASSERT_EQ(w.ServiceChangeListBox().listCount(), 2);
        EXPECT_EQ(w.ServiceChangeListBox().list(1), "Service updated: B / Two (9:06pm 1/2/24)");

        // Setting the value from code is enough to resize the window and swap the caption; no
        // mouse click is needed.
        w.DisclosureTriangle1().setValue(true);
        EXPECT_EQ(w.height(), info::SyncInfoDialog::kExpandedHeight);
        EXPECT_EQ(w.MoreLessText().text(), "Less Details:");
        w.ServiceChangeListBox().setListIndex(0); // the selection does not matter
        w.CopyToClipboardButton().click();
        // A CR follows each row, the last one included, so two rows give two CRs.
        EXPECT_EQ(testenv::fakeClipboard()->text(),
                  "Service added: A / One (9:05pm 1/2/24)" + CR + "Service updated: B / Two (9:06pm 1/2/24)" + CR);
        w.DisclosureTriangle1().setValue(false);
        EXPECT_EQ(w.height(), info::SyncInfoDialog::kCollapsedHeight);
        EXPECT_EQ(w.MoreLessText().text(), "More Details:");
        w.OKButton().click();
    });

    transfer::showImportedServices(1, 1);

    EXPECT_TRUE(shown);
    EXPECT_FALSE(transfer::state().isModalDialogOpen);
    EXPECT_FALSE(app::state().AutoLockSuspended);
    // The report must be gone, not merely hidden, once the call has returned.
    EXPECT_EQ(fw::findWindow<info::SyncInfoDialog>(), nullptr);
}

// A report with notes under its counts and a row wider than the list: the
// message shows whole (and can be selected), the list scrolls to the whole
// row, and the user can make the window larger, folded or not.
TEST_F(ImportWindows, ChangeReportIsReadWholeAndCanBeMadeLarger)
{
    const QString stop = "Reading stopped at line 3: 5 fields expected, but 3 fields found. That line and the rest "
                         "of the file were not imported.";
    QString message = "The following changes have been made:" + CR + CR + "Services added: 2" + CR
                      + "Services updated: 0" + CR + CR + "Part of the file was not imported:" + CR + stop;
    // Runs from 4 to 11, which adds eight long lines. They push the message past the 209 pixels
    // checked below, so the window has to grow even while folded.
    for (int i = 4; i < 12; ++i)
        message += CR
                   + QString("Line %1 was not imported: a user name longer than 100 characters, a password "
                             "longer than 1000 or a web address longer than 500.")
                         .arg(i);
    // showChangeReport() is given only the rows, so the title and message have to be in the
    // transfer state before it is called.
    transfer::state().MessageWindowTitle = "Import Complete";
    transfer::state().MessageWindowText = message;
    // Thirty W's, a wide letter in proportional fonts, make the row wider than the list.
    const QString wide = "Service added: Unsorted / " + QString(30, u'W') + " Partners and Associates (9:05pm 1/2/24)";
    bool shown = false;
    testenv::fakeModalHook().on<info::SyncInfoDialog>([&](info::SyncInfoDialog& w) {
        shown = true;
        fw::Label& text = w.MessageText();
        EXPECT_EQ(text.text(), message);
        EXPECT_TRUE(text.textInteractionFlags() & Qt::TextSelectableByMouse);
        // Folded, the message is whole and the buttons lie below it.
        EXPECT_GT(text.heightForWidth(text.width()), 209);
        // heightForWidth() is the height the wrapped text needs at the label's present width. A
        // label at least that tall cuts off no line, so the check is repeated after each change of
        // width or fold.
        EXPECT_GE(text.height(), text.heightForWidth(text.width()));
        EXPECT_GE(w.OKButton().y(), text.geometry().bottom());
        EXPECT_LE(w.OKButton().geometry().bottom(), w.height());
        EXPECT_GT(w.height(), info::SyncInfoDialog::kCollapsedHeight);
        // isVisibleTo() asks whether the list would show if the window did, so the answer does not
        // depend on the window being on screen.
        EXPECT_FALSE(w.ServiceChangeListBox().isVisibleTo(&w));

        // Larger: the message and the Close button follow the width.
        EXPECT_LT(w.minimumWidth(), w.maximumWidth());
        w.setBounds(w.left(), w.top(), 800, w.height() + 100);
        EXPECT_EQ(w.width(), 800);
        // QRect::right() is the last column inside the rectangle: 781 in a window 800 wide leaves
        // columns 782 to 799 free, a margin of 18 pixels.
        EXPECT_EQ(text.geometry().right(), 800 - 19);
        EXPECT_EQ(w.OKButton().geometry().right(), 800 - 19);
        EXPECT_GE(text.height(), text.heightForWidth(text.width()));

        // Unfolded: the list below, as wide, reaching the window's foot, and
        // its widest row within its column.
        w.DisclosureTriangle1().setValue(true);
        fw::ListBox& list = w.ServiceChangeListBox();
        EXPECT_TRUE(list.isVisibleTo(&w));
        EXPECT_GT(list.y(), w.OKButton().geometry().bottom());
        EXPECT_EQ(list.width(), text.width());
        EXPECT_EQ(w.width(), 800);
        EXPECT_LE(w.CopyToClipboardButton().geometry().bottom(), w.height());
        // The column is as wide as the longest row's text; together with a scroll bar that is not
        // switched off, this lets the user reach the end of the row.
        EXPECT_GE(list.columnWidth(0), list.fontMetrics().horizontalAdvance(wide));
        EXPECT_NE(list.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Taken before the window grows, to show that the whole 150 pixels go to the list and none
        // to the message above it.
        const int listHeight = list.height();
        w.setHeight(w.height() + 150);
        EXPECT_EQ(list.height(), listHeight + 150);
        EXPECT_LE(w.CopyToClipboardButton().geometry().bottom(), w.height());
        w.DisclosureTriangle1().setValue(false);
        EXPECT_FALSE(list.isVisibleTo(&w));
        EXPECT_GE(text.height(), text.heightForWidth(text.width()));
        w.OKButton().click();
    });
    info::showChangeReport({ "Service added: Unsorted / Mail (9:05pm 1/2/24)", wide });
    EXPECT_TRUE(shown);
}

TEST_F(ImportWindows, EmptyReportCopiesNothing)
{
    transfer::state().MessageWindowTitle.clear();
    testenv::fakeModalHook().on<info::SyncInfoDialog>([](info::SyncInfoDialog& w) {
        EXPECT_EQ(w.ServiceChangeListBox().listCount(), 0);
        // Text put there beforehand tells two outcomes apart: copying an empty list replaces the
        // clipboard with an empty string, it does not leave "before" in place.
        testenv::fakeClipboard()->setText("before");
        w.CopyToClipboardButton().click();
        EXPECT_EQ(testenv::fakeClipboard()->text(), "");
        w.close();
    });
    info::showChangeReport({});
}

TEST_F(ImportWindows, PasswordPromptImportsOnlyWithAPassword)
{
    // Asking for the instance creates the prompt without showing it, so its layout can be checked
    // before it opens.
    transfer::ImportQNDataDialog& prompt = transfer::importQNDataDialogInstance();
    EXPECT_FALSE(prompt.isVisible());
    EXPECT_EQ(prompt.windowTitle(), "Import QN Data");
    EXPECT_EQ(prompt.ServiceTitleText().text(), "Master Password Of File:");
    EXPECT_TRUE(prompt.MasterPasswordField().isPassword());
    EXPECT_EQ(prompt.MasterPasswordField().geometry(), QRect(20, 35, 170, 22));

    // An empty field: the message, and nothing else changes.
    transfer::state().isModalDialogOpen = true;
    prompt.show();
    prompt.ImportButton().click();
    // Compares the whole list of messages, so a second message would fail as well.
    EXPECT_EQ(testenv::fakeMessageBox().texts(),
              QStringList { "Please enter the master password of the file you are importing." });
    EXPECT_TRUE(prompt.isVisible());
    EXPECT_TRUE(transfer::state().isModalDialogOpen);

    // Blanks are a password: the prompt hides and the file is asked for.
    prompt.MasterPasswordField().setText("  ");
    // The answer has to be set before the click, since the chooser is asked during it. Cancelling
    // also means that no file is needed.
    testenv::fakeFileChooser().cancel();
    prompt.ImportButton().click();
    EXPECT_FALSE(prompt.isVisible());
    EXPECT_FALSE(transfer::state().isModalDialogOpen);
    EXPECT_EQ(testenv::fakeFileChooser().requests.size(), 1u);
    // Hiding the prompt for the import keeps the typed text; only closing it, below, empties the
    // field.
    EXPECT_EQ(prompt.MasterPasswordField().text(), "  ");

    // Closing ends the prompt; the next one starts empty.
    transfer::state().isModalDialogOpen = true;
    prompt.close();
    EXPECT_FALSE(transfer::state().isModalDialogOpen);
    // Fetches the instance again instead of using the reference from before close().
    EXPECT_EQ(transfer::importQNDataDialogInstance().MasterPasswordField().text(), "");
}

TEST_F(ImportWindows, UnmaskShowsTypedTextForFifteenSeconds)
{
    transfer::ImportQNDataDialog& prompt = transfer::importQNDataDialogInstance();
    // The opener's master password is never shown.
    store::state().MasterPassword = "Secret1";
    prompt.prefillMasterPassword(store::state().MasterPassword);
    EXPECT_EQ(prompt.MasterPasswordField().text(), "Secret1");
    // The field holds only pre-filled text at this point, so the press must leave it masked.
    prompt.UnmaskButton_Action(prompt.UnmaskButton());
    EXPECT_TRUE(prompt.MasterPasswordField().isPassword());

    prompt.MasterPasswordField().setText("");
    // Inserted one character at a time into an emptied field, as typing would do, so none of the
    // text comes from the pre-fill and it may be shown.
    for (const QChar c : QStringLiteral("typed")) {
        prompt.MasterPasswordField().insert(QString(c));
    }
    prompt.UnmaskButton_Action(prompt.UnmaskButton());
    EXPECT_FALSE(prompt.MasterPasswordField().isPassword());
    // 14999 ms and then 1 ms more make exactly 15000, which pins the moment of masking to the
    // millisecond.
    testenv::fakeTime().advance(14999);
    EXPECT_FALSE(prompt.MasterPasswordField().isPassword());
    testenv::fakeTime().advance(1);
    EXPECT_TRUE(prompt.MasterPasswordField().isPassword());

    // A second press within the 15 s masks at once.
    prompt.UnmaskButton_Action(prompt.UnmaskButton());
    EXPECT_FALSE(prompt.MasterPasswordField().isPassword());
    prompt.UnmaskButton_Action(prompt.UnmaskButton());
    EXPECT_TRUE(prompt.MasterPasswordField().isPassword());
    // Masking early also stops the timer, so no leftover expiry can fire later.
    EXPECT_EQ(prompt.DisplayPasswordTimer().mode(), fw::Timer::Off);
    // The button has a face from the start, so it can be pressed.
    EXPECT_TRUE(prompt.UnmaskButton().ButtonUpPict() != nullptr);
}

TEST_F(ImportWindows, NoEditShowsAnyOfTheMasterPassword)
{
    transfer::ImportQNDataDialog& prompt = transfer::importQNDataDialogInstance();
    fw::TextField& field = prompt.MasterPasswordField();
    uitest::checkPrefillEdits(
        field,
        [&] {
            // Emptied first because the pre-fill leaves a field that already has text alone, as
            // the next test shows.
            field.setText(QString());
            prompt.prefillMasterPassword(uitest::kPrefilled);
        },
        [&] { prompt.UnmaskButton_Action(prompt.UnmaskButton()); }, prompt.HelpText());
}

TEST_F(ImportWindows, TextTypedInAnEarlierShowingIsNotShownInTheNext)
{
    transfer::ImportQNDataDialog& prompt = transfer::importQNDataDialogInstance();
    fw::TextField& field = prompt.MasterPasswordField();
    prompt.prefillMasterPassword("Secret1");
    // With everything selected, the typing replaces the pre-filled password completely.
    uitest::select(field, 0, fw::kSelectAll);
    uitest::typeText(field, "typed");
    prompt.CancelButton_Action(prompt.CancelButton());
    // The next opening keeps the text and pre-fills nothing.
    prompt.prefillMasterPassword("Secret1");
    EXPECT_EQ(field.text(), "typed");
    prompt.UnmaskButton_Action(prompt.UnmaskButton());
    // The text was typed, but in an earlier showing, so it now counts as hidden just like a
    // pre-filled password.
    EXPECT_TRUE(field.isPassword());
}

TEST_F(ImportWindows, IndicatorFallsBackToTheBuiltInStyle)
{
    store::state().ButtonStyle = "No Such Set";
    const auto indicator = mainwindow::jobWindowsForTransfer();
    indicator->showImportIndicator();
    // The fallback rewrites the stored setting itself, not only the picture chosen this time.
    EXPECT_EQ(store::state().ButtonStyle, "WinXP");
    mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
    EXPECT_EQ(main.ImportExportCanvas().backdrop(), app::importiconPicture());
    EXPECT_EQ(floater::floaterWindowInstance().ImportExportCanvas().backdrop(), app::importiconPicture());
    EXPECT_EQ(main.ImportExportIconTimer().mode(), fw::Timer::Single);

    // No time has passed since the first call, so the new picture replaces one that is still
    // showing.
    store::state().ButtonStyle = "Aqua";
    indicator->showImportIndicator();
    EXPECT_EQ(main.ImportExportCanvas().backdrop(), app::importiconmacPicture());
}

} // namespace
