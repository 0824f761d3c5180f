// The floater's handover buttons hand over what the main window's hand over
// (one implementation behind both), its logo opens the main window's home
// page, a timed paste from the floater never outlives a lock, and the lock
// brings back the window that was in use.
#include "floater_fixture.h"

#include "lock/ui/master_password_dialog.h"
#include "mainwindow/ui/timed_paste.h"

using namespace floatertest;
using app::CanvasButtonClass;
using listtest::setServices;
using mainwindow::PasteField;

namespace {

// What one press and release of a handover button handed over.
struct Outcome {
    // The full history rather than the last text, so a press that copied twice would show two
    // entries and fail a size check of 1.
    QStringList clipboard;
    QStringList drags;
    QStringList typed;
    // The use count of the service at index 0 after the press; run() sets it to 0 first, so 1
    // means the press was counted exactly once.
    int32_t uses = 0;
    // The defaulted comparison takes in every field, including one added later; the stream
    // operator below has to be extended by hand.
    bool operator==(const Outcome&) const = default;
};

// GoogleTest finds this operator through the namespace of Outcome, so the two must stay together;
// a failed EXPECT_EQ then prints readable fields.
std::ostream& operator<<(std::ostream& os, const Outcome& o)
{
    return os << "clipboard=" << o.clipboard.join('|').toStdString() << " drags=" << o.drags.join('|').toStdString()
              << " typed=" << o.typed.join('|').toStdString() << " uses=" << o.uses;
}

// Puts one service in the table, chosen in category All with the main window in front. The tests
// rely on there being just this one, since run() reads its use count at index 0.
class FloaterHandover : public FloaterTest {
protected:
    void SetUp() override
    {
        FloaterTest::SetUp();
        // The user name and the notes hold characters that do not go out as stored: "alice # corp"
        // is handed over as "alice", and the tab in the notes as a carriage return.
        setServices({ { .ServiceName = "Mail",
                        .ServiceNotes = "line1\tline2",
                        .ServicePassword = "pw1",
                        .ServiceUsername = "alice # corp",
                        .ServiceWebAddress = "mail.example" } });
        startInMainWindow("All");
        chooseService("Mail");
    }

    // Presses and releases the button of the field in the main window
    // (floater false) or in the floater, lets a timed paste run to its end,
    // and returns what went out.
    Outcome run(PasteField field, bool onFloater)
    {
        *testenv::fakeClipboard() = testenv::FakeClipboard();
        *testenv::fakeKeyStrokes() = testenv::FakeKeyStrokeSinkFactory();
        // Clipboard, key strokes, drags and use count all start empty; otherwise the second run of
        // a compared pair would also hold what the first one handed over. The keyboard and the
        // transfer method are left alone, as the caller sets them.
        testenv::fakeDrag()->drags.clear();
        store::state().Services.at(0).ServiceUseCount = 0;
        mainwindow::MainWindow& w = window();
        // The handlers are called directly, so the floater need not be visible and no switch
        // between the windows is needed.
        floater::FloaterWindow& f = fl();
        // A press, then the Action that a release on the picture raises.
        auto click = [](auto& win, auto press, auto act, CanvasButtonClass& b) {
            (win.*press)(b, 1, 1);
            (win.*act)(b);
        };
        // There is no default case: a field without a branch here presses nothing and comes back
        // with zero uses, which the caller's check for 1 catches.
        switch (field) {
        case PasteField::Password:
            if (onFloater)
                click(f, &floater::FloaterWindow::PasswordClipBButton_MouseDown,
                      &floater::FloaterWindow::PasswordClipBButton_Action, f.PasswordClipBButton());
            else
                click(w, &mainwindow::MainWindow::PasswordClipBButton_MouseDown,
                      &mainwindow::MainWindow::PasswordClipBButton_Action, w.PasswordClipBButton());
            break;
        case PasteField::Username:
            if (onFloater)
                click(f, &floater::FloaterWindow::UsernameClipBButton_MouseDown,
                      &floater::FloaterWindow::UsernameClipBButton_Action, f.UsernameClipBButton());
            else
                click(w, &mainwindow::MainWindow::UsernameClipBButton_MouseDown,
                      &mainwindow::MainWindow::UsernameClipBButton_Action, w.UsernameClipBButton());
            break;
        case PasteField::Textclip:
            if (onFloater)
                click(f, &floater::FloaterWindow::TextclipButton_MouseDown,
                      &floater::FloaterWindow::TextclipButton_Action, f.TextclipButton());
            else
                click(w, &mainwindow::MainWindow::TextclipButton_MouseDown,
                      &mainwindow::MainWindow::TextclipButton_Action, w.TextclipButton());
            break;
        }
        // Ten seconds of fake time, well past the usual delay of 3 seconds, so the typed text is
        // there before the outcome is read. Copies and drags are not affected by the wait.
        advance(10000);
        Outcome o;
        o.clipboard = testenv::fakeClipboard()->history;
        for (const auto& d : testenv::fakeDrag()->drags)
            o.drags << d.text;
        o.typed = testenv::fakeKeyStrokes()->log();
        o.uses = store::state().Services.at(0).ServiceUseCount;
        return o;
    }
};

} // namespace

