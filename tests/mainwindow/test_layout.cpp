// The main window as built: its settings, its 46 controls where they belong,
// their timers and bindings, and the members of a new window.
#include <QMenuBar>

#include "app/ui/bundle_pictures.h"
#include "framework/ui/input/drop.h"
#include "main_window_fixture.h"
#include "server/request_channel.h"
#include "transfer/job_socket.h"
#include "transfer/scheduler.h"

using mainwindow::MainWindow;

namespace {

// A main window whose Open event has not run: the controls as the set-up
// made them.
class UnopenedMainWindow : public MainWindow {
protected:
    // Empty, so that what the opening code changes stays as the set-up made it; the textclip
    // button, for example, is then still at -39,28 and not at 238,30.
    void onOpen() override {}
};

// A row of the layout table. Bounds are relative to the window's content widget, and visible is
// false for a control that is itself hidden.
struct Placement {
    const char* name;
    QWidget& (*control)(const MainWindow&);
    QRect bounds;
    bool visible;
};

// Gives the accessor alone; the rows write the name out as a string of their own.
#define CONTROL(name) [](const MainWindow& w) -> QWidget& { return w.name(); }

// clang-format off
const Placement kPlacements[] = {
    { "NotesField", CONTROL(NotesField), { 8, 106, 374, 62 }, true },
    { "ServiceMenu", CONTROL(ServiceMenu), { 210, 6, 165, 20 }, true },
    { "UsernameTitleText", CONTROL(UsernameTitleText), { 8, 62, 80, 20 }, true },
    { "PasswordTitleText", CONTROL(PasswordTitleText), { 8, 81, 80, 20 }, true },
    { "HelpText", CONTROL(HelpText), { 8, 219, 350, 56 }, true },
    { "UsernameText", CONTROL(UsernameText), { 94, 62, 249, 20 }, true },
    { "PasswordText", CONTROL(PasswordText), { 94, 81, 249, 20 }, true },
    { "CategoryPopupMenu", CONTROL(CategoryPopupMenu), { 6, 6, 114, 20 }, true },
    { "Canvas1", CONTROL(Canvas1), { 8, 30, 113, 23 }, true },
    { "ExpandButton", CONTROL(ExpandButton), { 349, 29, 26, 26 }, true },
    { "LockButton", CONTROL(LockButton), { 320, 29, 26, 26 }, true },
    { "UsernameClipBButton", CONTROL(UsernameClipBButton), { 238, 29, 26, 26 }, true },
    { "AddButton", CONTROL(AddButton), { 8, 176, 32, 32 }, true },
    { "RemoveButton", CONTROL(RemoveButton), { 105, 176, 32, 32 }, true },
    { "EditButton", CONTROL(EditButton), { 49, 176, 32, 32 }, true },
    { "MasterPasswordButton", CONTROL(MasterPasswordButton), { 347, 178, 32, 32 }, true },
    { "WebButton", CONTROL(WebButton), { 209, 29, 26, 26 }, true },
    { "PasswordClipBButton", CONTROL(PasswordClipBButton), { 267, 29, 26, 26 }, true },
    { "UnmaskButton", CONTROL(UnmaskButton), { 349, 75, 26, 26 }, true },
    { "ImportExportCanvas", CONTROL(ImportExportCanvas), { 299, 35, 16, 16 }, true },
    { "SearchEditField", CONTROL(SearchEditField), { 150, 5, 56, 22 }, true },
    { "SubCategoryPopupArrow", CONTROL(SubCategoryPopupArrow), { 124, 17, 10, 10 }, true },
    { "TextclipButton", CONTROL(TextclipButton), { -39, 28, 26, 26 }, true },
    { "SortByPopupArrow", CONTROL(SortByPopupArrow), { 379, 17, 10, 10 }, true },
    { "OrganizeServiceButton", CONTROL(OrganizeServiceButton), { 161, 176, 32, 32 }, true },
    { "SubCategoryPopupCanvas", CONTROL(SubCategoryPopupCanvas), { 124, 7, 9, 9 }, true },
    { "SortByPopupCanvas", CONTROL(SortByPopupCanvas), { 379, 7, 9, 9 }, true },
    { "DropURLProgressWheel", CONTROL(DropURLProgressWheel), { 192, 35, 16, 16 }, false },
    { "ServiceTypePopupArrow", CONTROL(ServiceTypePopupArrow), { 136, 17, 10, 10 }, true },
    { "ServiceTypePopupCanvas", CONTROL(ServiceTypePopupCanvas), { 136, 7, 9, 9 }, true },
    { "VersionText", CONTROL(VersionText), { 237, 184, 60, 20 }, true },
    { "DropCanvas", CONTROL(DropCanvas), { 165, 29, 26, 27 }, true },
};
// clang-format on

struct TimerSetting {
    // Serves as the trace text and, with _Action added, as the name of the handler the timer must
    // be bound to.
    const char* name;
    fw::Timer& (*timer)(const MainWindow&);
    // In milliseconds, so 15000 is the 15 seconds for which a password stays unmasked.
    int period;
    int mode;
};

// Turns an accessor name into a captureless lambda that fits the function pointer in TimerSetting.
#define TIMER(name) [](const MainWindow& w) -> fw::Timer& { return w.name(); }

// clang-format off
const TimerSetting kTimers[] = {
    { "QuickStartHelpTimer", TIMER(QuickStartHelpTimer), 1000, fw::Timer::Off },
    { "DisplayPasswordTimer", TIMER(DisplayPasswordTimer), 15000, fw::Timer::Off },
    { "WindowMoveTimer", TIMER(WindowMoveTimer), 200, fw::Timer::Off },
    { "PasteTimer", TIMER(PasteTimer), 2000, fw::Timer::Off },
    { "ImportExportIconTimer", TIMER(ImportExportIconTimer), 5000, fw::Timer::Off },
    { "PacedPasteTimer", TIMER(PacedPasteTimer), 400, fw::Timer::Off },
    { "SubCatSelectTimer", TIMER(SubCatSelectTimer), 100, fw::Timer::Off },
    { "SecondTimer", TIMER(SecondTimer), 1000, fw::Timer::Off },
};
// clang-format on

class LayoutTest : public mwtest::MainWindowTest {};

// Uses the window whose Open event does nothing, since opening moves at least one control. The
// checks after the loop cover the initial texts and settings, while the two pop-ups are still
// without rows.
TEST_F(LayoutTest, EveryControlSitsWhereTheLayoutPutsIt)
{
    auto* w = fw::create<UnopenedMainWindow>();
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.name);
        QWidget& c = p.control(*w);
        // The parent is checked along with the geometry, because Qt gives the geometry relative to
        // the parent.
        EXPECT_EQ(c.parentWidget(), w->content());
        EXPECT_EQ(c.geometry(), p.bounds);
        // isHidden tells whether this control was hidden itself; isVisible would be false
        // throughout, as the window is not shown.
        EXPECT_EQ(!c.isHidden(), p.visible);
        EXPECT_TRUE(c.isEnabled());
    }
    EXPECT_EQ(w->UsernameTitleText().text(), "Username:");
    EXPECT_EQ(w->PasswordTitleText().text(), "Password:");
    EXPECT_EQ(w->VersionText().text(), "v8.2.0");
    EXPECT_TRUE(w->VersionText().alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(w->HelpText().text().isEmpty());
    EXPECT_TRUE(w->HelpText().wordWrap());
    EXPECT_EQ(w->HelpText().textColor(), QColor(Qt::black));
    EXPECT_TRUE(w->NotesField().isReadOnly());
    EXPECT_EQ(w->SearchEditField().limitText(), 8);
    EXPECT_EQ(w->ServiceMenu().listCount(), 0);
    EXPECT_EQ(w->CategoryPopupMenu().listCount(), 0);
    EXPECT_EQ(w->SortByPopupArrow().facing(), 3);
    // The maker's logo from the bundle.
    ASSERT_TRUE(w->Canvas1().backdrop());
    // The assertion above keeps two empty pictures from passing as equal.
    EXPECT_EQ(w->Canvas1().backdrop(), app::brindlecotelgPicture());
    EXPECT_FALSE(w->AddButton().upPicture());
    EXPECT_EQ(w->AddButton().focusPolicy(), Qt::NoFocus);
}

