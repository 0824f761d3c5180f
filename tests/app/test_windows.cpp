// The shell's shared pieces: the picture button, the quit timer, the menu
// bar, the application object's small events, the monitor and about
// windows, and the process-activity wrapper.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QScrollBar>

#include "app/ui/about_dialog.h"
#include "app/ui/app.h"
#include "app/ui/app_state.h"
#include "app/ui/canvas_button.h"
#include "app/ui/menu_bar.h"
#include "app/ui/monitor_dialog.h"
#include "app/ui/process_info.h"
#include "app/ui/program_entry.h"
#include "app_fixture.h"
#include "framework/system/process_activity.h"
#include "framework/ui/application.h"
#include "framework/ui/text_field.h"
#include "lock/ui/master_password_dialog.h"
#include "mainwindow/ui/links.h"
#include "support/ui/fakes_system.h"
#include "support/ui/fakes_ui.h"
#include "transfer/transfer_state.h"

namespace apptest {
namespace {

using testenv::fakeScreen;

// --- Picture button ---

// A 10 x 10 picture, white but for a coloured square from (2, 2) to (7, 7).
std::shared_ptr<fw::Picture> iconPicture(QColor colour)
{
    auto p = std::make_shared<fw::Picture>(10, 10);
    // Six pixels from 2 reach up to 7, so (2, 2) and (7, 7) are the outermost hits, while (0, 0)
    // and (9, 9) lie on the white border.
    p->paint([&](QPainter& painter) { painter.fillRect(2, 2, 6, 6, colour); });
    return p;
}

// The Action handler counts and also calls back into the button, so each count in these tests
// checks at the same time that this re-entry does not raise a further Action.
class PictureButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_ = fw::create<fw::Window>();
        button_ = new app::CanvasButtonClass(window_);
        up_ = iconPicture(Qt::darkRed);
        down_ = iconPicture(Qt::darkBlue);
        button_->setUpPicture(up_);
        button_->setDownPicture(down_);
        // (-1, -1) lies outside every picture, so the call only puts the button back to its
        // released look.
        fw::connectHandler(QStringLiteral("Button_Action"), button_->action, [this] {
            ++actions_;
            // A reset from inside the Action raises no second one.
            button_->setButtonUpPict(-1, -1);
        });
    }
    void TearDown() override
    {
        window_->close();
        // The fake screen is shared between tests, so a depth set by one of them has to be put
        // back.
        fakeScreen()->bits = 32;
    }

    fw::Window* window_ = nullptr;
    app::CanvasButtonClass* button_ = nullptr;
    // Held here as well as by the button, so tests can check by pointer which of the two is
    // showing.
    std::shared_ptr<fw::Picture> up_, down_;
    int actions_ = 0;
};

