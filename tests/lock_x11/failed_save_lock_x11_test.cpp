// The lock while the data folder takes no save, under Openbox with real
// clicks and keys. By each road (the main window's padlock, the floater's
// padlock, the idle lock) and for each cause (a read-only data folder, a full
// file system, a file-size limit), a user who takes their time over every
// window the lock shows, long past the quit watch's eight seconds and the
// idle time, meets one lock and no quit; no window that shows data is
// mapped while the unlock window is; the failed save is told once the
// program is unlocked, over the window the unlock gives back; and the edit,
// kept as still to be saved, is written by the next save that can be made.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <typeindex>
#include <vector>

#include "app/ui/app_state.h"
#include "app/ui/utilities.h"
#include "floater/ui/floater_window.h"
#include "framework/platform.h"
#include "framework/ui/application.h"
#include "framework/ui/production_ui.h"
#include "lock/lock_state.h"
#include "lock/lock_test.h"
#include "lock/ui/master_password_dialog.h"
#include "mainwindow/ui/main_window.h"
#include "placement_x11/openbox.h"
#include "store/category_helpers.h"
#include "store/store_state.h"
#include "support/fakes_core.h"
#include "support/file_size_limit.h"
#include "support/ui/fake_window_links.h"
#include "support/ui/fakes_ui.h"
#include "support/ui/x11_windows.h"
#include "support/ui/x_input.h"
#include "themes/ui/button_style.h"

namespace {

namespace x = testenv::x;
namespace x11 = testenv::x11;

const QString kPassword = QStringLiteral("lockpw7");
const QString kRenamed = QStringLiteral("Mail renamed");
// How long the user takes over each window the lock shows, on the
// program's clock: past the quit watch and past the idle time.
constexpr int kTakesTheirTimeMs = 20000;
constexpr double kIdleTimeMs = 15000;

// The user at the screen. Whatever window waits for an answer on top of
// the others gets it, as a person gives it: they click it if it has not the
// focus, take their time over it, then type the password and Return, or
// press Return on a box. What they saw is noted as they go. The look comes
// back every 40 ms from whatever loop runs then, a nested one included.
class User {
public:
    struct Box {
        QPointer<QMessageBox> box;
        QString text;
        QStringList buttons;
        // Shown once the unlock window had shown and gone, the program
        // unlocked.
        bool afterTheUnlock = false;
        // Over the window in use: its own box, stacked above it, which is
        // mapped.
        bool overTheWindowInUse = false;
        bool read = false;
        bool answered = false;
        QElapsedTimer shown;
    };

    explicit User(std::vector<QWidget*> dataWindows, QWidget* inUse)
        : dataWindows_(std::move(dataWindows))
        , inUse_(inUse)
    {
        testenv::fakeModalHook().on<lock::MasterPasswordDialog>(
            [this](lock::MasterPasswordDialog&) { ++unlockShowings; });
        // The user's pace leaves the watchdog of the modal hook well behind.
        testenv::fakeModalHook().watchdogMs = 60000;
        look();
    }
    ~User() { stop(); }
    // The user leaves the screen: nothing more is answered or noted.
    void stop()
    {
        *alive_ = false;
        testenv::fakeModalHook().byClass.erase(std::type_index(typeid(lock::MasterPasswordDialog)));
    }

    int unlockShowings = 0;
    bool unlockSeen = false;
    QStringList dataWindowsSeenUnderTheUnlock;
    std::vector<Box> boxes;

