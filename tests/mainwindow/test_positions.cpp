// Moving the main window takes the floater and the master-password editor
// along and records the position, which a save and a restart bring back.
#include "main_window_fixture.h"
#include "store/data_loader.h"
#include "store/data_text_writer.h"
#include "store/settings_dictionary.h"

using mainwindow::MainWindow;

namespace {

class PositionTest : public mwtest::MainWindowTest {
protected:
    // Shows the window and lets the first move after showing pass, which
    // the framework takes for the window manager's placement.
    void showPlaced(MainWindow& w)
    {
        ASSERT_TRUE(mwtest::activate(&w));
        w.QWidget::move(w.QWidget::x() + 1, w.QWidget::y());
        mwtest::waitUntil([] { return false; }, 50);
        w.WindowMoveTimer().setMode(fw::Timer::Off);
    }

    // The user drags the window (not the program's own setters): the
    // framework raises Moved, which arms the 200 ms move timer afresh.
    void userMove(MainWindow& w, int left, int top)
    {
        w.QWidget::move(left, top); // the frame, as a drag moves it
        ASSERT_TRUE(mwtest::waitUntil([] { return testenv::fakeTime().msUntilNextFiring() == 200; }, 2000));
        ASSERT_EQ(w.left(), left);
        ASSERT_EQ(w.top(), top);
    }
};

TEST_F(PositionTest, ABurstOfMovesEndsWithTheCompanionsAtTheFinalPosition)
{
    store::state().StartupComplete = true;
    MainWindow& w = window();
    showPlaced(w);
    auto& floater = *store::links().floater;
    auto& editor = *mainwindow::links().masterPasswordEditor;

    for (int i = 0; i < 3; ++i) {
        userMove(w, 200 + 10 * i, 300 + 10 * i);
        testenv::fakeTime().advance(50);
    }
    ASSERT_EQ(w.WindowMoveTimer().mode(), fw::Timer::Single);
    testenv::fakeTime().advance(200);
    EXPECT_EQ(w.WindowMoveTimer().mode(), fw::Timer::Off);
    EXPECT_EQ(floater.left(), 220);
    EXPECT_EQ(floater.top(), 320);
    EXPECT_EQ(editor.left(), 260);
    EXPECT_EQ(editor.top(), 360);
    // The master-password editor was made for it and stays hidden.
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(store::state().MainWindowLeft, 220);
    EXPECT_EQ(store::state().MainWindowTop, 320);
    EXPECT_TRUE(store::state().WindowStateChanged);
}

TEST_F(PositionTest, TheTimerFiringWhileTheWindowIsHiddenChangesNothing)
{
    store::state().StartupComplete = true;
    MainWindow& w = window();
    w.setLeft(150);
    w.WindowMoveTimer().setMode(fw::Timer::Single);
    testenv::fakeTime().advance(200);
    EXPECT_EQ(store::links().floater->left(), 0);
    EXPECT_EQ(mainwindow::links().masterPasswordEditor->left(), 0);
    EXPECT_FALSE(store::state().WindowStateChanged);
}

TEST_F(PositionTest, QuickStartOpensBesideTheMainWindowWithTheTutorialPage)
{
    MainWindow& w = window();
    useSourceManual();
    w.QuickStartHelpTimer().setMode(fw::Timer::Single);
    testenv::fakeTime().advance(1000);
    EXPECT_EQ(mwtest::calls(), QStringList({ "quickStart.showBeside mainwindow::MainWindow" }));
    EXPECT_EQ(urls(), QStringList({ manualPage("first_start.html") }));
    EXPECT_EQ(w.QuickStartHelpTimer().mode(), fw::Timer::Off);
}

TEST_F(PositionTest, PositionSurvivesASaveAndARestart)
{
    store::StoreState& s = store::state();
    s.StartupComplete = true;
    s.MasterPassword = "secret";
    s.UserNameAccount = "Default";
    s.DataFormatVersion = "2.0";
    {
        MainWindow& w = window();
        showPlaced(w);
        userMove(w, 240, 330);
        testenv::fakeTime().advance(200);
    }
    const QString text = store::buildServiceDataText(s.SaveCategoryFilter, s.MasterPassword);

    // Restart: a new run loads the data file into a new main window.
    testenv::destroyAllWindows();
    testenv::drainEvents();
    store::resetState();
    store::loadMasterNameValuePairs(text);
    store::loadServiceData(QString());
    MainWindow& again = window();
    EXPECT_EQ(again.left(), 240);
    EXPECT_EQ(again.top(), 330);
    EXPECT_EQ(store::links().floater->left(), 240);
    EXPECT_EQ(store::links().floater->top(), 330);
}

} // namespace