TEST_F(PictureButtonTest, OnA24BitScreenOnlyTheDrawnPartOfThePictureHits)
{
    fakeScreen()->bits = 24;
    // Pure white is outside the button.
    EXPECT_FALSE(button_->pictureButtonPushed(up_, 0, 0));
    // (9, 9) is inside the 10 x 10 picture but white. (10, 5) further down is the first column
    // past the right edge, and a missing picture gives false.
    EXPECT_FALSE(button_->pictureButtonPushed(up_, 9, 9));
    EXPECT_TRUE(button_->pictureButtonPushed(up_, 2, 2));
    EXPECT_TRUE(button_->pictureButtonPushed(up_, 7, 7));
    EXPECT_FALSE(button_->pictureButtonPushed(up_, 10, 5));
    EXPECT_FALSE(button_->pictureButtonPushed(nullptr, 5, 5));
    // A fully transparent pixel reads white: no hit; an opaque one hits.
    QImage image(4, 4, QImage::Format_ARGB32);
    // Qt::transparent is black with alpha 0. A test that looked at the colour bits alone would
    // take these pixels for drawn ones, so alpha has to count.
    image.fill(Qt::transparent);
    image.setPixelColor(1, 1, Qt::black);
    const auto seeThrough = std::make_shared<fw::Picture>(image);
    EXPECT_FALSE(button_->pictureButtonPushed(seeThrough, 0, 0));
    EXPECT_TRUE(button_->pictureButtonPushed(seeThrough, 1, 1));

    // A press on a white corner claims nothing and shows nothing.
    EXPECT_FALSE(button_->setButtonDownPict(0, 0));
    // Still empty although SetUp has set both pictures: setting them shows nothing until a press
    // or release picks one.
    EXPECT_EQ(button_->backdrop(), nullptr);
    // Press on the icon, drag off, release elsewhere: back up, no Action.
    EXPECT_TRUE(button_->setButtonDownPict(5, 5));
    EXPECT_EQ(button_->backdrop(), down_);
    // The place of the release decides. x = 40 is far outside the picture, so the button goes back
    // up without an Action although the press was a hit.
    button_->setButtonUpPict(40, 5);
    EXPECT_EQ(button_->backdrop(), up_);
    EXPECT_EQ(actions_, 0);
    // Press and release on the icon: exactly one Action.
    EXPECT_TRUE(button_->setButtonDownPict(5, 5));
    button_->setButtonUpPict(5, 5);
    EXPECT_EQ(actions_, 1);
    EXPECT_EQ(button_->backdrop(), up_);
}

TEST_F(PictureButtonTest, ScreenDepthDecidesWhetherPixelsAreLookedAt)
{
    // From 16 bits up the pixel's colour decides, so the white corner misses. At 8 bits and below
    // only the picture's rectangle counts, and the same corner hits.
    const struct {
        int depth;
        bool whiteCornerHits;
    } rows[] = { { 32, false }, { 24, false }, { 16, false }, { 8, true }, { 1, true } };
    for (const auto& r : rows) {
        fakeScreen()->bits = r.depth;
        EXPECT_EQ(button_->pictureButtonPushed(up_, 0, 0), r.whiteCornerHits) << r.depth;
    }
    // On such a screen every release inside the up picture acts, but not
    // one on its right or bottom edge.
    fakeScreen()->bits = 8;
    // No press comes before this release and it still acts: setButtonUpPict judges only the point
    // it is given.
    button_->setButtonUpPict(0, 0);
    EXPECT_EQ(actions_, 1);
    // A picture 10 wide and 10 high has the coordinates 0 to 9, so a 10 in either direction is
    // already outside.
    button_->setButtonUpPict(10, 3);
    button_->setButtonUpPict(3, 10);
    EXPECT_EQ(actions_, 1);
    // Without pictures nothing acts and nothing shows.
    button_->setUpPicture(nullptr);
    // The down picture is still set. A release is tested against the up picture alone, and the
    // backdrop follows that one too, so it becomes empty.
    button_->setButtonUpPict(3, 3);
    EXPECT_EQ(actions_, 1);
    EXPECT_EQ(button_->backdrop(), nullptr);
}

// --- Quit timer, menu bar, application events ---

class ShellObjectsTest : public AppTest {};

TEST_F(ShellObjectsTest, TheQuitTimerQuitsOnce100msAfterItWasSwitchedOn)
{
    // Switched on at 0 ms and again at 50 ms. The check at 150 ms comes after the delay counted
    // from either call, so what it proves is that two calls together end the loop just once.
    app::armQuitTimer();
    testenv::fakeTime().advance(50);
    app::armQuitTimer();
    EXPECT_EQ(testenv::loopExitCount(), 0);
    testenv::fakeTime().advance(100);
    EXPECT_EQ(testenv::loopExitCount(), 1);
    EXPECT_TRUE(app::state().QuitRequested);
    // A longer stretch of time brings no further exit, so the timer does not repeat.
    testenv::fakeTime().advance(500);
    EXPECT_EQ(testenv::loopExitCount(), 1);
}