TEST_F(FloaterHandover, HandsOverWhatTheMainWindowHandsOver)
{
    // The one route a case is expected to take. Shift gives a copy whatever the method, also
    // together with Control; Control alone turns a timed paste into a drag and leaves the other
    // two methods as they are.
    enum Path { Copy, Drag, Paste };
    struct Case {
        const char* method;
        bool shift, control;
        Path path;
    };
    // clang-format off
    const Case cases[] = {
        { "CopyToClipboard", false, false, Copy }, { "CopyToClipboard", true, false, Copy },
        { "CopyToClipboard", false, true, Copy },  { "CopyToClipboard", true, true, Copy },
        { "DragAndDrop", false, false, Drag },     { "DragAndDrop", true, false, Copy },
        { "DragAndDrop", false, true, Drag },      { "DragAndDrop", true, true, Copy },
        { "TimedPaste", false, false, Paste },     { "TimedPaste", true, false, Copy },
        { "TimedPaste", false, true, Drag },       { "TimedPaste", true, true, Copy },
    };
    // clang-format on
    for (const Case& c : cases) {
        // Method and modifier keys stay set for all six runs of the case, so both windows are
        // pressed under the same conditions.
        store::state().UsernamePasswordTransferType = QString::fromLatin1(c.method);
        testenv::fakeKeyboard()->shiftDown = c.shift;
        testenv::fakeKeyboard()->controlDown = c.control;
        for (PasteField field : { PasteField::Password, PasteField::Username, PasteField::Textclip }) {
            const Outcome main = run(field, false);
            const Outcome fromFloater = run(field, true);
            const std::string label = std::string(c.method) + (c.shift ? " shift" : "") + (c.control ? " ctrl" : "")
                                      + " field " + std::to_string(int(field));
            // Equality alone would also hold if both windows handed over nothing, so the use count
            // and the route are checked separately below.
            EXPECT_EQ(fromFloater, main) << label;
            EXPECT_EQ(fromFloater.uses, 1) << label;
            switch (c.path) {
            case Copy:
                EXPECT_EQ(fromFloater.clipboard.size(), 1) << label;
                EXPECT_TRUE(fromFloater.drags.isEmpty() && fromFloater.typed.isEmpty()) << label;
                break;
            case Drag:
                EXPECT_EQ(fromFloater.drags.size(), 1) << label;
                EXPECT_TRUE(fromFloater.clipboard.isEmpty() && fromFloater.typed.isEmpty()) << label;
                break;
            case Paste:
                // The clipboard is not checked on its own here; the comparison with the main
                // window's outcome still covers it.
                EXPECT_FALSE(fromFloater.typed.isEmpty()) << label;
                EXPECT_TRUE(fromFloater.drags.isEmpty()) << label;
                break;
            }
        }
    }
    // The texts themselves, once each.
    store::state().UsernamePasswordTransferType = QStringLiteral("DragAndDrop");
    // The last case of the table leaves both keys down, and with Shift held the drags expected
    // below would become copies.
    testenv::fakeKeyboard()->shiftDown = testenv::fakeKeyboard()->controlDown = false;
    EXPECT_EQ(run(PasteField::Password, true).drags, QStringList { "pw1" });
    EXPECT_EQ(run(PasteField::Username, true).drags, QStringList { "alice" });
    EXPECT_EQ(run(PasteField::Textclip, true).drags, QStringList { "line1\rline2" });
}

