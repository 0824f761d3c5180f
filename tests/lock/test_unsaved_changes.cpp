// Changes that cannot be saved are never dropped without the user's word.
// Every road of a quit, an account switch and the idle lock meet a save that
// fails (services past what the data file can hold, a full disk, a
// read-only data folder): the quit and the switch ask whether to go back or
// to go on without saving, and going back leaves the program running with
// the changes, still marked as changed; the lock keeps them for a later
// save. Once the cause is gone, the same road saves them.
#include "lock_test.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "app/ui/app.h"
#include "app/ui/app_state.h"
#include "app/ui/utilities.h"
#include "floater/ui/floater_window.h"
#include "framework/ui/application.h"
#include "framework/ui/menu/menu_model.h"
#include "lock/lock_state.h"
#include "lock/ui/master_password_dialog.h"
#include "lock/ui/master_recovery_entry_dialog.h"
#include "mainwindow/ui/main_window.h"
#include "support/fakes_core.h"
#include "support/file_size_limit.h"
#include "support/incompressible_text.h"
#include "support/service_records.h"
#include "support/ui/fakes_ui.h"

using namespace locktest;

namespace {

const QString kPassword = QStringLiteral("Keep-Pw");
const QString kRenamed = QStringLiteral("Mail renamed");

enum class Failure {
    // The core text past the limit (a long note).
    PastTheLimit,
    // Notes that hardly compress: the core text fits, the data text around
    // its block does not.
    DataTextPastTheLimit,
    FullDisk,
    ReadOnlyFolder,
};

const char* nameOf(Failure f)
{
    switch (f) {
    case Failure::PastTheLimit: return "PastTheLimit";
    case Failure::DataTextPastTheLimit: return "DataTextPastTheLimit";
    case Failure::FullDisk: return "FullDisk";
    case Failure::ReadOnlyFolder: return "ReadOnlyFolder";
    }
    return "";
}

// What the message of each failure says, to tell it from another.
QString wordsOf(Failure f)
{
    switch (f) {
    case Failure::PastTheLimit:
    case Failure::DataTextPastTheLimit: return QStringLiteral("more than the data file can hold");
    case Failure::FullDisk:
    case Failure::ReadOnlyFolder: return QStringLiteral("could not be saved; it was left as it was");
    }
    return {};
}

class UnsavedChanges : public LockTest {
protected:
    void SetUp() override
    {
        LockTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startUnlocked(kPassword));
        store::state().StartupComplete = true;
    }

    void TearDown() override
    {
        limit_.reset();
        LockTest::TearDown();
    }

    bool moveToScratchDisk() { return LockTest::moveToScratchDisk(QStringLiteral("4m")); }

    // The user's change, then what makes every save fail from now on.
    void editAndBlock(Failure f)
    {
        store::StoreState& s = store::state();
        s.Services.at(0).ServiceName = kRenamed;
        s.ServiceDataChanged = true;
        switch (f) {
        case Failure::PastTheLimit:
            s.Services.append(testenv::plainService(QStringLiteral("Huge"), QStringLiteral("me"), QStringLiteral("p")));
            s.Services.at(1).ServiceNotes = QString((qsizetype(1) << 24) + 10, u'h');
            break;
        case Failure::DataTextPastTheLimit:
            for (int i = 0; i < 31; ++i) {
                s.Services.append(
                    testenv::plainService(QStringLiteral("Key %1").arg(i), QStringLiteral("me"), QStringLiteral("p")));
                s.Services.at(s.Services.count() - 1).ServiceNotes =
                    testenv::incompressibleText(500000, testenv::Alphabet::Printable, uint32_t(i + 1));
            }
            break;
        case Failure::FullDisk: limit_ = std::make_unique<testenv::FileSizeLimit>(64); break;
        case Failure::ReadOnlyFolder: ASSERT_TRUE(disk && disk->makeReadOnly()); break;
        }
        saved_ = s.PrefsFile.readAll();
    }

    // What the user does about it: the long notes go, the disk has room,
    // the folder takes writes again.
    void unblock(Failure f)
    {
        store::ServiceTable& t = store::state().Services;
        switch (f) {
        case Failure::PastTheLimit:
        case Failure::DataTextPastTheLimit:
            while (t.count() > 1)
                t.remove(t.count() - 1);
            break;
        case Failure::FullDisk: limit_.reset(); break;
        case Failure::ReadOnlyFolder: ASSERT_TRUE(disk->makeWritable()); break;
        }
    }