TEST_F(ShellObjectsTest, TheMenuBarHoldsSixMenusAndKeepsClosedItemsFindable)
{
    app::Menu& bar = app::menuInstance();
    // One menu bar serves the whole program: repeated calls return the same object, which is also
    // the one the framework has as the application's menu.
    EXPECT_EQ(&bar, &app::menuInstance());
    EXPECT_EQ(fw::MenuModel::application(), &bar);
    // The order matters here, as the names are compared as one list from left to right.
    QStringList menus;
    for (int i = 0; i < bar.bar().count(); ++i) {
        menus << bar.bar().item(i)->name();
        EXPECT_TRUE(bar.bar().item(i)->visible());
    }
    EXPECT_EQ(menus, (QStringList { "FileMenu", "EditMenu", "SyncMenu", "BackupMenu", "QNServerMenu", "HelpMenu" }));

    // Items are looked up by name, since captions repeat: two items are called "Show Activity
    // Monitor..." and only the one in the Sync menu has a shortcut. Those with autoEnable false
    // are not switched on by themselves, so code has to enable them, as Event_EnableMenuItems does
    // for the About item.
    const struct {
        const char* name;
        const char* caption;
        const char* shortcut;
        bool autoEnable;
    } items[] = {
        // clang-format off
        { "FileImport", "Import...", "Cmd+I", true },        { "FileQuit", "Quit", "Cmd+Q", true },
        { "EditUndo", "Undo", "Cmd+Z", false },              { "EditClear", "Clear", "", false },
        { "EditPreferences", "Preferences...", "", true },   { "SyncShowMonitorItem", "Show Activity Monitor...", "Cmd+B", true },
        { "QNServerShowMonitor", "Show Activity Monitor...", "", true },
        { "HelpUserManual", "Display User Manual...", "Cmd+M", true },
        { "HelpWebsite", "Brindlecote website...", "Cmd+L", true }, { "AppleAbout", "About Quendrel...", "", false },
        { "UntitledMenu5", "-", "", true },                  { "UntitledMenu0", "-", "", true },
    };
    // clang-format on
    for (const auto& r : items) {
        fw::MenuItem* item = bar.find(QString::fromLatin1(r.name));
        ASSERT_TRUE(item) << r.name;
        EXPECT_EQ(item->text(), QString::fromLatin1(r.caption)) << r.name;
        EXPECT_EQ(item->shortcut(), QString::fromLatin1(r.shortcut)) << r.name;
        EXPECT_EQ(item->autoEnable(), r.autoEnable) << r.name;
    }
    // The kind is stored apart from name and caption, so a reworded caption would leave these
    // three checks as they are.
    EXPECT_EQ(app::FileQuit()->kind(), fw::MenuItemKind::Quit);
    EXPECT_EQ(app::AppleAbout()->kind(), fw::MenuItemKind::About);
    EXPECT_EQ(bar.find(QStringLiteral("EditPreferences"))->kind(), fw::MenuItemKind::Prefs);

    // Closing a menu also marks the items inside it as closed, but they stay reachable through
    // their accessors. Code that enables them therefore needs no check for a closed menu.
    app::SyncMenu()->close();
    app::BackupMenu()->close();
    // The closed menus' items are still there to be enabled.
    ASSERT_TRUE(app::SyncShowMonitorItem());
    EXPECT_TRUE(app::SyncShowMonitorItem()->isClosed());
    EXPECT_TRUE(app::QNServerMenu());
    // Closing two menus must not reach the others or their items.
    EXPECT_FALSE(app::QNServerMenu()->isClosed());
    EXPECT_FALSE(app::FileQuit()->isClosed());
    EXPECT_FALSE(app::AppleAbout()->isClosed());
}

TEST_F(ShellObjectsTest, AboutAndQuitAreEnabledWhileOnlyTheUnlockWindowIsOpen)
{
    // Both are switched off first, so that being enabled afterwards can only be the work of the
    // event.
    app::AppleAbout()->setEnabled(false);
    app::FileQuit()->setEnabled(false);
    application().Event_EnableMenuItems();
    EXPECT_TRUE(app::AppleAbout()->enabled());
    EXPECT_TRUE(app::FileQuit()->enabled());
    EXPECT_EQ(app::appInstance(), &application());
}

