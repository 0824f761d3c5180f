// Windows: modal loops that keep timers running, quitting with hidden
// windows, close boxes, implicit instances, user moves and the default
// button.
#include <algorithm>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPainter>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <vector>

#include "framework/loop/timer.h"
#include "framework/loop/yield.h"
#include "framework/platform.h"
#include "framework/ui/application.h"
#include "framework/ui/buttons.h"
#include "framework/ui/canvas.h"
#include "framework/ui/modal.h"
#include "framework/ui/popup_menu.h"
#include "framework/ui/repaint.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"
#include "support/ui/fakes_ui.h"
#include "ui_helpers.h"

namespace {

using testenv::fakeModalHook;
using testenv::fakeTime;

std::vector<QString>& journal()
{
    static std::vector<QString> j;
    return j;
}

// A window that notes its events in the journal.
class Noting : public fw::Window {
public:
    explicit Noting(QString name, fw::WindowKind kind = fw::WindowKind::Document, bool closeBox = true)
        : fw::Window(kind, closeBox)
        , name_(std::move(name))
    {
        setTitle(name_);
        setBounds(100, 100, 200, 120);
    }
    int moves = 0;

protected:
    void layoutControls() override { journal().push_back(name_ + ".Layout"); }
    void onOpen() override { journal().push_back(name_ + ".Open"); }
    void onClose() override { journal().push_back(name_ + ".Close"); }
    void onMoved() override { ++moves; }

private:
    QString name_;
};

class Dialog : public Noting {
public:
    Dialog()
        : Noting(QStringLiteral("Dialog"), fw::WindowKind::MovableModal)
    {
    }
};

class InnerDialog : public Noting {
public:
    InnerDialog()
        : Noting(QStringLiteral("Inner"), fw::WindowKind::MovableModal)
    {
    }
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { journal().clear(); }
    void TearDown() override
    {
        testenv::destroyAllWindows();
        testenv::drainEvents();
    }
};

// --- showModal ---

TEST_F(WindowTest, ShowModalReturnsOnHideWhileAnotherTimerKeepsFiring)
{
    Noting main(QStringLiteral("Main"));
    fw::Timer ticking(&main), hider(&main);
    int ticks = 0;
    ticking.setPeriod(250);
    ticking.setAction([&](fw::Timer&) { ++ticks; });
    ticking.setMode(2);
    Dialog dialog;
    hider.setPeriod(1000);
    hider.setAction([&](fw::Timer&) { dialog.hide(); });
    hider.setMode(1);
    int ticksWhenModalStarted = -1;
    fakeModalHook().on<Dialog>([&](Dialog&) {
        ticksWhenModalStarted = ticks;
        fakeTime().advance(2000);
    });

    EXPECT_TRUE(fw::showModal(dialog));
    EXPECT_EQ(ticksWhenModalStarted, 0);
    EXPECT_EQ(ticks, 8);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(fakeModalHook().started, QStringList { QStringLiteral("Dialog") });
    EXPECT_EQ(fw::modalDepth(), 0);
}

TEST_F(WindowTest, ShowModalKeepsSocketsDeliveringAndEndsOnAHideFromTheirHandler)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket client;
    Dialog dialog;
    QObject::connect(&client, &QTcpSocket::readyRead, &dialog, [&] {
        if (client.readAll().contains("done"))
            dialog.hide();
    });
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        QTcpSocket* peer = server.nextPendingConnection();
        peer->write("done");
    });
    // The script leaves the window to the socket.
    fakeModalHook().on<Dialog>([&](Dialog&) { client.connectToHost(QHostAddress::LocalHost, server.serverPort()); });
    fakeModalHook().watchdogMs = 5000;
    EXPECT_TRUE(fw::showModal(dialog));
    EXPECT_FALSE(dialog.isVisible());
}

struct ServiceCase {
    const char* name;
    bool production;
};

void PrintTo(const ServiceCase& c, std::ostream* os)
{
    *os << c.name;
}

class TimerRunningShowModal : public WindowTest, public ::testing::WithParamInterface<ServiceCase> {};

