// Changes that cannot be saved are never dropped without the user's word.
// Every road of a quit, an account switch and the idle lock meet a save that
// fails (services past what the data file can hold, a full disk, the
// system's file-size limit, a read-only data folder): the quit and the
// switch ask whether to go back or to go on without saving, in words that
// say what to do about the cause, and going back leaves the program running
// with the changes, still marked as changed; the lock keeps them for a later
// save. Once the cause is gone, the same road saves them. At the session's
// end the user's answer holds for the end that follows.
#include "lock_test.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "app/ui/app.h"
#include "app/ui/app_state.h"
#include "app/ui/utilities.h"
#include "crypto/core_block.h"
#include "editor/ui/add_service_dialog.h"
#include "floater/ui/floater_window.h"
#include "framework/text/encoding.h"
#include "framework/ui/application.h"
#include "framework/ui/menu/menu_model.h"
#include "framework/ui/modal.h"
#include "lock/lock_state.h"
#include "lock/ui/master_password_dialog.h"
#include "lock/ui/master_recovery_entry_dialog.h"
#include "mainwindow/ui/main_window.h"
#include "prefs/ui/preferences_dialog.h"
#include "store/data_file.h"
#include "store/data_loader.h"
#include "store/save_before_leaving.h"
#include "store/settings_dictionary.h"
#include "support/fakes_core.h"
#include "support/file_size_limit.h"
#include "support/incompressible_text.h"
#include "support/service_records.h"
#include "support/traced_child.h"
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
    // The data file's disk has no room left.
    FullDisk,
    // RLIMIT_FSIZE below the data file's size.
    FileSizeLimit,
    ReadOnlyFolder,
};

const char* nameOf(Failure f)
{
    switch (f) {
    case Failure::PastTheLimit: return "PastTheLimit";
    case Failure::DataTextPastTheLimit: return "DataTextPastTheLimit";
    case Failure::FullDisk: return "FullDisk";
    case Failure::FileSizeLimit: return "FileSizeLimit";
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
    case Failure::FullDisk: return QStringLiteral("the disk is full");
    case Failure::FileSizeLimit: return QStringLiteral("the file is too large");
    case Failure::ReadOnlyFolder: return QStringLiteral("the disk is read-only");
    }
    return {};
}

// The causes the question names, each in a sentence of its own, and the
// words by which that sentence is known.
enum class Cause { ReadOnly, DiskFull, PastTheLimit, FileSizeLimit, NotConfirmed };
constexpr Cause kCauses[] = { Cause::ReadOnly, Cause::DiskFull, Cause::PastTheLimit, Cause::FileSizeLimit,
                              Cause::NotConfirmed };

QString adviceOf(Cause c)
{
    switch (c) {
    case Cause::ReadOnly: return QStringLiteral("make the data folder writable again");
    case Cause::DiskFull: return QStringLiteral("free room on the disk");
    case Cause::PastTheLimit: return QStringLiteral("free room (remove services or shorten long notes)");
    case Cause::FileSizeLimit: return QStringLiteral("a file-size limit");
    case Cause::NotConfirmed: return QStringLiteral("the data file holds your changes");
    }
    return {};
}

Cause causeOf(Failure f)
{
    switch (f) {
    case Failure::PastTheLimit:
    case Failure::DataTextPastTheLimit: return Cause::PastTheLimit;
    case Failure::FullDisk: return Cause::DiskFull;
    case Failure::FileSizeLimit: return Cause::FileSizeLimit;
    case Failure::ReadOnlyFolder: return Cause::ReadOnly;
    }
    return Cause::ReadOnly;
}