TEST_F(ShellObjectsTest, ActivationFocusesThePasswordFieldOnlyWhileLocked)
{
    // A window becomes active only when the window system reports it, some time after the request.
    // The test waits up to three seconds for that, because focus checks mean nothing in an
    // inactive window.
    auto activate = [](QWidget* w) {
        w->show();
        w->activateWindow();
        return testenv::waitUntil([w] { return QApplication::activeWindow() == w; }, 3000);
    };
    lock::MasterPasswordDialog& unlock = lock::masterPasswordDialogInstance();
    ASSERT_TRUE(activate(&unlock));
    // The field may already have the focus from opening the window; without taking it away the
    // check below would pass with no work done by the event.
    unlock.MasterPasswordField().clearFocus();
    application().Event_Activate();
    EXPECT_TRUE(unlock.MasterPasswordField().hasFocus());
    // Hiding the unlock window is the one step that turns the locked half of the test into the
    // unlocked half.
    unlock.hide();

    // Unlocked: the focus stays where it is.
    fw::Window* other = fw::create<fw::Window>();
    auto* field = new fw::TextField(other);
    ASSERT_TRUE(activate(other));
    field->setFocus();
    // Makes sure that the focus really is in this field before the event, so the last check shows
    // it was not moved.
    ASSERT_TRUE(testenv::waitUntil([field] { return field->hasFocus(); }, 3000));
    application().Event_Activate();
    EXPECT_TRUE(field->hasFocus());
    other->close();
}

TEST_F(ShellObjectsTest, TheLinkCursorIsMadeOnce)
{
    // Compares addresses: both calls must hand out one and the same cursor object, not two equal
    // ones.
    const QCursor* first = &app::linkCursor();
    EXPECT_EQ(first, &app::linkCursor());
    EXPECT_EQ(first->shape(), Qt::PointingHandCursor);
}

// --- Monitor window ---

class MonitorTest : public AppTest {
protected:
    app::MonitorDialog& monitor() { return app::monitorDialogInstance(); }
    QString log() { return monitor().MsgField()->text(); }
};

TEST_F(MonitorTest, LinesAppearOnlyWhileShownAndAskedFor)
{
    // Lines in the log end with a single CR, also where the expected text below is put together.
    const QString cr(QChar(13));
    EXPECT_FALSE(monitor().isVisible());
    // A message written while the window is hidden is dropped, not kept for later: the log is
    // still empty once the window shows.
    monitor().WriteMessage(true, QStringLiteral("while hidden"));
    monitor().show();
    EXPECT_EQ(log(), QString());
    monitor().WriteMessage(false, QStringLiteral("not for display"));
    EXPECT_EQ(log(), QString());
    monitor().WriteMessage(true, QStringLiteral("one"));
    // An empty message still adds its line end, which is why two CRs follow "one".
    monitor().WriteMessage(true, QString());
    EXPECT_EQ(log(), QStringLiteral("one") + cr + cr);

    monitor().InsertBreakButton()->push();
    // The break is a line of its own: 48 dashes and a CR, added after what is already there.
    EXPECT_EQ(log(), QStringLiteral("one") + cr + cr + QString(48, QLatin1Char('-')) + cr);

    monitor().CopyToCBButton()->push();
    EXPECT_EQ(testenv::fakeClipboard()->text(), log());

    // Done hides; the log survives until Clear.
    monitor().MonClosePushButton()->push();
    EXPECT_FALSE(monitor().isVisible());
    monitor().show();
    EXPECT_TRUE(log().startsWith(QStringLiteral("one")));
    monitor().ClearMonButton()->push();
    EXPECT_EQ(log(), QString());
    // Copying an empty log is not skipped: it replaces the earlier clipboard text with an empty
    // one.
    monitor().CopyToCBButton()->push();
    EXPECT_EQ(testenv::fakeClipboard()->text(), QString());
}