TEST_F(FloaterHandover, ADelayOfZeroArmsTenMillisecondsOnAllThreeButtons)
{
    // The setting is in seconds and the timer period in milliseconds: 3 gives 3000, while 0 gives
    // 10 rather than a period of 0.
    store::state().TimedPasteTime = 0;
    floater::FloaterWindow& f = fl();
    mainwindow::MainWindow& w = window();
    f.UsernameClipBButton_Action(f.UsernameClipBButton());
    // The floater's buttons arm the main window's timer; both windows share this one, so a later
    // press replaces the period of an earlier one.
    EXPECT_EQ(w.PasteTimer().period(), 10);
    EXPECT_EQ(w.PasteTimer().mode(), fw::Timer::Single);
    f.TextclipButton_Action(f.TextclipButton());
    EXPECT_EQ(w.PasteTimer().period(), 10);
    store::state().TimedPasteTime = 3;
    f.PasswordClipBButton_Action(f.PasswordClipBButton());
    EXPECT_EQ(w.PasteTimer().period(), 3000);
}

TEST_F(FloaterHandover, WithoutAChosenServiceNothingIsArmed)
{
    floater::FloaterWindow& f = fl();
    mainwindow::MainWindow& w = window();
    // A paste prepared and then cancelled leaves no text behind ...
    f.PasswordClipBButton_Action(f.PasswordClipBButton());
    mainwindow::cancelTimedPaste();
    // ... and with no service chosen the press arms nothing.
    setServices({});
    // Emptying the table does not by itself refresh the pop-up, so the menu is rebuilt before the
    // check that no service is chosen, which shows as a negative index.
    w.rebuildServiceMenu();
    ASSERT_LT(store::findSelectedServiceIndex(), 0);
    f.PasswordClipBButton_Action(f.PasswordClipBButton());
    EXPECT_EQ(w.PasteTimer().mode(), fw::Timer::Off);
    // Runs past the delay, so that a paste surviving the cancel would have typed its text by now.
    advance(10000);
    EXPECT_TRUE(testenv::fakeKeyStrokes()->strokes.empty());
}

TEST_F(FloaterHandover, TheLogoOpensTheSameHomePageAsTheMainWindowsLogo)
{
    // By default the home page is the contents of the manual beside the
    // program.
    app::state().UserManualFile = fw::FolderItem(QStringLiteral(QUENDREL_SOURCE_DIR "/manual/contents.html"));
    // The press alone opens the page, without an Action to follow, so the two presses give two
    // entries in the list of opened addresses.
    EXPECT_FALSE(fl().Canvas1_MouseDown(fl().Canvas1(), 5, 5));
    EXPECT_FALSE(window().Canvas1_MouseDown(window().Canvas1(), 5, 5));
    const auto& urls = testenv::fakeUrlOpener()->urls;
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0], QUrl::fromLocalFile(QStringLiteral(QUENDREL_SOURCE_DIR "/manual/contents.html")));
    EXPECT_EQ(urls[1], urls[0]);
}