// The question gives the cause's own sentence and no other's; leaving is
// said to lose the changes unless the file holds them.
void expectAdviceFor(Cause cause, const QString& text, const QString& verb)
{
    for (const Cause other : kCauses)
        EXPECT_EQ(text.contains(adviceOf(other)), other == cause)
            << adviceOf(other).toStdString() << " in: " << text.toStdString();
    const QString lost = QStringLiteral("Or ") + verb
                         + QStringLiteral(" without saving, and the changes since your last save are lost.");
    EXPECT_EQ(text.contains(lost), cause != Cause::NotConfirmed) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Go back to keep your changes")), 1) << text.toStdString();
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

    bool moveToScratchDisk() { return LockTest::moveToScratchDisk(QStringLiteral("1m")); }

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
        case Failure::FullDisk: ASSERT_TRUE(fillDisk()); break;
        case Failure::FileSizeLimit: limit_ = std::make_unique<testenv::FileSizeLimit>(64); break;
        case Failure::ReadOnlyFolder: ASSERT_TRUE(disk && disk->makeReadOnly()); break;
        }
        saved_ = s.PrefsFile.readAll();
    }

    // A file beside the data file takes every byte the small disk has left.
    bool fillDisk()
    {
        QFile filler(store::state().PrefsFile.parent().child(QStringLiteral("filler")).path());
        if (!disk || !filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        // Not a byte more.
        QFile probe(store::state().PrefsFile.parent().child(QStringLiteral("probe")).path());
        return probe.open(QIODevice::WriteOnly) && probe.write(block) >= 0 && !probe.flush();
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
        case Failure::FullDisk:
            ASSERT_TRUE(QFile::remove(store::state().PrefsFile.parent().child(QStringLiteral("filler")).path()));
            QFile::remove(store::state().PrefsFile.parent().child(QStringLiteral("probe")).path());
            break;
        case Failure::FileSizeLimit: limit_.reset(); break;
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
        EXPECT_TRUE(q.text.contains(QStringLiteral("Go back to keep your changes: "))) << q.text.toStdString();
        // An export is as large as the data file.
        EXPECT_EQ(q.text.contains(QStringLiteral("export your services")), f != Failure::FileSizeLimit)
            << q.text.toStdString();
        expectAdviceFor(causeOf(f), q.text, verb);
    }

    // The first service's name in the data file as it is on disk.
    static QString savedName();

    bool prepare(Failure f)
    {
        if ((f == Failure::ReadOnlyFolder || f == Failure::FullDisk) && !moveToScratchDisk())
            return false;
        return true;
    }

    std::unique_ptr<testenv::FileSizeLimit> limit_;
    QByteArray saved_;
};

// A value of the core block in the data file as it is on disk, opened with
// `password`; empty when it does not open.
QString savedField(const QString& key, const QString& password = kPassword)
{
    store::StoreState& s = store::state();
    store::loadMasterNameValuePairs(fw::markUtf8(store::readDataFile(s.PrefsFile)));
    const QByteArray core = crypto::decryptCoreBlock(store::getPrefValue(QStringLiteral("xCoreVaultx")),
                                                     crypto::hashMasterPassword(password));
    const QString text = QString::fromUtf8(core);
    const QString tag = key + u' ';
    const qsizetype at = text.indexOf(tag);
    return at < 0 ? QString() : text.mid(at + tag.size(), text.indexOf(QChar(13), at) - at - tag.size());
}

QString UnsavedChanges::savedName()
{
    return savedField(QStringLiteral("xServiceName1x"));
}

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

INSTANTIATE_TEST_SUITE_P(Roads, QuitWithAFailedSave,
                         ::testing::Values(QuitCase { kFileQuit, Failure::PastTheLimit },
                                           QuitCase { kFileQuit, Failure::FullDisk },
                                           QuitCase { kFileQuit, Failure::FileSizeLimit },
                                           QuitCase { kFileQuit, Failure::ReadOnlyFolder },
                                           QuitCase { kFileQuit, Failure::DataTextPastTheLimit },
                                           QuitCase { kCloseMainWindow, Failure::FileSizeLimit },
                                           QuitCase { kCloseFloater, Failure::PastTheLimit },
                                           QuitCase { kQuitWatch, Failure::FileSizeLimit },
                                           QuitCase { kQuitWhileLocked, Failure::PastTheLimit },
                                           QuitCase { kSystemQuit, Failure::ReadOnlyFolder },
                                           QuitCase { kSessionEnd, Failure::FileSizeLimit }),
                         [](const ::testing::TestParamInfo<QuitCase>& info) {
                             return std::string(info.param.road.name) + nameOf(info.param.failure);
                         });