TEST_F(MonitorTest, TheNewestLinesStayInViewAndOnlyTheHeightChanges)
{
    monitor().show();
    // Five lines fit into the field, so nothing scrolls yet. The second loop goes on from there to
    // 60 lines.
    for (int i = 0; i < 5; ++i)
        monitor().WriteMessage(true, QStringLiteral("line %1").arg(i));
    EXPECT_EQ(monitor().MsgField()->scrollPosition(), 0);
    for (int i = 5; i < 60; ++i)
        monitor().WriteMessage(true, QStringLiteral("line %1").arg(i));
    // 60 lines and the empty one after them: scrolled to the end, whatever
    // number of lines the text size lets the field show.
    EXPECT_GT(monitor().MsgField()->scrollPosition(), 30);
    EXPECT_EQ(monitor().MsgField()->scrollPosition(), monitor().MsgField()->verticalScrollBar()->maximum());

    // Equal minimum and maximum fix the width, so only the height can be dragged.
    EXPECT_EQ(monitor().minimumWidth(), monitor().maximumWidth());
    // Read before the resize. The extra 100 pixels must move the button down by 100 and make the
    // field 100 higher, from 258 to 358; neither may take only a part.
    const int rowTop = monitor().MonClosePushButton()->y();
    monitor().setHeight(monitor().height() + 100);
    EXPECT_EQ(monitor().MonClosePushButton()->y(), rowTop + 100);
    EXPECT_EQ(monitor().MsgField()->height(), 258 + 100);
    // The test buttons are never shown.
    EXPECT_TRUE(monitor().QNSValidateButton()->isHidden());
    // isHidden() asks for the button's own state. A check that it is not visible would also pass
    // whenever the window itself was hidden.
    EXPECT_TRUE(monitor().QNSLoginButton()->isHidden());
}

TEST_F(MonitorTest, TheMainWindowsMonitorCommandShowsAndClearsIt)
{
    // Leaves a line in the log of a hidden window. Showing it again keeps old text, so it is the
    // clearLog call through the links that empties it.
    monitor().show();
    monitor().WriteMessage(true, QStringLiteral("before"));
    monitor().hide();
    mainwindow::links().monitor->show();
    mainwindow::links().monitor->clearLog();
    EXPECT_TRUE(monitor().isVisible());
    EXPECT_EQ(log(), QString());
}

// --- About window ---

class AboutTest : public AppTest {};

TEST_F(AboutTest, OpensCentredWithNameVersionAndTextAndClosesWithItsButton)
{
    // Set before the window opens, as its title text contains the version.
    app::state().ProgramVersion = QStringLiteral("8.2.5");
    fakeScreen()->geometry = QRect(0, 0, 1280, 1000);
    int openings = 0;
    // The hook acts in the user's place each time the window opens modally: it checks the window
    // and then pushes the button that closes it.
    testenv::fakeModalHook().on<app::AboutDialog>([&](app::AboutDialog& w) {
        ++openings;
        EXPECT_EQ(w.AboutTitleText().text(), QStringLiteral("Quendrel v8.2.5"));
        EXPECT_EQ(w.AboutTitleText().textSize(), 10);
        EXPECT_TRUE(w.MainField().text().contains(
            QStringLiteral("There are versions available for Windows, MacOS X and Linux (x86).")));
        EXPECT_TRUE(w.MainField().isReadOnly());
        // Integer division: (1280 - 497) / 2 gives 391 from the left and (1000 - 358) / 2 gives
        // 321 from the top.
        EXPECT_EQ(w.left(), (1280 - 497) / 2);
        EXPECT_EQ(w.top(), (1000 - 358) / 2);
        EXPECT_TRUE(w.ImageWell1().image());
        // Return presses Close.
        EXPECT_EQ(w.defaultButton(), &w.CancelButton());
        w.CancelButton().push();
    });
    // The second round shows that the first left nothing behind that would stop the window from
    // opening again.
    for (int i = 0; i < 2; ++i) {
        // Set to true beforehand, so the false afterwards proves that showing the window clears
        // the flag.
        transfer::state().isModalDialogOpen = true;
        mainwindow::links().about->showModal();
        EXPECT_FALSE(transfer::state().isModalDialogOpen);
        // Closing removes this window altogether, unlike the monitor window, which only hides and
        // keeps its log.
        EXPECT_EQ(fw::findWindow<app::AboutDialog>(), nullptr);
    }
    EXPECT_EQ(openings, 2);
}