// The idle lock runs the whole unlock window from inside a timer's Action;
// that timer keeps ticking meanwhile, and the rest of the tick runs after
// the loop.
TEST_P(TimerRunningShowModal, KeepsTicking)
{
    const bool production = GetParam().production;
    if (production)
        fw::platform().timers = fw::makeQtTimerService();
    Noting main(QStringLiteral("Main"));
    Dialog dialog;
    fw::Timer second(&main, QStringLiteral("SecondTimer"));
    second.setPeriod(production ? 10 : 1000);
    int count = 0;
    int countWhenModalReturned = -1;
    second.setAction([&](fw::Timer&) {
        ++count;
        if (count == 1) {
            fw::showModal(dialog);
            countWhenModalReturned = count;
        } else if (count == 4) {
            dialog.hide();
        }
    });
    if (production) {
        fakeModalHook().watchdogMs = 3000;
        fakeModalHook().on<Dialog>([](Dialog&) {}); // the timer ends it
    } else {
        fakeModalHook().on<Dialog>([](Dialog&) { fakeTime().advance(5000); });
    }
    second.setMode(2);
    if (production)
        EXPECT_TRUE(uitest::waitUntil([&] { return countWhenModalReturned >= 0; }, 5000));
    else
        fakeTime().advance(1000);
    EXPECT_GE(countWhenModalReturned, 4);
    EXPECT_FALSE(dialog.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Services, TimerRunningShowModal,
                         ::testing::Values(ServiceCase { "FakeTime", false }, ServiceCase { "QTimer", true }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, AnOuterModalHiddenUnderAnInnerReturnsAfterTheInner)
{
    Dialog outer;
    InnerDialog inner;
    fakeModalHook().on<Dialog>([&](Dialog&) {
        fw::showModal(inner);
        journal().push_back(QStringLiteral("inner returned"));
    });
    fakeModalHook().on<InnerDialog>([&](InnerDialog&) {
        outer.hide();
        inner.hide();
    });
    journal().clear();
    fw::showModal(outer);
    journal().push_back(QStringLiteral("outer returned"));
    EXPECT_EQ(journal(), (std::vector<QString> { "inner returned", "outer returned" }));
}

TEST_F(WindowTest, ShowModalOnAVisibleWindowEndsWhenItClosesAndSaysItIsGone)
{
    auto* dialog = fw::create<Dialog>();
    dialog->show();
    fakeModalHook().on<Dialog>([](Dialog& d) { d.close(); });
    EXPECT_FALSE(fw::showModal(*dialog));
    EXPECT_EQ(std::count(journal().begin(), journal().end(), QStringLiteral("Dialog.Close")), 1);
}

TEST_F(WindowTest, AModalWithoutAScriptFailsInsteadOfBlocking)
{
    Dialog dialog;
    EXPECT_NONFATAL_FAILURE(fw::showModal(dialog), "No script for the modal window Dialog");
    EXPECT_FALSE(dialog.isVisible());
}

// --- quit ---

TEST_F(WindowTest, QuitClosesEveryWindowHiddenOnesAndThoseWithoutACloseBoxIncluded)
{
    auto* main = fw::create<Noting>(QStringLiteral("Main"));
    main->show();
    main->hide(); // locked: the main window is hidden
    auto* floater = fw::create<Noting>(QStringLiteral("Floater"), fw::WindowKind::GlobalFloating, false);
    floater->show();
    fw::create<Noting>(QStringLiteral("NeverShown"));
    journal().clear();

    fw::Application::quit();
    EXPECT_TRUE(fw::Application::quitting());
    EXPECT_EQ(journal(), (std::vector<QString> { "Floater.Close", "Main.Close", "NeverShown.Close" }));
    EXPECT_EQ(testenv::loopExitCount(), 1);
    EXPECT_EQ(fw::WindowRegistry::count(), 0);

    fw::Application::quit();
    EXPECT_EQ(testenv::loopExitCount(), 1);
    EXPECT_EQ(journal().size(), 3u);
}

// Close events that reach other windows through their accessors make new
// windows while the quit runs; the quit still ends.
class Editor;
class Owner : public Noting {
public:
    Owner()
        : Noting(QStringLiteral("Owner"))
    {
    }

protected:
    void onClose() override;
};
class Editor : public Noting {
public:
    Editor()
        : Noting(QStringLiteral("Editor"))
    {
    }

protected:
    void onClose() override
    {
        Noting::onClose();
        fw::instance<Owner>();
    }
};
void Owner::onClose()
{
    Noting::onClose();
    fw::instance<Editor>();
}

TEST_F(WindowTest, QuitEndsWhenCloseEventsKeepMakingWindows)
{
    fw::instance<Owner>().show();
    fw::instance<Editor>();
    journal().clear();
    fw::Application::quit();
    EXPECT_EQ(testenv::loopExitCount(), 1);
    EXPECT_GE(std::count(journal().begin(), journal().end(), QStringLiteral("Owner.Close")), 1);
    EXPECT_GE(std::count(journal().begin(), journal().end(), QStringLiteral("Editor.Close")), 1);
    EXPECT_LE(journal().size(), 12u);
}

// A quit asked from a timer or a socket between the steps of a task that
// yields (a signal in the middle of an unlock's load, the session manager's
// Die in an import) comes once the task is over: the windows the task goes
// on with stay until then. A modal window opened inside the task's turn runs
// a loop of its own, where a quit runs at once.
TEST_F(WindowTest, AQuitAskedInsideAYieldComesOnceTheTaskIsOver)
{
    auto* main = fw::create<Noting>(QStringLiteral("Main"));
    main->show();
    journal().clear();
    QMetaObject::invokeMethod(qApp, [] { fw::Application::quit(); }, Qt::QueuedConnection);
    // The task yields twice, as a load does.
    for (int step = 0; step < 2; ++step) {
        fakeTime().advance(25);
        ASSERT_TRUE(fw::yieldToBackground());
        EXPECT_FALSE(fw::Application::quitting()) << step;
        EXPECT_TRUE(journal().empty()) << step;
        EXPECT_EQ(testenv::loopExitCount(), 0) << step;
    }
    // The task is over: the loop's next turn quits.
    testenv::drainEvents();
    EXPECT_TRUE(fw::Application::quitting());
    EXPECT_EQ(journal(), (std::vector<QString> { "Main.Close" }));
    EXPECT_EQ(testenv::loopExitCount(), 1);
}

// A window whose user goes back to it when asked at a quit (unsaved data).
class GoingBack : public Noting {
public:
    GoingBack()
        : Noting(QStringLiteral("Keeper"))
    {
    }

protected:
    bool onCancelClose(bool) override
    {
        journal().push_back(QStringLiteral("Keeper.Asked"));
        return true;
    }
};

// Two quits asked in the middle of a task (SIGHUP then SIGTERM at a logout,
// a signal and the session's Die) are one quit once the task is over, as
// they would be outside it: the user who goes back is not asked again at
// once, and a later quit is asked anew.
TEST_F(WindowTest, QuitsAskedInsideAYieldComeOnceTheTaskIsOver)
{
    fw::create<GoingBack>()->show();
    journal().clear();
    for (int step = 0; step < 3; ++step) {
        QMetaObject::invokeMethod(qApp, [] { fw::Application::quit(); }, Qt::QueuedConnection);
        fakeTime().advance(25);
        ASSERT_TRUE(fw::yieldToBackground());
    }
    EXPECT_TRUE(journal().empty());
    testenv::drainEvents();
    EXPECT_EQ(journal(), (std::vector<QString> { "Keeper.Asked" }));
    EXPECT_EQ(testenv::loopExitCount(), 0);

    fw::Application::quit();
    EXPECT_EQ(journal(), (std::vector<QString> { "Keeper.Asked", "Keeper.Asked" }));
}

// The quit asked in a task's turn waits for the windows the task opens after
// that turn too (an import's report): run under one, it saved without the
// task's work and closed the windows the task goes on with.
TEST_F(WindowTest, AQuitAskedInsideAYieldWaitsForTheWindowTheTaskOpensAfter)
{
    fw::create<Noting>(QStringLiteral("Main"))->show();
    journal().clear();
    bool quitUnderTheReport = true;
    fakeModalHook().on<Dialog>([&](Dialog& report) {
        // The report stays up a while, as one the user reads does; posted
        // and timed events run in its loop meanwhile.
        QElapsedTimer up;
        up.start();
        while (up.elapsed() < 400)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        quitUnderTheReport = fw::Application::quitting() || testenv::loopExitCount() != 0;
        report.hide();
    });
    QMetaObject::invokeMethod(qApp, [] { fw::Application::quit(); }, Qt::QueuedConnection);
    // The task yields twice, as an import does, then shows its report.
    for (int step = 0; step < 2; ++step) {
        fakeTime().advance(25);
        ASSERT_TRUE(fw::yieldToBackground());
    }
    fw::showModal(*fw::create<Dialog>());
    EXPECT_FALSE(quitUnderTheReport);
    // The task is over: the quit comes.
    EXPECT_TRUE(uitest::waitUntil([] { return fw::Application::quitting(); }, 5000));
    EXPECT_EQ(testenv::loopExitCount(), 1);
}

// A quit asked outside every turn while one asked in a turn still waits
// (a second signal under the task's report) is that quit: the user who goes
// back from it is not asked again when the report closes.
TEST_F(WindowTest, AQuitThatRunsWhileOneWaitsForTheTaskIsThatQuit)
{
    fw::create<GoingBack>()->show();
    journal().clear();
    const auto asked = [] { return std::count(journal().begin(), journal().end(), QStringLiteral("Keeper.Asked")); };
    fakeModalHook().on<Dialog>([&](Dialog& report) {
        fw::Application::quit();
        QElapsedTimer up;
        up.start();
        while (up.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        report.hide();
    });
    QMetaObject::invokeMethod(qApp, [] { fw::Application::quit(); }, Qt::QueuedConnection);
    // The task yields twice, as an import does, then shows its report.
    for (int step = 0; step < 2; ++step) {
        fakeTime().advance(25);
        ASSERT_TRUE(fw::yieldToBackground());
    }
    EXPECT_EQ(asked(), 0);
    fw::showModal(*fw::create<Dialog>());
    EXPECT_EQ(asked(), 1);
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 400)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(asked(), 1);
    EXPECT_EQ(testenv::loopExitCount(), 0);

    // A later quit is asked anew.
    fw::Application::quit();
    EXPECT_EQ(asked(), 2);
}

TEST_F(WindowTest, AQuitInAModalWindowOpenedInsideAYieldRunsAtOnce)
{
    fw::create<Noting>(QStringLiteral("Main"))->show();
    bool quitInTheModal = false;
    fakeModalHook().on<Dialog>([&](Dialog&) {
        fw::Application::quit();
        quitInTheModal = fw::Application::quitting();
    });
    QMetaObject::invokeMethod(
        qApp, [] { fw::showModal(*fw::create<Dialog>()); }, Qt::QueuedConnection);
    fakeTime().advance(25);
    ASSERT_TRUE(fw::yieldToBackground());
    EXPECT_TRUE(quitInTheModal);
    EXPECT_EQ(testenv::loopExitCount(), 1);
    EXPECT_EQ(fw::WindowRegistry::count(), 0);
}

// --- close box ---

struct CloseCase {
    const char* name;
    bool closeBox;
    bool requestHides;
    bool closedAfter;
    bool visibleAfter;
};

void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.name;
}

class UserClose : public WindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(UserClose, ObeysTheCloseBox)
{
    const CloseCase& c = GetParam();
    auto* w = fw::create<Noting>(QStringLiteral("W"), fw::WindowKind::Document, c.closeBox);
    w->setCloseRequestHides(c.requestHides);
    QPointer<Noting> guard(w);
    ASSERT_TRUE(uitest::activate(w));
    journal().clear();
    w->windowHandle()->close(); // what the window manager's close does
    ASSERT_TRUE(guard);
    EXPECT_EQ(w->isClosed(), c.closedAfter);
    EXPECT_EQ(w->isVisible(), c.visibleAfter);
    EXPECT_EQ(journal().size(), c.closedAfter ? 1u : 0u);
    // Code always closes.
    w->close();
    EXPECT_TRUE(w->isClosed());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, UserClose,
    ::testing::Values(CloseCase{"WithCloseBox", true, false, true, false},
                      CloseCase{"WithoutCloseBox", false, false, false, true},
                      CloseCase{"WithoutCloseBoxHiding", false, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// --- implicit instances ---

class Monitor : public Noting {
public:
    Monitor()
        : Noting(QStringLiteral("Monitor"))
    {
    }
};

TEST_F(WindowTest, TheImplicitInstanceIsBuiltOnceAndAnewAfterAClose)
{
    Monitor& first = fw::instance<Monitor>();
    EXPECT_EQ(journal(), (std::vector<QString> { "Monitor.Layout", "Monitor.Open" }));
    EXPECT_FALSE(first.isVisible());
    first.setLeft(321);
    EXPECT_EQ(&fw::instance<Monitor>(), &first);
    EXPECT_EQ(first.left(), 321); // never moved or reset
    EXPECT_EQ(fw::findWindow<Monitor>(), &first);
    first.close();
    Monitor& second = fw::instance<Monitor>();
    EXPECT_NE(&second, &first);
    EXPECT_EQ(journal().size(), 5u);
}

// --- geometry and Moved ---

TEST_F(WindowTest, GeometryWorksWhileHiddenAndOnlyUserMovesRaiseMoved)
{
    Noting w(QStringLiteral("W"));
    w.setBounds(40, 60, 300, 200);
    EXPECT_EQ(w.left(), 40);
    EXPECT_EQ(w.top(), 60);
    EXPECT_EQ(w.width(), 300);
    EXPECT_EQ(w.height(), 200);
    w.show();
    ASSERT_TRUE(uitest::waitUntil([&] { return w.windowHandle() && w.windowHandle()->isExposed(); }));
    testenv::drainEvents();
    // The program's own moves, like the unlock window's slide.
    for (int step = 1; step <= 4; ++step)
        w.setLeft(40 + step * 10);
    w.setTop(90);
    testenv::drainEvents();
    EXPECT_EQ(w.moves, 0);
    // A move that did not come from the window's setters.
    w.QWidget::move(200, 220);
    testenv::drainEvents();
    EXPECT_EQ(w.moves, 1);
}

// --- placement on the screen ---

// A place asked for and where the frame goes: the frame, title bar included,
// stays on the available area (here below a 24-pixel panel).
struct PlaceCase {
    const char* name;
    QPoint asked;
    QSize content;
    QPoint placed;
};

class Placement : public WindowTest, public ::testing::WithParamInterface<PlaceCase> {
protected:
    void TearDown() override
    {
        WindowTest::TearDown();
        testenv::fakeScreen()->geometry = savedArea_;
    }

private:
    QRect savedArea_ = testenv::fakeScreen()->geometry;
};

TEST_P(Placement, TheFrameGoesWhereAskedAndStaysOnTheAvailableArea)
{
    const PlaceCase& c = GetParam();
    const QRect area(0, 24, 1000, 700);
    testenv::fakeScreen()->geometry = area;
    Noting w(QStringLiteral("W"));
    w.setBounds(c.asked.x(), c.asked.y(), c.content.width(), c.content.height());
    EXPECT_EQ(QPoint(w.left(), w.top()), c.placed);
    EXPECT_EQ(QSize(w.width(), w.height()), c.content);
    w.show();
    ASSERT_TRUE(uitest::waitUntil([&] { return w.windowHandle() && w.windowHandle()->isExposed(); }));
    testenv::drainEvents();
    // Shown with a frame (the test platform draws a 2-pixel one): the frame
    // is at the place, the content inside it.
    EXPECT_EQ(w.frameGeometry().topLeft(), c.placed);
    EXPECT_GT(w.geometry().top(), w.frameGeometry().top());
    // Placed again, now that the frame is known, it still fits.
    w.setBounds(c.asked.x(), c.asked.y(), c.content.width(), c.content.height());
    testenv::drainEvents();
    if (c.content.width() < area.width() && c.content.height() < area.height())
        EXPECT_TRUE(area.contains(w.frameGeometry())) << w.frameGeometry().x() << "," << w.frameGeometry().y();
    else
        EXPECT_EQ(w.frameGeometry().topLeft(), area.topLeft());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, Placement, ::testing::Values(
    PlaceCase{"Inside", {100, 100}, {300, 200}, {100, 100}},
    PlaceCase{"AtTheAreasCorner", {0, 24}, {300, 200}, {0, 24}},
    PlaceCase{"AboveTheArea", {100, 0}, {300, 200}, {100, 24}},
    PlaceCase{"LeftOfTheScreen", {-60, 100}, {300, 200}, {0, 100}},
    PlaceCase{"PastTheRightEdge", {900, 100}, {300, 200}, {700, 100}},
    PlaceCase{"PastTheBottom", {100, 650}, {300, 200}, {100, 524}},
    PlaceCase{"LargerThanTheArea", {-40, -30}, {1100, 800}, {0, 24}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// --- questions over the window that asks, windows beside others ---

// A question that its layout marks shown at creation, as the program's
// questions are; it counts its showings and hidings.
class Question : public fw::Window {
public:
    Question()
        : fw::Window(fw::WindowKind::Document)
    {
    }
    int shows = 0;
    int hides = 0;

protected:
    void layoutControls() override
    {
        setTitle(QStringLiteral("Question"));
        setBounds(left(), top(), 300, 120);
        setVisibleAtCreation(true);
    }
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            ++shows;
        else if (e->type() == QEvent::Hide)
            ++hides;
        return fw::Window::event(e);
    }
};

TEST_F(WindowTest, AQuestionShownAtCreationOpensOverTheAskerAndShowsOnceWhenRunModally)
{
    Noting asker(QStringLiteral("Asker"));
    asker.setBounds(300, 200, 600, 400);
    ASSERT_TRUE(uitest::activate(&asker));
    const auto centred = [&](QWidget& w) { return w.frameGeometry().center() == asker.frameGeometry().center(); };

    // Run modally as soon as it is made: one showing, modal, over the asker.
    // A plain showing undone and redone for the modality would race with
    // the window manager, which may leave the window unmapped.
    int showsWhenAsked = -1, hidesWhenAsked = -1;
    bool modalWhenAsked = false, centredWhenAsked = false;
    fakeModalHook().on<Question>([&](Question& q) {
        showsWhenAsked = q.shows;
        hidesWhenAsked = q.hides;
        modalWhenAsked = q.isModal();
        centredWhenAsked = centred(q);
        q.close();
    });
    fw::showModal(*fw::create<Question>());
    EXPECT_EQ(showsWhenAsked, 1);
    EXPECT_EQ(hidesWhenAsked, 0);
    EXPECT_TRUE(modalWhenAsked);
    EXPECT_TRUE(centredWhenAsked);

    // Made and left alone: it shows once its maker returns to the loop, over
    // the asker; one hidden at once by its maker stays hidden.
    Question* shown = fw::create<Question>();
    EXPECT_FALSE(shown->isVisible());
    Question* hidden = fw::create<Question>();
    hidden->hide();
    testenv::drainEvents();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->shows, 1);
    EXPECT_TRUE(centred(*shown));
    EXPECT_FALSE(hidden->isVisible());
}

struct BesideCase {
    const char* name;
    QRect other;
    QPoint placed;
};

class Beside : public ::testing::TestWithParam<BesideCase> {};

TEST_P(Beside, TheFrameGoesBesideTheOtherOnTheArea)
{
    const BesideCase& c = GetParam();
    const QRect area(0, 24, 1000, 700);
    EXPECT_EQ(fw::placeBesideFrame(c.other, QSize(300, 200), area, 20), c.placed);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, Beside, ::testing::Values(
    BesideCase{"ToTheRight", {100, 100, 400, 300}, {520, 100}},
    BesideCase{"ToTheLeftWhenTheRightIsShort", {500, 100, 400, 300}, {180, 100}},
    BesideCase{"AgainstTheRoomierEdgeWhenNeitherSideHasRoom", {200, 100, 650, 300}, {0, 100}},
    BesideCase{"AgainstTheRightEdgeWhenItIsRoomier", {150, 100, 650, 300}, {700, 100}},
    BesideCase{"TopsLevelButOnTheArea", {100, 0, 400, 300}, {520, 24}},
    BesideCase{"AboveTheBottom", {100, 600, 400, 100}, {520, 524}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(WindowTest, AWindowNeverPlacedIsLeftToTheWindowManagerWhenItsSizeChanges)
{
    // A panel above the area: the window's place (0, 0) is off it, yet the
    // window manager, not the program, places a window never placed.
    const QRect saved = testenv::fakeScreen()->geometry;
    testenv::fakeScreen()->geometry = QRect(0, 24, 1000, 700);
    fw::Window w;
    // The size set as a window's layout sets it, at the place it has.
    w.setBounds(w.left(), w.top(), 250, 150);
    w.setWidth(260);
    EXPECT_FALSE(w.testAttribute(Qt::WA_Moved));
    EXPECT_EQ(QSize(w.width(), w.height()), QSize(260, 150));
    w.setLeft(30);
    EXPECT_TRUE(w.testAttribute(Qt::WA_Moved));
    EXPECT_EQ(QPoint(w.left(), w.top()), QPoint(30, 24));
    testenv::fakeScreen()->geometry = saved;
}

TEST_F(WindowTest, TheAboutBoxKindHasABorderWithoutATitleBarAndTheSplashKindNeither)
{
    Noting box(QStringLiteral("Box"), fw::WindowKind::ShadowedBox, false);
    EXPECT_FALSE(box.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(box.windowFlags().testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(box.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    Noting splash(QStringLiteral("Splash"), fw::WindowKind::PlainBox, false);
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
}

// --- default button, Return and Escape ---

TEST_F(WindowTest, ReturnInEveryKindOfOneLineFieldPressesTheDefaultButtonAndTypesALineBreakInNotes)
{
    Noting w(QStringLiteral("Connection"));
    fw::TextField text(&w);
    fw::TextField password(&w);
    password.setPassword(true);
    fw::ComboBox combo(&w);
    combo.addRows({ QStringLiteral("one"), QStringLiteral("two") });
    fw::TextArea notes(&w);
    fw::PushButton ok(&w, QStringLiteral("OK"));
    int oks = 0;
    fw::connectHandler(QStringLiteral("OK_Action"), ok.action, [&] { ++oks; });
    w.setDefaultButton(&ok);
    ASSERT_TRUE(uitest::activate(&w));
    const struct {
        const char* what;
        QWidget* field;
        bool presses;
    } fields[] = {
        { "a text field", &text, true },
        { "a password field", &password, true },
        { "a combo box's field", combo.lineEdit(), true },
        { "the notes", &notes, false },
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.what);
        f.field->setFocus();
        ASSERT_TRUE(uitest::waitUntil([&] { return f.field->hasFocus(); }));
        for (const int key : { int(Qt::Key_Return), int(Qt::Key_Enter) }) {
            const int before = oks;
            uitest::typeKey(f.field, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier,
                            QStringLiteral("\r"));
            EXPECT_EQ(oks, before + (f.presses ? 1 : 0));
        }
    }
    EXPECT_EQ(notes.text(), QStringLiteral("\r\r"));
}

TEST_F(WindowTest, ReturnPressesTheDefaultButtonUnlessKeyDownTookItAndEscapeDoesNothing)
{
    Noting w(QStringLiteral("Unlock"));
    fw::TextField password(&w);
    fw::PushButton ok(&w, QStringLiteral("OK")), other(&w, QStringLiteral("Other"));
    int oks = 0, others = 0;
    fw::connectHandler(QStringLiteral("OK_Action"), ok.action, [&] { ++oks; });
    fw::connectHandler(QStringLiteral("Other_Action"), other.action, [&] { ++others; });
    w.setDefaultButton(&ok);
    EXPECT_FALSE(other.autoDefault());
    ASSERT_TRUE(uitest::activate(&w));

    password.setFocus();
    uitest::sendKey(&password, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(oks, 1);
    uitest::sendKey(&password, Qt::Key_Enter, QStringLiteral("\r"), Qt::KeypadModifier);
    EXPECT_EQ(oks, 2);

    // Return on another focused button still goes to the default one.
    other.setFocus();
    uitest::sendKey(&other, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(oks, 3);
    EXPECT_EQ(others, 0);

    fw::connectHandler(QStringLiteral("Password_KeyDown"), password.keyDown,
                       [](const QString& key) { return key == QString(QChar(13)); });
    password.setFocus();
    uitest::sendKey(&password, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(oks, 3);

    uitest::sendKey(&password, Qt::Key_Escape, QString(QChar(27)));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(oks + others, 3);
}

// --- repainting ---

TEST_F(WindowTest, RepaintNowPaintsAWindowShownAMomentAgo)
{
    Noting w(QStringLiteral("Splash"));
    fw::Canvas canvas(&w);
    canvas.setGeometry(0, 0, 50, 50);
    int paints = 0;
    fw::connectHandler(QStringLiteral("Canvas_Paint"), canvas.paint, [&](QPainter&) { ++paints; });
    w.show();
    fw::repaintNow(&canvas);
    EXPECT_GE(paints, 1);
}

// --- yielding ---

TEST_F(WindowTest, YieldRunsPostedWorkAtMostEvery20msAndNeverInsideItself)
{
    int ran = 0;
    bool innerYielded = true;
    auto post = [&] {
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                ++ran;
                innerYielded = fw::yieldToBackground();
            },
            Qt::QueuedConnection);
    };
    fakeTime().advance(100);
    post();
    EXPECT_TRUE(fw::yieldToBackground());
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(innerYielded);
    post();
    EXPECT_FALSE(fw::yieldToBackground()); // within 20 ms
    EXPECT_EQ(ran, 1);
    fakeTime().advance(20);
    EXPECT_TRUE(fw::yieldToBackground());
    EXPECT_EQ(ran, 2);
}

} // namespace