// Opening brings the textclip button from -39,28, left of the window's edge, to 238,30: the
// username button's column and size, one pixel below its top of 29. The drop targets are counted
// before and after a second call for the window, because opening it again could register another
// target.
TEST_F(LayoutTest, OpeningPutsTheTextclipButtonOnTheUsernameButtonAndAcceptsDrops)
{
    MainWindow& w = window();
    EXPECT_EQ(w.TextclipButton().geometry(), QRect(238, 30, 26, 26));
    EXPECT_EQ(w.DropCanvas().findChildren<fw::DropTarget*>().size(), 1);
    // A second call finds the same window and does not open it again.
    EXPECT_EQ(&mainwindow::mainWindowInstance(), &w);
    EXPECT_EQ(w.DropCanvas().findChildren<fw::DropTarget*>().size(), 1);
}

// Building the window must not show it. Equal minimum and maximum sizes are what keep it from
// being resized, and there is no maximise button either.
TEST_F(LayoutTest, WindowIsFixedSizeHiddenAndTitled)
{
    MainWindow& w = window();
    EXPECT_TRUE(w.isHidden());
    EXPECT_EQ(w.title(), "Quendrel");
    EXPECT_EQ(w.width(), 395);
    EXPECT_EQ(w.height(), 275);
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    const Qt::WindowFlags flags = w.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // The program's menu bar, all six menus until start-up closes two.
    ASSERT_TRUE(w.menuBarView());
    QStringList titles;
    for (QAction* a : w.menuBarView()->actions())
        titles << a->text();
    // The comparison covers the order of the menus as well as their names.
    EXPECT_EQ(titles, QStringList({ "File", "Edit", "Sync", "Backup", "QNServer", "Help" }));
}