TEST_F(AboutTest, ThePictureStandsOnTheWindowWithoutAWhiteSquare)
{
    app::AboutDialog& about = app::aboutDialogInstance();
    fw::ImageWell& well = about.ImageWell1();
    ASSERT_TRUE(well.image());
    const fw::Picture& picture = *well.image();
    // The well shows its picture centred.
    const QPoint at((well.width() - picture.width()) / 2, (well.height() - picture.height()) / 2);
    // The offset is needed because the check compares the drawn well with the picture pixel by
    // pixel, and the well may be larger than the picture.
    EXPECT_EQ(seeThroughFaults(well, picture, at).toStdString(), "");
    about.close();
}

TEST_F(AboutTest, OnAScreenSmallerThanTheBoxItKeepsItsTopLeftCornerOnTheScreen)
{
    // Centring would give a negative place, off the screen.
    fakeScreen()->geometry = QRect(0, 0, 400, 300);
    // The screen has to be set before this call, as the window has its place as soon as it is
    // created. Centring would give (400 - 497) / 2 = -48 and (300 - 358) / 2 = -29; both are
    // raised to 0.
    app::AboutDialog& about = app::aboutDialogInstance();
    EXPECT_EQ(about.left(), 0);
    EXPECT_EQ(about.top(), 0);
    about.close();
    // The fake screen outlives this test, so it gets back the size that the opening test uses.
    fakeScreen()->geometry = QRect(0, 0, 1280, 1000);
}

TEST_F(AboutTest, TheTextGivesTheSupportAddressWhereTheBuildNamesOneAndElseTheManual)
{
    const QString cr(QChar(13));
    const QString sentence =
        QStringLiteral("Please send your questions, comments, requests for new features and fault reports to ");
    // The build names no mail address and its home page is a page of the
    // manual, which is no address to give: the company's name stands alone.
    EXPECT_TRUE(app::aboutText().endsWith(sentence + QStringLiteral("the support contact named in the user manual.")
                                          + cr + cr + QStringLiteral("Brindlecote")));

    // The setting is read from the environment on each call: the same function gives another text
    // right after the change, so its result must not be cached.
    qputenv("QUENDREL_SETTING_MAKER_SUPPORT_MAIL", "help@example.org");
    const QString text = app::aboutText();
    // Removed as soon as the text is fetched, so that later tests do not see the address.
    qunsetenv("QUENDREL_SETTING_MAKER_SUPPORT_MAIL");
    // With an address set it appears twice, once to finish the sentence and once as a last line
    // below the company name.
    EXPECT_TRUE(text.endsWith(sentence + QStringLiteral("help@example.org.") + cr + cr + QStringLiteral("Brindlecote")
                              + cr + QStringLiteral("help@example.org")));
}

// --- Process activity ---

class ProcessActivityTest : public ::testing::Test {
protected:
    // The recorder takes the place of the Objective-C runtime for each test and is taken out
    // afterwards.
    void SetUp() override { fw::setObjCRuntime(runtime_); }
    void TearDown() override { fw::setObjCRuntime(nullptr); }
    // The fixture keeps its own hold on the recorder, so a test can set the system version on it
    // and read the messages that were sent.
    std::shared_ptr<fw::RecordingObjCRuntime> runtime_ = std::make_shared<fw::RecordingObjCRuntime>();
};