TEST_F(FloaterHandover, TheHoverTagFollowsTheMethodAndIsSetOnlyWhenItChanges)
{
    floater::FloaterWindow& f = fl();
    f.PasswordClipBButton_MouseEnter(f.PasswordClipBButton());
    EXPECT_EQ(f.PasswordClipBButton().helpTag(),
              "Triggers a 'Password' timed paste after 3 seconds. In that time, place the cursor in the webpage "
              "textbox. Hold 'Ctrl' to force Drag-And-Drop; 'Shift' for Copy-To-Clipboard.");
    // The tag is worked out on entering the button, so a new method shows with the next
    // MouseEnter; a method of "None" gives an empty tag.
    store::state().UsernamePasswordTransferType = QStringLiteral("CopyToClipboard");
    f.TextclipButton_MouseEnter(f.TextclipButton());
    EXPECT_EQ(f.TextclipButton().helpTag(), "Copies the 'Textclip' to the clipboard. Use 'Ctrl-v' to paste it into "
                                            "the email message, text editor window, or console command line.");
    store::state().UsernamePasswordTransferType = QStringLiteral("None");
    f.UsernameClipBButton_MouseEnter(f.UsernameClipBButton());
    EXPECT_EQ(f.UsernameClipBButton().helpTag(), "");
}

// --- Locking ---

namespace {

class FloaterLock : public FloaterHandover {
protected:
    void SetUp() override
    {
        FloaterHandover::SetUp();
        store::state().MasterPassword = QStringLiteral("pw");
        // A correct master password, as the unlock window's Enter gives it;
        // while it is up, neither window shows.
        testenv::fakeModalHook().on<lock::MasterPasswordDialog>([this](lock::MasterPasswordDialog& unlock) {
            // Taken while the dialog is up, because one of the windows is visible again by the
            // time the lock button's handler returns.
            hiddenDuringUnlock = !window().isVisible() && !fl().isVisible();
            // Set before the dialog hides, so the session already counts as unlocked when the
            // dialog closes.
            lock::state().SessionUnlocked = true;
            unlock.hide();
        });
    }

    // Presses the lock button of the floater or of the main window. The hook answers the dialog
    // within the call, so on return the session has been locked and unlocked again.
    void lockFrom(bool floaterButton)
    {
        store::state().WindowStateChanged = false;
        if (floaterButton)
            fl().LockButton_Action(fl().LockButton());
        else
            window().LockButton_Action(window().LockButton());
    }

    // Starts false, so a lock that never brings up the dialog fails the check as well.
    bool hiddenDuringUnlock = false;
};

} // namespace

TEST_F(FloaterLock, TheUnlockBringsBackTheWindowThatWasInUse)
{
    window().ExpandButton_Action(window().ExpandButton());
    ASSERT_TRUE(fl().isVisible());

    lockFrom(true);
    EXPECT_TRUE(hiddenDuringUnlock);
    EXPECT_TRUE(fl().isVisible());
    EXPECT_FALSE(window().isVisible());

    fl().ExpandButton_Action(fl().ExpandButton());
    // Cleared between the two locks; the true left by the first one would otherwise satisfy the
    // second check.
    hiddenDuringUnlock = false;
    lockFrom(false);
    EXPECT_TRUE(hiddenDuringUnlock);
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(fl().isVisible());
}

TEST_F(FloaterLock, APasteArmedInTheFloaterDiesWithTheLock)
{
    window().ExpandButton_Action(window().ExpandButton());
    // A copy first and a timed paste second, so that at the moment of the lock there is both a
    // password on the clipboard and a paste waiting.
    store::state().UsernamePasswordTransferType = QStringLiteral("CopyToClipboard");
    fl().PasswordClipBButton_Action(fl().PasswordClipBButton());
    ASSERT_EQ(testenv::fakeClipboard()->text(), "pw1");
    store::state().UsernamePasswordTransferType = QStringLiteral("TimedPaste");
    fl().PasswordClipBButton_Action(fl().PasswordClipBButton());
    ASSERT_EQ(window().PasteTimer().mode(), fw::Timer::Single);

    lockFrom(true);
    // Three traces have to go: the running timer, the text prepared for typing and the copied
    // password. They are checked after the unlock, so unlocking must not bring them back either.
    EXPECT_EQ(window().PasteTimer().mode(), fw::Timer::Off);
    EXPECT_TRUE(mainwindow::listState().TimedPasteText.isEmpty());
    EXPECT_TRUE(testenv::fakeClipboard()->text().isEmpty());
    advance(10000);
    EXPECT_TRUE(testenv::fakeKeyStrokes()->strokes.empty());
}