    void expectChangesKeptAndFileUntouched()
    {
        EXPECT_EQ(store::state().Services.at(0).ServiceName, kRenamed);
        EXPECT_TRUE(store::state().ServiceDataChanged);
        EXPECT_EQ(store::state().PrefsFile.readAll(), saved_);
    }

    // The last box shown, which must be the question with its two choices.
    static void expectQuestion(Failure f, const QString& leave, const QString& verb)
    {
        const auto& shown = testenv::fakeMessageBox().shown;
        ASSERT_FALSE(shown.empty());
        const fw::MessageBoxRequest& q = shown.back();
        EXPECT_EQ(q.buttons, (QStringList { QStringLiteral("Go Back"), leave }));
        EXPECT_TRUE(q.text.contains(wordsOf(f))) << q.text.toStdString();
        EXPECT_TRUE(q.text.contains(QStringLiteral("Go back to keep your changes: free room"))) << q.text.toStdString();
        EXPECT_TRUE(q.text.contains(QStringLiteral("or export your services"))) << q.text.toStdString();
        EXPECT_TRUE(q.text.contains(QStringLiteral("Or ") + verb + QStringLiteral(" without saving")))
            << q.text.toStdString();
    }

    // The first service's name in the data file as it is on disk.
    QString savedName() { return savedFirstServiceName(kPassword); }

    bool prepare(Failure f)
    {
        if (f == Failure::ReadOnlyFolder && !moveToScratchDisk())
            return false;
        return true;
    }

    std::unique_ptr<testenv::FileSizeLimit> limit_;
    QByteArray saved_;
};

// ---- Quit ----

struct QuitRoad {
    const char* name;
    // Starts the quit as the user or the system does.
    std::function<void(UnsavedChanges&)> quit;
    // Whether the road's last step (after the user went back) ended with
    // the program quit: the session's end only tells the session manager.
    std::function<bool()> quitDone;
};

bool loopEnded()
{
    return testenv::loopExitCount() == 1;
}

struct QuitCase {
    QuitRoad road;
    Failure failure;
};

// The session's end, as the session manager asks it.
bool sessionEndGoesOn = false;

const QuitRoad kFileQuit { "FileQuit",
                           [](UnsavedChanges&) { fw::MenuDispatcher::dispatch(QStringLiteral("FileQuit")); },
                           loopEnded };

const QuitRoad kCloseMainWindow { "CloseMainWindow",
                                  [](UnsavedChanges&) {
                                      // The window manager's close, not the program's.
                                      static_cast<QWidget&>(mainwindow::mainWindowInstance()).close();
                                      testenv::fakeTime().advance(200);
                                  },
                                  loopEnded };

const QuitRoad kCloseFloater { "CloseFloater",
                               [](UnsavedChanges&) {
                                   floater::FloaterWindow& f = floater::floaterWindowInstance();
                                   f.show();
                                   static_cast<QWidget&>(f).close();
                               },
                               loopEnded };

// No window has shown for eight seconds.
const QuitRoad kQuitWatch { "QuitWatch",
                            [](UnsavedChanges&) {
                                mainwindow::mainWindowInstance().hide();
                                mainwindow::mainWindowInstance().SecondTimer().setMode(fw::Timer::Multiple);
                                testenv::fakeTime().advance(9300);
                                mainwindow::mainWindowInstance().SecondTimer().setMode(fw::Timer::Off);
                            },
                            loopEnded };

// Locked, the user leaves the unlock window by its Quit button.
const QuitRoad kQuitWhileLocked { "QuitWhileLocked",
                                  [](UnsavedChanges&) {
                                      int asked = 0;
                                      testenv::fakeModalHook().on<lock::MasterPasswordDialog>(
                                          [&asked](lock::MasterPasswordDialog& w) {
                                              // The first time the user quits; shown again after
                                              // going back, the user unlocks.
                                              if (asked++ == 0) {
                                                  w.QuitButton().push();
                                              } else {
                                                  w.MasterPasswordField().setText(kPassword);
                                                  w.EnterButton().push();
                                              }
                                          });
                                      mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
                                      main.LockButton_Action(main.LockButton());
                                      testenv::fakeTime().advance(200);
                                      QCoreApplication::processEvents();
                                  },
                                  loopEnded };