TEST_F(ProcessActivityTest, TheVersionComesFromTheHexadecimalDigitsOfTheSystemValue)
{
    // The hexadecimal digits are read as if they were decimal: 0x1095 is 4245 as a number, but its
    // digits 1, 0, 9, 5 give 1095. Zero stays zero.
    const struct {
        int32_t gestalt;
        int32_t version;
    } rows[] = { { 0x1095, 1095 }, { 0x1085, 1085 }, { 0x1090, 1090 }, { 0, 0 } };
    for (const auto& r : rows) {
        // Changed between calls with no other reset, so OSVersion() has to ask for the value each
        // time.
        runtime_->version = r.gestalt;
        EXPECT_EQ(app::NSProcessInfo::OSVersion(), r.version);
    }
}

TEST_F(ProcessActivityTest, BelowTen9NoActivityBegins)
{
    // 0x1085 means 10.8.5, just below the 10.9 that activities need. The caller gets a null token
    // and must be ready for that.
    runtime_->version = 0x1085;
    auto info = app::NSProcessInfo::processInfo();
    EXPECT_EQ(info->beginActivityWithOptions(app::kUserInitiatedActivity, QStringLiteral("why")), nullptr);
    // 10.5 and later have the processor count.
    const int sent = int(runtime_->log.size());
    info->processorCount();
    // Exactly one message more than before: the processor count is really asked for on this
    // version.
    EXPECT_EQ(int(runtime_->log.size()), sent + 1);
    // With version 0 each of these calls returns 0, false or nothing without sending a message, so
    // the log must not grow.
    runtime_->version = 0;
    const int before = int(runtime_->log.size());
    EXPECT_EQ(info->processorCount(), 0);
    EXPECT_FALSE(info->automaticTerminationSupportEnabled());
    info->enableSuddenTermination();
    EXPECT_EQ(int(runtime_->log.size()), before);
}

TEST_F(ProcessActivityTest, ATokenEndsItsActivityWhenDestroyed)
{
    runtime_->version = 0x1090;
    // Declared outside the block so that the token outlives the info object it came from; ending
    // the activity must still work then.
    std::shared_ptr<app::NSProcessInfoToken> token;
    {
        auto info = app::NSProcessInfo::processInfo();
        token = info->beginActivityWithOptions(app::kUserInitiatedActivity,
                                               QString::fromLatin1(app::kBackgroundActivityReason));
        ASSERT_TRUE(token);
        EXPECT_NE(token->ref, 0u);
        EXPECT_EQ(token->NSProcessRef, info->NSProcessRef);
    }
    // Both references are copied out first, since the token is gone when the expected messages are
    // put together.
    const fw::ObjCRef process = token->NSProcessRef;
    const fw::ObjCRef activity = token->ref;
    // Drops the messages of the setup, so the list below holds only what destroying the token
    // sends.
    runtime_->log.clear();
    token.reset();
    // The order counts: ending the activity uses both objects, so it has to come before either is
    // released.
    EXPECT_EQ(runtime_->log, (QStringList { QStringLiteral("%1 endActivity:(%2)").arg(process).arg(activity),
                                            QStringLiteral("%1 release()").arg(process),
                                            QStringLiteral("%1 release()").arg(activity) }));
}

TEST_F(ProcessActivityTest, TheLaunchAsksForAUserInitiatedActivity)
{
    runtime_->version = 0x1095;
    auto info = app::NSProcessInfo::processInfo();
    // Emptied after the info object is made, so that the first entry is the request to begin the
    // activity.
    runtime_->log.clear();
    auto token = info->beginActivityWithOptions(app::kUserInitiatedActivity,
                                                QString::fromLatin1(app::kBackgroundActivityReason));
    // Stops the test here when nothing was sent, as reading entry 0 of an empty list would be an
    // error.
    ASSERT_FALSE(runtime_->log.isEmpty());
    EXPECT_EQ(runtime_->log[0], QStringLiteral("%1 beginActivityWithOptions:reason:(16777215, "
                                               "Allowing my app to process in the background!)")
                                    .arg(info->NSProcessRef));
}

} // namespace
} // namespace apptest
