// Key strokes and the clipboard on a real X server (the private Xvfb of the
// x11 tests): what a window receives from the poster, and a paste into a
// separate program through the X selection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <array>

#include "framework/platform.h"
#include "framework/ui/input/clipboard.h"
#include "framework/ui/input/keystrokes.h"
#include "support/ui/fakes_system.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// Xlib macros that clash with Qt names used below.
#undef KeyPress
#undef KeyRelease
#undef None
#undef Bool
#undef Status

namespace {

using testenv::waitUntil;

Display* qtDisplay()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// Runs a program while our event loop keeps going, so that we can answer
// its clipboard requests. Gives its standard output.
QByteArray runWhileServing(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    waitUntil([&] { return p.state() == QProcess::NotRunning; }, 10000);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    }
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

class KeyStrokesX11 : public testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X display (Qt on xcb)";
        QString why;
        sink = fw::platform().keyStrokes->make(&why);
        if (!sink)
            GTEST_SKIP() << why.toStdString();
    }
    std::unique_ptr<fw::KeyStrokeSink> sink;
};

// Records the non-modifier keys it is sent, with their modifiers.
class KeyRecorder : public QWidget {
public:
    QStringList keys;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const int key = k->key();
            if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt) {
                QString text = QKeySequence(key).toString();
                if (k->modifiers() & Qt::ControlModifier)
                    text.prepend("Ctrl+");
                if (k->modifiers() & Qt::ShiftModifier)
                    text.prepend("Shift+");
                if (k->modifiers() & Qt::AltModifier)
                    text.prepend("Alt+");
                keys << text;
            }
            return true; // Tab included: no focus change
        }
        return QWidget::event(e);
    }
};

bool keyDown(Display* d, KeySym sym)
{
    std::array<char, 32> map {};
    XQueryKeymap(d, map.data());
    const KeyCode code = XKeysymToKeycode(d, sym);
    return (static_cast<unsigned char>(map[code / 8]) >> (code % 8)) & 1;
}

// Strokes go by meaning: Tab, Ctrl+V and Return arrive as those keys, with
// no modifier the user happens to hold (here a Shift held down through
// XTest), and that Shift is held again afterwards.
TEST_F(KeyStrokesX11, StrokesArriveByMeaningWithoutHeldModifiers)
{
    KeyRecorder recorder;
    recorder.setFocusPolicy(Qt::StrongFocus);
    recorder.resize(200, 100);
    recorder.show();
    ASSERT_TRUE(waitUntil([&] {
        recorder.activateWindow();
        recorder.setFocus();
        return recorder.isActiveWindow() && recorder.hasFocus();
    })) << "the test window never got the focus";

    Display* d = qtDisplay();
    const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
    XTestFakeKeyEvent(d, shift, True, CurrentTime);
    XFlush(d);

    EXPECT_TRUE(sink->post(fw::KeyStroke::Tab));
    EXPECT_TRUE(sink->post(fw::KeyStroke::PasteShortcut));
    EXPECT_TRUE(sink->post(fw::KeyStroke::Return));
    const bool all = waitUntil([&] { return recorder.keys.size() >= 3; }, 5000);
    const bool shiftStillDown = keyDown(d, XK_Shift_L);
    XTestFakeKeyEvent(d, shift, False, CurrentTime);
    XFlush(d);

    ASSERT_TRUE(all) << recorder.keys.join(' ').toStdString();
    EXPECT_EQ(recorder.keys.join(' ').toStdString(), "Tab Ctrl+V Return");
    EXPECT_TRUE(shiftStillDown);
}

// The timed paste's path into another program: the text goes through the
// clipboard (a real X selection served by us), then Ctrl+V, Tab and Return.
TEST_F(KeyStrokesX11, PastesIntoASeparateProgram)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("received.txt");
    QProcess target;
    target.start(QUENDREL_KEYTARGET, { out });
    ASSERT_TRUE(target.waitForStarted());
    auto received = [&] {
        QFile f(out);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)
                                           : QStringList();
    };
    bool active = waitUntil([&] { return received().contains("ACTIVE"); }, 5000);
    if (!active) {
        // Fall back on xdotool to hand it the focus.
        runWhileServing("xdotool", { "search", "--sync", "--name", "Quendrel key target", "windowfocus" });
        active = waitUntil([&] { return received().contains("ACTIVE"); }, 5000);
    }
    ASSERT_TRUE(active) << "the target window never got the focus";

    fw::Clipboard& clipboard = *fw::platform().clipboard;
    clipboard.setText("alice", true);
    ASSERT_TRUE(sink->post(fw::KeyStroke::PasteShortcut));
    ASSERT_TRUE(waitUntil([&] { return received().contains("1:alice"); })) << received().join('|').toStdString();
    ASSERT_TRUE(sink->post(fw::KeyStroke::Tab));
    clipboard.setText(QString::fromUtf8("p&ss w\xc3\xb6rd"), true);
    ASSERT_TRUE(sink->post(fw::KeyStroke::PasteShortcut));
    ASSERT_TRUE(sink->post(fw::KeyStroke::Return));
    ASSERT_TRUE(waitUntil([&] { return received().contains("RETURN 2"); })) << received().join('|').toStdString();
    EXPECT_EQ(received().join('|').toStdString(), "ACTIVE|1:alice|2:p&ss w\xc3\xb6rd|RETURN 2");

    // Another program sees the secret hint next to the text.
    const QByteArray targets = runWhileServing("xclip", { "-selection", "clipboard", "-t", "TARGETS", "-o" });
    EXPECT_TRUE(targets.contains("x-kde-passwordManagerHint")) << targets.toStdString();
    EXPECT_EQ(runWhileServing("xclip", { "-selection", "clipboard", "-t", "x-kde-passwordManagerHint", "-o" }),
              "secret");

    // Clearing keeps us the owner of an empty text.
    clipboard.setText("");
    int code = -1;
    EXPECT_EQ(runWhileServing("xclip", { "-selection", "clipboard", "-o" }, &code), "");
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(runWhileServing("xclip", { "-selection", "clipboard", "-t", "TARGETS", "-o" })
                     .contains("x-kde-passwordManagerHint"));

    target.kill();
    target.waitForFinished();
}

} // namespace