// An opened window must leave the timers in the table Off until something starts them. The
// expected handler name is derived from the row, so PasteTimer must be bound to PasteTimer_Action.
TEST_F(LayoutTest, NoTimerRunsFromTheStart)
{
    MainWindow& w = window();
    for (const TimerSetting& t : kTimers) {
        SCOPED_TRACE(t.name);
        fw::Timer& timer = t.timer(w);
        EXPECT_EQ(timer.period(), t.period);
        EXPECT_EQ(timer.mode(), t.mode);
        EXPECT_EQ(timer.actionEvent.handlerName(), QString::fromLatin1(t.name) + "_Action");
        auto* wrapped = dynamic_cast<mainwindow::MainWindowTimer*>(&timer);
        // A failed cast gives null, which the next line would dereference.
        ASSERT_TRUE(wrapped);
        EXPECT_EQ(wrapped->Window(), &w);
        // As a child of the window, the timer is deleted along with it.
        EXPECT_EQ(timer.parent(), &w);
    }
    // Asks the fake clock and not the table, so an armed timer that has no row would be noticed
    // too.
    EXPECT_EQ(testenv::fakeTime().armedCount(), 0);
}

// The job socket, its time-out and the quarter-minute timer are the job
// engine's: off from the start, with the periods of the layout.
TEST_F(LayoutTest, TheJobSocketAndTimersAreTheJobEngines)
{
    // Addresses are compared, so an accessor that returned an object of the window's own with the
    // same settings would fail.
    MainWindow& w = window();
    EXPECT_EQ(&w.ImportHTTPSocket(), &transfer::jobChannel().ImportHTTPSocket());
    EXPECT_EQ(&w.ImportTimeoutTimer(), &transfer::jobChannel().ImportTimeoutTimer());
    EXPECT_EQ(&w.QuarterMinuteTimer(), &transfer::quarterMinuteTimer());
    EXPECT_FALSE(w.ImportHTTPSocket().isSecure());
    // In milliseconds: 120000 is two minutes, and 500 below is half a second.
    EXPECT_EQ(w.ImportTimeoutTimer().period(), 120000);
    EXPECT_EQ(w.QuarterMinuteTimer().period(), 500);
    EXPECT_EQ(w.ImportTimeoutTimer().mode(), fw::Timer::Off);
    EXPECT_EQ(w.QuarterMinuteTimer().mode(), fw::Timer::Off);
}

// The central-server socket and its timers are the request channel's: the
// program has one of each.
TEST_F(LayoutTest, TheCentralServerSocketAndTimersAreTheRequestChannels)
{
    MainWindow& w = window();
    server::QNServerChannel& channel = server::qnServerChannel();
    EXPECT_EQ(&w.QNServerSocket(), &channel.QNServerSocket());
    EXPECT_EQ(&w.QNServerTimeoutTimer(), &channel.QNServerTimeoutTimer());
    EXPECT_EQ(&w.QNServerResendTimer(), &channel.QNServerResendTimer());
    // This socket is secure from the start, whereas the job socket in the test above begins
    // without.
    EXPECT_TRUE(w.QNServerSocket().isSecure());
}