TEST_F(UnsavedChanges, QuitWithoutSavingQuitsAndLeavesTheFileAsItWas)
{
    editAndBlock(Failure::FileSizeLimit);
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
    editAndBlock(Failure::FileSizeLimit);
    EXPECT_TRUE(fw::Application::sessionEndCancelled([] { return false; }));
    EXPECT_TRUE(testenv::fakeMessageBox().shown.empty());
    expectChangesKeptAndFileUntouched();

    // A session end that goes on leaves nothing settled: a later quit of a
    // session that another program cancelled still saves what changed.
    unblock(Failure::FileSizeLimit);
    EXPECT_FALSE(fw::Application::sessionEndCancelled([] { return true; }));
    store::state().Services.at(0).ServiceName = QStringLiteral("Later");
    fw::MenuDispatcher::dispatch(QStringLiteral("FileQuit"));
    EXPECT_EQ(testenv::loopExitCount(), 1);
    EXPECT_EQ(savedName(), QStringLiteral("Later"));
}

// A save whose file is in place but whose folder's flush the disk did not
// confirm: the question says so, and says that the file holds the changes,
// which it does.
TEST_F(UnsavedChanges, AQuitWhoseSaveTheDiskDidNotConfirmSaysTheFileHoldsTheChanges)
{
    editAndBlock(Failure::PastTheLimit);
    unblock(Failure::PastTheLimit);
    bool failed = false;
    const testenv::TracedRun run = testenv::traceChild(
        [] {
            testenv::fakeMessageBox().answer(0);
            store::saveBeforeLeaving(store::Leaving::Quit, true);
            const auto& shown = testenv::fakeMessageBox().shown;
            return shown.empty() ? QByteArray("no question") : shown.back().text.toUtf8();
        },
        testenv::failFirst(testenv::flushOf(store::state().PrefsFile.parent().path()), failed));
    if (!run.traced)
        GTEST_SKIP() << "system calls cannot be traced here";
    ASSERT_TRUE(failed) << "the folder was not flushed";
    const QString text = QString::fromUtf8(run.result);
    EXPECT_TRUE(text.contains(QStringLiteral("was written, but the disk did not confirm"))) << text.toStdString();
    expectAdviceFor(Cause::NotConfirmed, text, QStringLiteral("quit"));
    EXPECT_EQ(savedName(), kRenamed);
}

// ---- The session's end ----

// "Quit Without Saving" at the session's end holds for the end that
// follows: the session manager's Die (a quit event) asks nothing again.
// The user coming back to the program (the session was cancelled) or
// another session end asks afresh.
TEST_F(UnsavedChanges, AtTheSessionsEndTheAnswerHoldsForTheEndThatFollows)
{
    const app::App program;
    const auto die = [] {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    };
    mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
    main.show();
    editAndBlock(Failure::FileSizeLimit);
    testenv::fakeMessageBox().answer(1);

    // Cancelled by another program: the user comes back and quits.
    EXPECT_FALSE(fw::Application::sessionEndCancelled([] { return true; }));
    ASSERT_EQ(testenv::fakeMessageBox().shown.size(), 1u);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&main, &press);
    testenv::fakeMessageBox().answer(0);
    die();
    EXPECT_EQ(testenv::fakeMessageBox().shown.size(), 2u);
    EXPECT_EQ(testenv::loopExitCount(), 0);

    // Another session end asks again; its answer holds for its Die.
    testenv::fakeMessageBox().answer(1);
    EXPECT_FALSE(fw::Application::sessionEndCancelled([] { return true; }));
    EXPECT_EQ(testenv::fakeMessageBox().shown.size(), 3u);
    testenv::fakeMessageBox().answer(1);
    EXPECT_FALSE(fw::Application::sessionEndCancelled([] { return true; }));
    EXPECT_EQ(testenv::fakeMessageBox().shown.size(), 4u);
    die();
    EXPECT_EQ(testenv::fakeMessageBox().shown.size(), 4u);
    EXPECT_EQ(testenv::loopExitCount(), 1);
    EXPECT_EQ(store::state().PrefsFile.readAll(), saved_);
}