    // Nothing waits for an answer any more.
    static bool nothingWaits()
    {
        return !QApplication::activeModalWidget() && fw::modalDepth() == 0 && fw::questionsOpen() == 0;
    }

private:
    void look()
    {
        QTimer::singleShot(40, [this, alive = alive_] {
            if (*alive)
                look();
        });
        auto* unlock = fw::findWindow<lock::MasterPasswordDialog>();
        const bool unlockShows = unlock && unlock->isVisible() && x11::isViewable(*unlock);
        if (unlockShows) {
            unlockSeen = true;
            for (QWidget* w : dataWindows_)
                if (x11::isViewable(*w) && !dataWindowsSeenUnderTheUnlock.contains(w->windowTitle()))
                    dataWindowsSeenUnderTheUnlock.append(w->windowTitle());
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                noteBox(box, unlock);

        QWidget* waiting = QApplication::activeModalWidget();
        if (!waiting || !x11::isPlaced(*waiting))
            return;
        if (!waiting->isActiveWindow()) {
            x11::activate(*waiting, 500);
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(waiting)) {
            Box& b = noteBox(box, unlock);
            if (!b.read) {
                b.read = true;
                b.overTheWindowInUse =
                    box->parentWidget() == inUse_ && x11::isViewable(*inUse_) && x11::isStackedAbove(*box, *inUse_);
                testenv::fakeTime().advance(kTakesTheirTimeMs);
            } else if (!b.answered) {
                b.answered = true;
                x::pause(250);
                x::tap("Return");
            }
            return;
        }
        if (waiting == unlock) {
            if (waitedAt_ < unlockShowings) {
                waitedAt_ = unlockShowings;
                testenv::fakeTime().advance(kTakesTheirTimeMs);
            } else if (typedAt_ < unlockShowings) {
                typedAt_ = unlockShowings;
                x::typeAtPace(kPassword, 200);
                x::pause(250);
                x::tap("Return");
            }
        }
    }

    Box& noteBox(QMessageBox* box, lock::MasterPasswordDialog* unlock)
    {
        for (Box& b : boxes)
            if (b.box == box)
                return b;
        Box b;
        b.box = box;
        b.text = box->text();
        for (QAbstractButton* button : box->buttons())
            b.buttons.append(button->text());
        b.afterTheUnlock = unlockSeen && !(unlock && unlock->isVisible()) && lock::state().SessionUnlocked;
        b.shown.start();
        boxes.push_back(b);
        return boxes.back();
    }

    std::vector<QWidget*> dataWindows_;
    QWidget* inUse_;
    int waitedAt_ = 0;
    int typedAt_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

enum class Road { Padlock, FloaterPadlock, IdleLock };
enum class Cause { ReadOnlyFolder, FullFileSystem, FileSizeLimit };

struct Row {
    Road road;
    Cause cause;
};

std::string nameOf(const Row& row)
{
    static const char* const roads[] = { "Padlock", "FloaterPadlock", "IdleLock" };
    static const char* const causes[] = { "ReadOnlyFolder", "FullFileSystem", "FileSizeLimit" };
    return std::string(roads[int(row.road)]) + "_" + causes[int(row.cause)];
}

// What the failure's message names of its cause.
QString reasonOf(Cause cause)
{
    switch (cause) {
    case Cause::ReadOnlyFolder: return QStringLiteral("the disk is read-only");
    case Cause::FullFileSystem: return QStringLiteral("the disk is full");
    case Cause::FileSizeLimit: return QStringLiteral("the file is too large");
    }
    return {};
}

class LockOnABlockedDataFolder : public locktest::LockTest, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override
    {
        if (!x::available() || !x11::hasXTest() || !placementtest::Openbox::running())
            GTEST_SKIP() << "needs an X display with XTest and Openbox";
        LockTest::SetUp();
        if (HasFatalFailure())
            return;
        testenv::useProgramFloater();
        saved_ = fw::platform();
        fw::platform().messageBox = fw::makeQtMessageBox();

        // The program as the start-up leaves it: the data file read, one
        // service, the padlocks showing, the button style applied.
        store::StoreState& s = store::state();
        s.ButtonStyle = QStringLiteral("Sketch");
        ASSERT_NO_FATAL_FAILURE(startUnlocked(kPassword));
        s.AutoLockTime = kIdleTimeMs;
        s.StartupComplete = true;
        themes::applyButtonStyle();
        main().LockButton().show();
        floater::floaterWindowInstance().LockButton().show();
        main().SecondTimer().setMode(fw::Timer::Multiple);
    }

    void TearDown() override
    {
        user_.reset();
        limit_.reset();
        if (saved_.messageBox)
            fw::platform() = saved_;
        LockTest::TearDown();
    }

    // Writes until the disk takes no more.
    void fillTheDisk()
    {
        QFile filler(store::state().PrefsFile.parent().child(QStringLiteral("filler")).path());
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
    }

    void block(Cause cause)
    {
        switch (cause) {
        case Cause::ReadOnlyFolder: ASSERT_TRUE(disk->makeReadOnly()); break;
        case Cause::FullFileSystem: ASSERT_NO_FATAL_FAILURE(fillTheDisk()); break;
        case Cause::FileSizeLimit: limit_ = std::make_unique<testenv::FileSizeLimit>(64); break;
        }
    }

    void unblock(Cause cause)
    {
        switch (cause) {
        case Cause::ReadOnlyFolder: ASSERT_TRUE(disk->makeWritable()); break;
        case Cause::FullFileSystem:
            ASSERT_TRUE(QFile::remove(store::state().PrefsFile.parent().child(QStringLiteral("filler")).path()));
            break;
        case Cause::FileSizeLimit: limit_.reset(); break;
        }
    }

    QWidget& windowInUse(Road road)
    {
        if (road == Road::FloaterPadlock)
            return floater::floaterWindowInstance();
        return main();
    }

    // The user locks, or leaves the program alone past the idle time.
    void lockBy(Road road)
    {
        switch (road) {
        case Road::Padlock: x::click(x::centreOf(main().LockButton())); break;
        case Road::FloaterPadlock: x::click(x::centreOf(floater::floaterWindowInstance().LockButton())); break;
        case Road::IdleLock: testenv::fakeTime().advance(qint64(kIdleTimeMs) + 1000); break;
        }
    }

    std::unique_ptr<User> user_;
    std::unique_ptr<testenv::FileSizeLimit> limit_;
    fw::Platform saved_;
};

TEST_P(LockOnABlockedDataFolder, LocksOnceQuitsNotAndTellsTheFailureAfterTheUnlock)
{
    const Row row = GetParam();
    if (row.cause != Cause::FileSizeLimit && !moveToScratchDisk(QStringLiteral("256k")))
        GTEST_SKIP() << "no small disk can be mounted here";
    store::StoreState& s = store::state();
    mainwindow::MainWindow& main = this->main();
    floater::FloaterWindow& floater = floater::floaterWindowInstance();

    // The user's edit, not saved yet, and the window in use.
    s.Services.at(0).ServiceName = kRenamed;
    s.ServiceDataChanged = true;
    s.WindowStateChanged = true;
    if (row.road == Road::FloaterPadlock) {
        s.MainWindowExpanded = false;
        main.hide();
        floater.setLeft(400);
        floater.setTop(300);
        floater.show();
    }
    QWidget& inUse = windowInUse(row.road);
    ASSERT_TRUE(x11::activate(inUse)) << x11::describe(inUse).toStdString();
    ASSERT_NO_FATAL_FAILURE(block(row.cause));
    const QByteArray onDisk = s.PrefsFile.readAll();
    app::resetAutoLockTimer();
    testenv::fakeModalHook().started.clear();

    user_ = std::make_unique<User>(std::vector<QWidget*> { &main, &floater }, &inUse);
    lockBy(row.road);
    // Once the lock is over, the user works on a while.
    EXPECT_TRUE(testenv::waitUntil([&] { return User::nothingWaits() && x11::isPlaced(inUse); }, 60000))
        << x11::describe(inUse).toStdString();
    testenv::fakeTime().advance(5000);
    EXPECT_TRUE(testenv::waitUntil([&] { return User::nothingWaits(); }, 30000));
    user_->stop();
    const User& seen = *user_;

    // One lock.
    EXPECT_EQ(testenv::fakeModalHook().started.count(QStringLiteral("MasterPasswordDialog")), 1)
        << testenv::fakeModalHook().started.join(u' ').toStdString();
    EXPECT_TRUE(seen.unlockSeen);
    // No window that shows data under the unlock window.
    EXPECT_TRUE(seen.dataWindowsSeenUnderTheUnlock.isEmpty())
        << seen.dataWindowsSeenUnderTheUnlock.join(u',').toStdString();
    // No quit, asked or under way.
    for (const User::Box& b : seen.boxes)
        EXPECT_FALSE(b.buttons.contains(QStringLiteral("Go Back"))) << "asked: " << b.text.toStdString();
    EXPECT_FALSE(app::state().QuitRequested);
    EXPECT_EQ(app::quitTimer().mode(), fw::Timer::Off);
    EXPECT_EQ(testenv::loopExitCount(), 0);
    // The failure, told once the program is unlocked, over its window.
    ASSERT_EQ(seen.boxes.size(), 1u);
    const User::Box& told = seen.boxes.front();
    EXPECT_TRUE(told.text.contains(QStringLiteral("could not be saved"))) << told.text.toStdString();
    EXPECT_TRUE(told.text.contains(reasonOf(row.cause))) << told.text.toStdString();
    EXPECT_TRUE(told.afterTheUnlock);
    EXPECT_TRUE(told.overTheWindowInUse);
    EXPECT_TRUE(told.answered);
    // Unlocked, the window in use back, the edit kept as still to be saved.
    EXPECT_TRUE(lock::state().SessionUnlocked);
    EXPECT_TRUE(x11::isViewable(inUse));
    EXPECT_EQ(s.Services.at(0).ServiceName, kRenamed);
    EXPECT_TRUE(s.ServiceDataChanged);
    EXPECT_TRUE(s.WindowStateChanged);
    EXPECT_EQ(s.PrefsFile.readAll(), onDisk);

    // The cause gone, the next lock saves the edit.
    ASSERT_NO_FATAL_FAILURE(unblock(row.cause));
    fw::platform().messageBox = saved_.messageBox;
    unlockWith(kPassword);
    main.LockButton_Action(main.LockButton());
    EXPECT_TRUE(testenv::fakeMessageBox().texts().isEmpty())
        << testenv::fakeMessageBox().texts().join(u'\n').toStdString();
    EXPECT_EQ(savedFirstServiceName(kPassword), kRenamed);
}

std::vector<Row> allRows()
{
    std::vector<Row> rows;
    for (Road road : { Road::Padlock, Road::FloaterPadlock, Road::IdleLock })
        for (Cause cause : { Cause::ReadOnlyFolder, Cause::FullFileSystem, Cause::FileSizeLimit })
            rows.push_back(Row { road, cause });
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Roads, LockOnABlockedDataFolder, ::testing::ValuesIn(allRows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return nameOf(info.param); });

} // namespace