// A QEvent::Quit to the application, as the platform and the session
// manager send it.
const QuitRoad kSystemQuit { "SystemQuit",
                             [](UnsavedChanges&) {
                                 app::App program;
                                 QEvent quit(QEvent::Quit);
                                 QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
                             },
                             loopEnded };

const QuitRoad kSessionEnd { "SessionEnd",
                             [](UnsavedChanges&) {
                                 sessionEndGoesOn = !fw::Application::sessionEndCancelled([] { return true; });
                             },
                             [] { return sessionEndGoesOn; } };

class QuitWithAFailedSave : public UnsavedChanges, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitWithAFailedSave, GoingBackKeepsTheProgramRunningWithTheChangesAndALaterQuitSavesThem)
{
    const QuitCase& c = GetParam();
    if (!prepare(c.failure))
        GTEST_SKIP() << "no small disk can be mounted here";
    const QPointer<mainwindow::MainWindow> main = &mainwindow::mainWindowInstance();
    main->show();
    editAndBlock(c.failure);
    testenv::fakeMessageBox().answer(0);
    c.road.quit(*this);

    expectQuestion(c.failure, QStringLiteral("Quit Without Saving"), QStringLiteral("quit"));
    EXPECT_EQ(testenv::loopExitCount(), 0);
    EXPECT_FALSE(fw::Application::quitting());
    EXPECT_FALSE(app::state().QuitRequested);
    EXPECT_FALSE(c.road.quitDone());
    ASSERT_TRUE(main);
    EXPECT_FALSE(main->isClosed());
    EXPECT_TRUE(lock::state().SessionUnlocked);
    // The user has a window to go back to.
    const auto* f = fw::findWindow<floater::FloaterWindow>();
    EXPECT_TRUE(main->isVisible() || (f && f->isVisible()));
    expectChangesKeptAndFileUntouched();

    // With the cause gone the same road saves and goes on, asking nothing.
    unblock(c.failure);
    const size_t boxes = testenv::fakeMessageBox().shown.size();
    main->show();
    c.road.quit(*this);
    EXPECT_EQ(testenv::fakeMessageBox().shown.size(), boxes);
    EXPECT_TRUE(c.road.quitDone());
    EXPECT_EQ(savedName(), kRenamed);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, QuitWithAFailedSave,
    ::testing::Values(QuitCase { kFileQuit, Failure::PastTheLimit }, QuitCase { kFileQuit, Failure::FullDisk },
                      QuitCase { kFileQuit, Failure::ReadOnlyFolder },
                      QuitCase { kFileQuit, Failure::DataTextPastTheLimit },
                      QuitCase { kCloseMainWindow, Failure::FullDisk },
                      QuitCase { kCloseFloater, Failure::PastTheLimit }, QuitCase { kQuitWatch, Failure::FullDisk },
                      QuitCase { kQuitWhileLocked, Failure::PastTheLimit },
                      QuitCase { kSystemQuit, Failure::ReadOnlyFolder }, QuitCase { kSessionEnd, Failure::FullDisk }),
    [](const ::testing::TestParamInfo<QuitCase>& info) {
        return std::string(info.param.road.name) + nameOf(info.param.failure);
    });

TEST_F(UnsavedChanges, QuitWithoutSavingQuitsAndLeavesTheFileAsItWas)
{
    editAndBlock(Failure::FullDisk);
    testenv::fakeMessageBox().answer(1);
    fw::MenuDispatcher::dispatch(QStringLiteral("FileQuit"));
    EXPECT_EQ(testenv::loopExitCount(), 1);
    EXPECT_EQ(fw::findWindow<mainwindow::MainWindow>(), nullptr);
    // Asked once; the main window's Close tries no second save.
    EXPECT_EQ(testenv::fakeMessageBox().shown.size(), 1u);
    EXPECT_EQ(store::state().PrefsFile.readAll(), saved_);
}

TEST_F(UnsavedChanges, AtTheSessionsEndWithoutLeaveToAskTheProgramKeepsRunning)
{
    editAndBlock(Failure::FullDisk);
    EXPECT_TRUE(fw::Application::sessionEndCancelled([] { return false; }));
    EXPECT_TRUE(testenv::fakeMessageBox().shown.empty());
    expectChangesKeptAndFileUntouched();

    // A session end that goes on leaves nothing settled: a later quit of a
    // session that another program cancelled still saves what changed.
    unblock(Failure::FullDisk);
    EXPECT_FALSE(fw::Application::sessionEndCancelled([] { return true; }));
    store::state().Services.at(0).ServiceName = QStringLiteral("Later");
    fw::MenuDispatcher::dispatch(QStringLiteral("FileQuit"));
    EXPECT_EQ(testenv::loopExitCount(), 1);
    EXPECT_EQ(savedName(), QStringLiteral("Later"));
}

