// The timed paste end to end on a real X server (the private Xvfb of the
// x11 tests): a separate program with two focused fields receives the user
// name, Tab, the password and Return from the main window's user-name
// button; afterwards the clipboard no longer holds the password; and a lock
// during the delay types nothing.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include "framework/platform.h"
#include "framework/ui/input/clipboard.h"
#include "framework/ui/input/keystrokes.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/timed_paste.h"
#include "servicelist/list_fixture.h"
#include "store/store_state.h"

namespace {

using testenv::waitUntil;

const QString kPassword = QString::fromUtf8("p&ss w\xc3\xb6rd");

// Another X client's view of the clipboard, read while our loop serves it.
QByteArray clipboardAsSeenByXclip()
{
    QProcess p;
    p.start(QStringLiteral("xclip"), { "-selection", "clipboard", "-o" });
    waitUntil([&] { return p.state() == QProcess::NotRunning; }, 5000);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    }
    return p.readAllStandardOutput();
}

// The key target: a window with two fields that writes what it received
// to a file.
class KeyTarget {
public:
    bool start()
    {
        out_ = dir_.filePath("received.txt");
        process_.start(QStringLiteral(QUENDREL_KEYTARGET), { out_, QStringLiteral("--keep-second-field") });
        if (!process_.waitForStarted())
            return false;
        if (waitUntil([&] { return lines().contains("ACTIVE"); }, 5000))
            return true;
        // Without a window manager the focus may need a hand.
        QProcess::execute(QStringLiteral("xdotool"),
                          { "search", "--sync", "--name", "Quendrel key target", "windowfocus" });
        return waitUntil([&] { return lines().contains("ACTIVE"); }, 5000);
    }
    ~KeyTarget()
    {
        process_.kill();
        process_.waitForFinished();
    }
    QStringList lines() const
    {
        QFile f(out_);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)
                                           : QStringList();
    }

private:
    QTemporaryDir dir_;
    QString out_;
    QProcess process_;
};

class TimedPasteX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X display (Qt on xcb)";
        QString why;
        if (!fw::platform().keyStrokes || !fw::platform().keyStrokes->make(&why))
            GTEST_SKIP() << "no key strokes here: " << why.toStdString();

        listtest::resetListModules(false);
        listtest::setServices({ { .ServiceName = "Mail", .ServicePassword = kPassword, .ServiceUsername = "alice" } });
        store::StoreState& s = store::state();
        s.LastSelectedCategory = QStringLiteral("All");
        s.UsernamePasswordTransferType = QStringLiteral("TimedPaste");
        s.AutoEnterKeyPress = true;
        s.TimedPasteTime = 0;

        // The main window stays hidden, so the key target keeps the focus.
        mainwindow::mainWindowInstance();
        store::rebuildCategoryMenus();
        window().rebuildServiceMenu();
        ASSERT_EQ(window().ServiceMenu().text(), "Mail");
    }

    void TearDown() override { listtest::resetListModules(true); }

    mainwindow::MainWindow& window() { return mainwindow::mainWindowInstance(); }

    // Moves the paste's clock on and lets the X clients talk meanwhile.
    void step(int ms, int realMs = 300)
    {
        testenv::fakeTime().advance(ms);
        waitUntil([] { return false; }, realMs);
    }
};

TEST_F(TimedPasteX11, TypesUserNameTabPasswordAndReturnIntoAnotherProgram)
{
    KeyTarget target;
    ASSERT_TRUE(target.start()) << "the key target never got the focus";

    window().UsernameClipBButton_Action(window().UsernameClipBButton());
    step(50, 50); // the delay of 0: the text is split
    testenv::fakeTime().advance(400);
    ASSERT_TRUE(waitUntil([&] { return target.lines().contains("1:alice"); }, 5000))
        << target.lines().join('|').toStdString();
    // Tab, the password and Return follow without a pause of real time in
    // between: the key target puts its focus back on its first field
    // whenever it is left alone for 100 ms.
    testenv::fakeTime().advance(3 * 400);
    ASSERT_TRUE(waitUntil([&] { return target.lines().contains("RETURN 2"); }, 5000))
        << target.lines().join('|').toStdString();
    EXPECT_EQ(target.lines().join('|'), "ACTIVE|1:alice|2:" + kPassword + "|RETURN 2");

    // 400 ms after the last chunk the password is off the clipboard, as the
    // other programs see it.
    step(400);
    EXPECT_EQ(window().LastClipboardCopy, "");
    EXPECT_EQ(clipboardAsSeenByXclip(), "");
}

TEST_F(TimedPasteX11, ALockDuringTheDelayTypesNothing)
{
    KeyTarget target;
    ASSERT_TRUE(target.start()) << "the key target never got the focus";

    fw::platform().clipboard->setText(QStringLiteral("before"));
    store::state().TimedPasteTime = 1;
    window().UsernameClipBButton_Action(window().UsernameClipBButton());
    step(500);
    mainwindow::endHandoversForLock();
    for (int i = 0; i < 8; ++i)
        step(400, 100);
    waitUntil([] { return false; }, 500);
    EXPECT_EQ(target.lines().join('|'), "ACTIVE|1:|2:");
    EXPECT_EQ(clipboardAsSeenByXclip(), "before");
}

} // namespace
