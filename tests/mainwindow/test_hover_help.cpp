// The help line: each control's sentence on hover, black or dark red, only
// while the main window is the active window, and cleared on leaving.
#include <QCursor>

#include "main_window_fixture.h"

using mainwindow::MainWindow;

namespace {

// A row of the sentence table. The accessor is a plain function pointer, to which the table's
// captureless lambdas convert, so the table needs no window when it is built.
struct Sentence {
    const char* control;
    QWidget& (*widget)(const MainWindow&);
    const char* text;
};

// Expands to the first two members of a row, the control's name as a string and its accessor, so {
// CONTROL(AddButton), "Add a new service." } is a complete row.
#define CONTROL(name) #name, [](const MainWindow& w) -> QWidget& { return w.name(); }

// clang-format off
const Sentence kSentences[] = {
    { CONTROL(NotesField),
      "Displays notes included with the selected service information. Any text from the notes can be "
      "highlighted and copied to the clipboard." },
    { CONTROL(ServiceMenu), "Allows you to select the service you need information on." },
    { CONTROL(CategoryPopupMenu),
      "Show services in the selected category. Selecting 'All' shows all services. Hold down the 'Ctrl' key to "
      "keep the existing service type when changing categories." },
    { CONTROL(Canvas1),
      "Displays the Brindlecote home page (containing more information on Quendrel as well as our other "
      "products) in your Web browser." },
    { CONTROL(ExpandButton),
      "Minimizes and maximizes the main window. The minimum size takes up very little screen area and floats "
      "above all other windows." },
    { CONTROL(LockButton),
      "Hides the main window instantly to protect your data from view. You then need to re-enter your master "
      "password to continue." },
    { CONTROL(AddButton), "Add a new service." },
    { CONTROL(RemoveButton),
      "Remove the service selected in the popup menu (hold down 'Ctrl-Shift' for advanced help)." },
    { CONTROL(EditButton), "Edit the service selected in the popup menu." },
    { CONTROL(MasterPasswordButton),
      "Displays the 'Master Password Preferences' dialog, so you can change your master password and clues for "
      "the master password recovery system." },
    { CONTROL(WebButton),
      "Makes your Web browser go to the 'Web Address' set for this service. Hold 'Ctrl' key (or 'Shift' key) "
      "down to copy it to the clipboard instead." },
    { CONTROL(UnmaskButton),
      "Unmask the password for 15 seconds. Pressing the button again before this timeout masks it "
      "immediately." },
    { CONTROL(SearchEditField),
      "Enter the first characters of a service name to filter the results. Start with '%' to display all "
      "service names containing the text eg. '%foru' finds 'Yo forums'. Double-click clears it." },
    { CONTROL(SubCategoryPopupArrow),
      "Select a service sub-category. Sub-categories allow you to organize and locate services more "
      "effectively." },
    { CONTROL(SubCategoryPopupCanvas),
      "Select a service sub-category. Sub-categories allow you to organize and locate services more "
      "effectively." },
    { CONTROL(SortByPopupArrow),
      "Sort the displayed services. For example, this allows you to have recently used services shown at the "
      "top of the list." },
    { CONTROL(SortByPopupCanvas),
      "Sort the displayed services. For example, this allows you to have recently used services shown at the "
      "top of the list." },
    { CONTROL(ServiceTypePopupArrow),
      "Show all services, or only a particular type of service in the selected category. For example, choose "
      "'Show Textclips' when constructing a standardized email." },
    { CONTROL(ServiceTypePopupCanvas),
      "Show only one service type in the selected category. For example, choose 'Show Textclips' when "
      "constructing a standardized email." },
    { CONTROL(OrganizeServiceButton), "Organize services by category and subcategory." },
    { CONTROL(DropCanvas),
      "To add a new service, drag a web address (URL) from a web browser onto this dropbox, or right-click this "
      "dropbox and select 'Paste URL'." },
};
// clang-format on

const QColor kBlack(0, 0, 0);
// The colour of the line for a disabled control.
const QColor kDarkRed(170, 0, 0);

class HoverHelpTest : public mwtest::MainWindowTest {
protected:
    // ForeMost starts false and these tests do not show the window, so the flag is set by hand;
    // without it, entering a control writes nothing.
    MainWindow& activeWindow()
    {
        MainWindow& w = window();
        w.ForeMost = true;
        return w;
    }
};

// Each row is run twice, enabled and disabled. The text is the same both times and the colour
// alone tells the states apart. The table holds the plain sentences, so it relies on set-up
// leaving Ctrl and Shift up, which matters for the remove button.
TEST_F(HoverHelpTest, EachControlShowsItsSentenceInTheColourOfItsStateAndLeavingClearsIt)
{
    MainWindow& w = activeWindow();
    for (const Sentence& s : kSentences) {
        SCOPED_TRACE(s.control);
        QWidget& c = s.widget(w);
        mwtest::enter(&c);
        EXPECT_EQ(w.HelpText().text(), s.text);
        EXPECT_EQ(w.HelpText().textColor(), kBlack);
        mwtest::leave(&c);
        EXPECT_EQ(w.HelpText().text(), "");

        // The control is disabled before the pointer enters, so that the new entry picks the
        // colour. Qt still delivers enter and leave events to a disabled widget.
        c.setEnabled(false);
        mwtest::enter(&c);
        EXPECT_EQ(w.HelpText().text(), s.text);
        EXPECT_EQ(w.HelpText().textColor(), kDarkRed);
        mwtest::leave(&c);
        EXPECT_EQ(w.HelpText().text(), "");
        // All rows share one window, so the control is put back before the next row.
        c.setEnabled(true);
    }
}

// These buttons are absent from the sentence table, so the test plants its own text and checks
// just that leaving removes it.
TEST_F(HoverHelpTest, HandoverButtonsClearTheLineOnLeaving)
{
    MainWindow& w = activeWindow();
    // The casts give the braced list the single element type QWidget*.
    for (QWidget* b : { static_cast<QWidget*>(&w.UsernameClipBButton()),
                        static_cast<QWidget*>(&w.PasswordClipBButton()), static_cast<QWidget*>(&w.TextclipButton()) }) {
        w.HelpText().setText("left over");
        mwtest::leave(b);
        EXPECT_EQ(w.HelpText().text(), "");
    }
}

// The line first gets the add button's sentence. With ForeMost off, entering the edit button
// neither replaces nor clears it, so the old text staying is the proof; leaving then clears the
// line whatever the flag says.
TEST_F(HoverHelpTest, NothingIsWrittenWhileAnotherWindowIsInFrontButLeavingStillClears)
{
    MainWindow& w = activeWindow();
    mwtest::enter(&w.AddButton());
    w.ForeMost = false;
    mwtest::enter(&w.EditButton());
    EXPECT_EQ(w.HelpText().text(), "Add a new service.");
    mwtest::leave(&w.EditButton());
    EXPECT_EQ(w.HelpText().text(), "");
}

// All four key combinations are tried, and one key alone gives the ordinary sentence. The sentence
// is chosen on entering, so the last part presses the keys with the pointer already inside and
// expects the old text.
TEST_F(HoverHelpTest, RemoveButtonShowsTheFlushSentenceOnlyWithCtrlAndShiftHeldOnEntering)
{
    MainWindow& w = activeWindow();
    const QString flush = "Flush all services cached in the hidden 'Deleted' category (this special caching is "
                          "needed to ensure proper service deletion during multi-user sync).";
    const QString remove = "Remove the service selected in the popup menu (hold down 'Ctrl-Shift' for advanced help).";
    auto& keys = *testenv::fakeKeyboard();
    const struct {
        bool control, shift;
        QString expected;
    } cases[] = { { true, true, flush }, { true, false, remove }, { false, true, remove }, { false, false, remove } };
    for (const auto& c : cases) {
        keys.controlDown = c.control;
        keys.shiftDown = c.shift;
        mwtest::enter(&w.RemoveButton());
        EXPECT_EQ(w.HelpText().text(), c.expected) << c.control << c.shift;
        // Empties the line, so that a later case cannot pass on text left from an earlier one.
        mwtest::leave(&w.RemoveButton());
    }
    // Pressing the keys after entering does not change the line.
    keys.controlDown = keys.shiftDown = false;
    mwtest::enter(&w.RemoveButton());
    keys.controlDown = keys.shiftDown = true;
    EXPECT_EQ(w.HelpText().text(), remove);
}

// The link cursor is set on the window and not just on the logo, which is why the test reads
// w.cursor().
TEST_F(HoverHelpTest, LogoShowsTheLinkCursorAndOpensTheHomePageOncePerClick)
{
    MainWindow& w = activeWindow();
    useSourceManual();
    mwtest::enter(&w.Canvas1());
    EXPECT_EQ(w.cursor().shape(), Qt::PointingHandCursor);
    // Leaving restores the pointer, even while another window is in front.
    w.ForeMost = false;
    mwtest::leave(&w.Canvas1());
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);