// ---- While the question is open ----

// What may reach the program while the user reads the question. None of it
// ends the program or asks a second time: the question decides.
struct Arrival {
    const char* name;
    // True when the road let the program's end go on.
    std::function<bool()> arrive;
};

const Arrival kArrivals[] = {
    { "SessionEnd", [] { return !fw::Application::sessionEndCancelled([] { return true; }); } },
    { "SystemQuit",
      [] {
          QEvent quit(QEvent::Quit);
          QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
          return quit.isAccepted() || fw::Application::quitting();
      } },
    { "FileQuit",
      [] {
          fw::MenuDispatcher::dispatch(QStringLiteral("FileQuit"));
          return fw::Application::quitting();
      } },
    { "QuitTimer",
      [] {
          app::armQuitTimer();
          testenv::fakeTime().advance(200);
          return fw::Application::quitting();
      } },
};

TEST_F(UnsavedChanges, WhileTheQuestionIsOpenNothingElseEndsTheProgramOrAsksAgain)
{
    const app::App program;
    editAndBlock(Failure::FullDisk);
    for (const QuitRoad* asking : { &kFileQuit, &kCloseMainWindow, &kSessionEnd })
        for (const Arrival& arrival : kArrivals) {
            SCOPED_TRACE(std::string(asking->name) + ", then " + arrival.name);
            mainwindow::mainWindowInstance().show();
            const size_t boxes = testenv::fakeMessageBox().shown.size();
            bool endWentOn = true;
            testenv::fakeMessageBox().whileOpen = [&](const fw::MessageBoxRequest&) {
                endWentOn = arrival.arrive();
                EXPECT_EQ(testenv::loopExitCount(), 0);
            };
            testenv::fakeMessageBox().answer(0);
            asking->quit(*this);

            EXPECT_FALSE(endWentOn);
            EXPECT_EQ(testenv::fakeMessageBox().shown.size(), boxes + 1);
            EXPECT_EQ(testenv::loopExitCount(), 0);
            EXPECT_FALSE(fw::Application::quitting());
            EXPECT_FALSE(app::state().QuitRequested);
            ASSERT_NE(fw::findWindow<mainwindow::MainWindow>(), nullptr);
            EXPECT_TRUE(mainwindow::mainWindowInstance().isVisible());
            expectChangesKeptAndFileUntouched();
        }
}

// ---- Account switch ----

class SwitchWithAFailedSave : public UnsavedChanges, public ::testing::WithParamInterface<Failure> {
protected:
    void SetUp() override
    {
        UnsavedChanges::SetUp();
        loadOpenedDocuments();
        w().UserAccountPopupMenu().addRow(QStringLiteral("Default"));
        w().UserAccountPopupMenu().addRow(QStringLiteral("Anna"));
        app::selectPopupItemByText(&w().UserAccountPopupMenu(), QStringLiteral("Default"));
        ASSERT_TRUE(makeEmptyFile(dataFolder().child(QStringLiteral("Prefs-Anna.txt"))));
    }

    static lock::MasterPasswordDialog& w() { return lock::masterPasswordDialogInstance(); }
};

TEST_P(SwitchWithAFailedSave, GoingBackKeepsTheAccountOpenWithItsChanges)
{
    const Failure f = GetParam();
    if (!prepare(f))
        GTEST_SKIP() << "no small disk can be mounted here";
    editAndBlock(f);
    testenv::fakeMessageBox().answer(0);
    pickAccount(QStringLiteral("Anna"));

    expectQuestion(f, QStringLiteral("Switch Without Saving"), QStringLiteral("switch accounts"));
    EXPECT_TRUE(calls.documentsOpened.isEmpty());
    EXPECT_EQ(store::state().UserNameAccount, QStringLiteral("Default"));
    EXPECT_EQ(w().UserAccountPopupMenu().text(), QStringLiteral("Default"));
    EXPECT_TRUE(lock::state().DataUnlocked);
    EXPECT_TRUE(w().EnterButton().isEnabled());
    expectChangesKeptAndFileUntouched();

    // The user's word to switch without saving drops them.
    testenv::fakeMessageBox().answer(1);
    pickAccount(QStringLiteral("Anna"));
    EXPECT_EQ(calls.documentsOpened, QStringList { QStringLiteral("Prefs-Anna.txt") });
    for (const store::ServiceRecordClass& r : store::state().Services)
        EXPECT_NE(r.ServiceName, kRenamed);
}