// ---- A quit while an editor holds a change ----

// A window that holds edits until its own Save: opened modally as the main
// window opens it, given a change, and the quit asked while it is open.
struct EditingWindow {
    const char* name;
    // Opens the window; `whileOpen` runs in its modal showing once the
    // change is made, and returns with the window hidden or closed.
    std::function<void(UnsavedChanges&, const std::function<void()>& whileOpen)> open;
    // Whether the window still shows the change.
    std::function<bool()> showsChange;
    // Whether the data file holds the change.
    std::function<bool()> saved;
};

const QString kEditedUser = QStringLiteral("edited.user");
const QString kNewPassword = QStringLiteral("New-Pw-42");

template <class W>
void whileModal(const std::function<void()>& open, std::function<void(W&)> script)
{
    testenv::fakeModalHook().on<W>([script](W& w) {
        script(w);
        if (w.isVisible() && !w.isClosed())
            w.hide();
    });
    open();
}

const EditingWindow kServiceEditor {
    "ServiceEditor",
    [](UnsavedChanges&, const std::function<void()>& whileOpen) {
        mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
        fw::PopupMenu& services = main.ServiceMenu();
        services.deleteAllRows();
        services.addRow(store::state().Services.at(0).ServiceName);
        services.setListIndex(0);
        whileModal<editor::AddServiceDialog>([&main] { main.EditButton_Action(main.EditButton()); },
                                             [whileOpen](editor::AddServiceDialog& w) {
                                                 // (This test's editor has no category rows.)
                                                 w.ServiceCategoryComboBox().setText(QStringLiteral("Unsorted"));
                                                 w.UsernameField().setText(kEditedUser);
                                                 whileOpen();
                                             });
    },
    [] {
        const auto* w = fw::findWindow<editor::AddServiceDialog>();
        return w && w->isVisible() && w->UsernameField().text() == kEditedUser;
    },
    [] { return savedField(QStringLiteral("xServiceUsername1x")) == kEditedUser; },
};

const EditingWindow kMasterPasswordEditor {
    "MasterPasswordEditor",
    [](UnsavedChanges&, const std::function<void()>& whileOpen) {
        mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
        whileModal<lock::MasterRecoveryEntryDialog>(
            [&main] { main.MasterPasswordButton_Action(main.MasterPasswordButton()); },
            [whileOpen](lock::MasterRecoveryEntryDialog& w) {
                w.MasterPasswordField().setText(kNewPassword);
                whileOpen();
            });
    },
    [] {
        auto* w = fw::findWindow<lock::MasterRecoveryEntryDialog>();
        return w && w->isVisible() && w->MasterPasswordField().text() == kNewPassword;
    },
    [] { return !savedField(QStringLiteral("xServiceName1x"), kNewPassword).isEmpty(); },
};

struct EditsCase {
    EditingWindow window;
    // The user's answer: 0 Save, 1 Go Back, 2 Quit Without Saving.
    int answer;
};

class QuitWithAnOpenEditor : public UnsavedChanges, public ::testing::WithParamInterface<EditsCase> {};

std::string editsCaseName(const ::testing::TestParamInfo<EditsCase>& info)
{
    static const char* const answers[] = { "Save", "GoBack", "QuitWithoutSaving" };
    return std::string(info.param.window.name) + answers[info.param.answer];
}