// A control event reaches the handler named control, underscore, event.
TEST_F(LayoutTest, ControlEventsAreBoundToTheirNamedHandlers)
{
    // The pairs compare handler names and fire no event, so this proves the wiring and not what
    // the handlers do. The table is a sample of controls and events.
    MainWindow& w = window();
    // clang-format off
    const std::pair<QString, QString> bindings[] = {
        { w.NotesField().mouseEnter.handlerName(), "NotesField_MouseEnter" },
        { w.ServiceMenu().change.handlerName(), "ServiceMenu_Change" },
        { w.ServiceMenu().mouseDown.handlerName(), "ServiceMenu_MouseDown" },
        { w.CategoryPopupMenu().change.handlerName(), "CategoryPopupMenu_Change" },
        { w.Canvas1().mouseDown.handlerName(), "Canvas1_MouseDown" },
        { w.ExpandButton().action.handlerName(), "ExpandButton_Action" },
        { w.LockButton().mouseUp.handlerName(), "LockButton_MouseUp" },
        { w.UsernameClipBButton().mouseDown.handlerName(), "UsernameClipBButton_MouseDown" },
        { w.TextclipButton().mouseEnter.handlerName(), "TextclipButton_MouseEnter" },
        { w.OrganizeServiceButton().action.handlerName(), "OrganizeServiceButton_Action" },
        { w.SearchEditField().textChange.handlerName(), "SearchEditField_TextChange" },
        { w.SubCategoryPopupCanvas().mouseExit.handlerName(), "SubCategoryPopupCanvas_MouseExit" },
        { w.ServiceTypePopupArrow().mouseEnter.handlerName(), "ServiceTypePopupArrow_MouseEnter" },
        { w.DropCanvas().mouseDown.handlerName(), "DropCanvas_MouseDown" },
    };
    // clang-format on
    for (const auto& [bound, expected] : bindings)
        EXPECT_EQ(bound, expected);
    // Controls without handlers stay unbound.
    EXPECT_FALSE(w.ImportExportCanvas().mouseDown.isBound());
}

// The first checks pin the values that a new window starts from, before a test or an event changes
// them. Taking the address of an accessor's result twice shows that it returns a stored object and
// does not build one per call.
TEST_F(LayoutTest, NewWindowHasItsInitialMembersAndAccessorsReturnTheSameControls)
{
    MainWindow& w = window();
    EXPECT_EQ(w.InvisibleWindowsCount, 8);
    EXPECT_EQ(w.ValidateAttemptCountdown, 1);
    EXPECT_FALSE(w.ForeMost);
    EXPECT_FALSE(w.isClickOnCategoryPopupMenu);
    EXPECT_FALSE(w.isClickOnServiceMenu);
    EXPECT_TRUE(w.BookmarkSubcategory.isEmpty());
    EXPECT_EQ(w.BookmarkPopupHistoryArray.count(), 0);
    EXPECT_TRUE(w.PrefFolderFolderItem.isNil());
    EXPECT_FALSE(w.token);
    EXPECT_EQ(&w.PasteTimer(), &w.PasteTimer());
    EXPECT_EQ(&w.Canvas1(), &w.Canvas1());
}

TEST_F(LayoutTest, ClosingTheWindowReleasesTheActivityTokenAndTheNextCallBuildsANewWindow)
{
    bool released = false;
    MainWindow* first = &window();
    // The pointer is null but comes with a deleter. A shared_ptr runs its deleter when the last
    // owner goes, even for null, so the flag reports that moment without a real token.
    first->token =
        std::shared_ptr<app::NSProcessInfoToken>(nullptr, [&](app::NSProcessInfoToken*) { released = true; });
    first->close();
    // Lets a deletion queued by the close run now; first must not be used after this.
    testenv::drainEvents();
    EXPECT_TRUE(released);
    // The old window is gone, so this call builds another, whose members have their starting
    // values again.
    MainWindow& second = window();
    EXPECT_FALSE(second.token);
    EXPECT_EQ(second.InvisibleWindowsCount, 8);
}

// The store reaches the main window's position and pop-ups through its
// window seam.
TEST_F(LayoutTest, StoreSeesTheMainWindowsPositionAndPopups)
{
    MainWindow& w = window();
    w.CategoryPopupMenu().addRow("All");
    w.CategoryPopupMenu().addRow("Unsorted");
    // This is the link that SetUp put into the store, and it must lead to the same window as
    // window() does.
    store::MainWindowControls& seen = *store::links().mainWindow;
    seen.setLeft(140);
    seen.setTop(210);
    EXPECT_EQ(w.left(), 140);
    EXPECT_EQ(w.top(), 210);
    // Rows count from 0, so index 1 is Unsorted.
    seen.categoryPopupMenu().setListIndex(1);
    EXPECT_EQ(w.CategoryPopupMenu().text(), "Unsorted");
    seen.setClickOnCategoryPopupMenu(true);
    EXPECT_TRUE(w.isClickOnCategoryPopupMenu);
    // The window was built but not shown, and the store must see it that way.
    EXPECT_FALSE(seen.isVisible());
}

} // namespace