// A lock whose save failed tells it after the unlock only while the account
// it failed for is open: switched away from in the unlock window, the
// switch's own question has told the user, and the other account's data
// shows no word of it.
TEST_F(UnsavedChanges, TheLocksFailedSaveIsNotToldForAnotherAccount)
{
    loadOpenedDocuments();
    lock::MasterPasswordDialog& unlock = lock::masterPasswordDialogInstance();
    unlock.UserAccountPopupMenu().addRow(QStringLiteral("Default"));
    unlock.UserAccountPopupMenu().addRow(QStringLiteral("Anna"));
    app::selectPopupItemByText(&unlock.UserAccountPopupMenu(), QStringLiteral("Default"));
    ASSERT_TRUE(makeEmptyFile(dataFolder().child(QStringLiteral("Prefs-Anna.txt"))));
    editAndBlock(Failure::FullDisk);
    store::state().WindowStateChanged = true;

    testenv::fakeModalHook().on<lock::MasterRecoveryEntryDialog>([](fw::Window& e) { e.hide(); });
    testenv::fakeModalHook().on<lock::MasterPasswordDialog>([this](lock::MasterPasswordDialog& w) {
        // Switch Without Saving; the new account's file is written once the
        // disk has room again.
        testenv::fakeMessageBox().answer(1);
        testenv::fakeMessageBox().whileOpen = [this](const fw::MessageBoxRequest&) { limit_.reset(); };
        pickAccount(QStringLiteral("Anna"));
        w.MasterPasswordField().setText(QStringLiteral("Anna"));
        w.EnterButton().push();
    });
    main().LockButton_Action(main().LockButton());

    ASSERT_TRUE(lock::state().SessionUnlocked);
    EXPECT_EQ(store::state().UserNameAccount, QStringLiteral("Anna"));
    const QStringList told = testenv::fakeMessageBox().texts();
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("Or switch accounts without saving"))) << told[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Failures, SwitchWithAFailedSave,
                         ::testing::Values(Failure::PastTheLimit, Failure::FullDisk, Failure::ReadOnlyFolder),
                         [](const ::testing::TestParamInfo<Failure>& info) { return std::string(nameOf(info.param)); });

// ---- Idle lock ----

class LockWithAFailedSave : public UnsavedChanges, public ::testing::WithParamInterface<Failure> {};

TEST_P(LockWithAFailedSave, TheChangesStayInMemoryStillToBeSavedAndTheNextLockSavesThem)
{
    const Failure f = GetParam();
    if (!prepare(f))
        GTEST_SKIP() << "no small disk can be mounted here";
    store::state().AutoLockTime = 20000;
    app::resetAutoLockTimer();
    mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
    main.SecondTimer().setMode(fw::Timer::Multiple);
    editAndBlock(f);
    // The lock saves when the window state changed since the last save.
    store::state().WindowStateChanged = true;
    unlockWith(kPassword);
    testenv::fakeTime().advance(21000);
    main.SecondTimer().setMode(fw::Timer::Off);

    ASSERT_EQ(testenv::fakeModalHook().started.count(QStringLiteral("MasterPasswordDialog")), 2);
    const QStringList messages = testenv::fakeMessageBox().texts();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(wordsOf(f))) << messages[0].toStdString();
    EXPECT_TRUE(lock::state().SessionUnlocked);
    EXPECT_TRUE(store::state().WindowStateChanged);
    expectChangesKeptAndFileUntouched();

    // The lock on demand, once the cause is gone, saves them.
    unblock(f);
    main.LockButton_Action(main.LockButton());
    EXPECT_EQ(testenv::fakeMessageBox().texts().size(), 1);
    EXPECT_EQ(savedName(), kRenamed);
}

INSTANTIATE_TEST_SUITE_P(Failures, LockWithAFailedSave,
                         ::testing::Values(Failure::DataTextPastTheLimit, Failure::FullDisk, Failure::ReadOnlyFolder),
                         [](const ::testing::TestParamInfo<Failure>& info) { return std::string(nameOf(info.param)); });

} // namespace