// The quit asks about the change first, with the editor's Save, a way back
// and a way out without it; the answer is done as the editor's Save or
// Cancel would do it, and the data file's save follows.
TEST_P(QuitWithAnOpenEditor, AsksAboutTheChangeAndDoesWhatTheUserSays)
{
    const EditsCase& c = GetParam();
    mainwindow::mainWindowInstance().show();
    bool showsChangeAfter = false;
    int exitsWhileOpen = -1;
    c.window.open(*this, [&] {
        testenv::fakeMessageBox().answer(c.answer);
        fw::MenuDispatcher::dispatch(QStringLiteral("FileQuit"));
        exitsWhileOpen = testenv::loopExitCount();
        showsChangeAfter = c.window.showsChange();
    });

    const auto& shown = testenv::fakeMessageBox().shown;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].buttons, (QStringList { QStringLiteral("Save"), QStringLiteral("Go Back"),
                                               QStringLiteral("Quit Without Saving") }));
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("not saved yet"))) << shown[0].text.toStdString();
    EXPECT_EQ(exitsWhileOpen, c.answer == 1 ? 0 : 1);
    EXPECT_EQ(showsChangeAfter, c.answer == 1);
    EXPECT_EQ(c.window.saved(), c.answer == 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, QuitWithAnOpenEditor,
                         ::testing::Values(EditsCase { kServiceEditor, 0 }, EditsCase { kServiceEditor, 1 },
                                           EditsCase { kServiceEditor, 2 }, EditsCase { kMasterPasswordEditor, 0 },
                                           EditsCase { kMasterPasswordEditor, 1 },
                                           EditsCase { kMasterPasswordEditor, 2 }),
                         editsCaseName);

// The preferences have no Save but their Close, which stores the fields or
// says what is wrong and stays: a quit does the same.
TEST_F(UnsavedChanges, AQuitStoresThePreferencesAsTheirCloseDoesOrStaysWithTheRefusal)
{
    mainwindow::mainWindowInstance().show();
    for (const bool valid : { false, true }) {
        SCOPED_TRACE(valid ? "a valid auto-lock time" : "an auto-lock time Close refuses");
        int exits = -1;
        bool stillShown = false;
        whileModal<prefs::PreferencesDialog>([] { fw::showModal(prefs::preferencesDialogInstance()); },
                                             [&](prefs::PreferencesDialog& w) {
                                                 w.AutoLockTimeField().setText(valid ? QStringLiteral("60")
                                                                                     : QStringLiteral("5"));
                                                 fw::MenuDispatcher::dispatch(QStringLiteral("FileQuit"));
                                                 exits = testenv::loopExitCount();
                                                 stillShown = w.isVisible() && !w.isClosed();
                                             });
        EXPECT_EQ(exits, valid ? 1 : 0);
        EXPECT_EQ(stillShown, !valid);
        const QStringList texts = testenv::fakeMessageBox().texts();
        if (valid) {
            EXPECT_EQ(texts.size(), 1);
            EXPECT_EQ(store::state().AutoLockTime, 60000.0);
        } else {
            ASSERT_EQ(texts.size(), 1);
            EXPECT_TRUE(texts[0].contains(QStringLiteral("minimum auto-lock time"))) << texts[0].toStdString();
        }
    }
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
    editAndBlock(Failure::FileSizeLimit);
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
    editAndBlock(Failure::FileSizeLimit);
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
                         ::testing::Values(Failure::PastTheLimit, Failure::FullDisk, Failure::FileSizeLimit,
                                           Failure::ReadOnlyFolder),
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
                         ::testing::Values(Failure::DataTextPastTheLimit, Failure::FileSizeLimit,
                                           Failure::ReadOnlyFolder),
                         [](const ::testing::TestParamInfo<Failure>& info) { return std::string(nameOf(info.param)); });

} // namespace