    // A press and its release make one click; a handler acting on both would put two addresses in
    // the list.
    mwtest::sendMouse(&w.Canvas1(), QEvent::MouseButtonPress, { 5, 5 });
    mwtest::sendMouse(&w.Canvas1(), QEvent::MouseButtonRelease, { 5, 5 });
    EXPECT_EQ(urls(), QStringList({ manualPage("contents.html") }));
    // Called directly for its return value, and after the address check because the call may open
    // the page again.
    EXPECT_FALSE(w.Canvas1_MouseDown(w.Canvas1(), 5, 5));
}

// A failure inside the help line comes out as a message box with the text 11, and no exception
// reaches the caller.
TEST_F(HoverHelpTest, AFailingHelpLineIsReportedAsEleven)
{
    MainWindow& w = activeWindow();
    // A neighbour whose colour lookup fails.
    struct FailingShell : app::MainWindowShell {
        QColor helpTextColor() const override { throw fw::RuntimeException("no colour"); }
    };
    // Replaces the recording shell after the window is built, so the test also relies on
    // helpEnterText finding the shell through the links at the time of the call.
    mainwindow::links().shell = std::make_shared<FailingShell>();
    w.helpEnterText("Add a new service.", true);
    EXPECT_EQ(testenv::fakeMessageBox().texts(), QStringList({ "11" }));
}

} // namespace
