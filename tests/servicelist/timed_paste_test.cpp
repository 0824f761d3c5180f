// The timed paste: the chunks a paste types, their 400 ms pacing after the
// delay, the clipboard at each posted Ctrl+V, and what stops a paste: a new
// press, a lock, no chosen service, and a desktop where no key stroke can be
// posted.
#include "list_fixture.h"
#include "mainwindow/ui/handover.h"
#include "mainwindow/ui/timed_paste.h"

using namespace listtest;
using mainwindow::pasteChunks;
using mainwindow::usernamePasteText;

namespace {

// A user name (prepared with the password "pw") or a ready text.
struct ChunkCase {
    const char* what;
    const char* username; // null: `text` is pasted as it is
    // Null in the rows that give a user name, where the text to paste is prepared from the name
    // and the password.
    const char* text;
    // For a plain user name this decides whether the password follows at all: "alice" gives just
    // the name when it is off. A number sign brings in the password regardless, so "alice#" gives
    // the name, a TAB and "pw".
    bool autoEnter;
    // Drops the closing Return and nothing else; the TABs and the password are still typed.
    bool controlKeyDown;
    // Each TAB is a chunk of its own. "alice # corp" becomes "alice", TAB, "corp", TAB, "pw" and
    // then Return. A ready text without a TAB gets no Return even with auto-enter on, while "a\tb"
    // does. Empty pieces are dropped, so an empty user name starts straight with the password.
    QStringList chunks;
};

// clang-format off
const ChunkCase kChunkCases[] = {
    { "user name, auto-enter", "alice", nullptr, true, false, { "alice", "\t", "pw", "\r" } },
    { "user name alone", "alice", nullptr, false, false, { "alice" } },
    { "trailing number sign", "alice#", nullptr, false, false, { "alice", "\t", "pw" } },
    { "second field", "alice # corp", nullptr, true, false, { "alice", "\t", "corp", "\t", "pw", "\r" } },
    { "two markers in a row", "a # # b", nullptr, true, false, { "a", "\t", "b", "\t", "pw", "\r" } },
    { "empty user name", "", nullptr, true, false, { "pw", "\r" } },
    { "blanks round the name", "  bob  ", nullptr, false, false, { "bob" } },
    { "password", nullptr, "pw", true, false, { "pw" } },
    { "password holding a TAB", nullptr, "a\tb", true, false, { "a", "\t", "b", "\r" } },
    { "text clip", nullptr, "line 1\rline 2", true, false, { "line 1\rline 2" } },
    { "Control held", "alice", nullptr, true, true, { "alice", "\t", "pw" } },
    { "nothing", nullptr, "", true, false, {} },
};
// clang-format on

} // namespace

// Needs no list fixture, as both functions under test work on the values passed to them and use no
// window.
class PasteChunks : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(PasteChunks, SplitsAtTabs)
{
    const ChunkCase& c = GetParam();
    // The test is for a null pointer and not for an empty string, so the case with an empty user
    // name still goes through the preparation.
    const QString text = c.username ? usernamePasteText(c.username, "pw", c.autoEnter) : QString(c.text);
    EXPECT_EQ(pasteChunks(text, c.autoEnter, c.controlKeyDown), c.chunks) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, PasteChunks, ::testing::ValuesIn(kChunkCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

class TimedPasteTest : public ListTest {
protected:
    // The base set-up has to run first, since the steps after it use its window. Each test then
    // starts with "Mail" chosen; "Note" is there for the text clip button.
    void SetUp() override
    {
        ListTest::SetUp();
        setServices({ { .ServiceName = "Mail", .ServicePassword = "pw1", .ServiceUsername = "alice" },
                      { .ServiceName = "Note",
                        .ServiceNotes = "a\tb",
                        .ServicePassword = "NoPassword",
                        .ServiceUsername = "NoUsername" } });
        showCategory("All");
        chooseService("Mail");
    }
    mainwindow::MainWindow& w() { return window(); }
    void pressUsername() { w().UsernameClipBButton_Action(w().UsernameClipBButton()); }
    void pressPassword() { w().PasswordClipBButton_Action(w().PasswordClipBButton()); }
    // The strokes posted so far, in order. A paste is logged with the clipboard text it carried,
    // so one comparison covers both the stroke and the clipboard at that moment.
    QStringList typed() const { return testenv::fakeKeyStrokes()->log(); }
};

TEST_F(TimedPasteTest, TypesTheChunksFourHundredMillisecondsApartAfterTheDelay)
{
    pressUsername();
    // The use is counted at the press, before anything has been typed.
    EXPECT_EQ(store::state().Services.at(0).ServiceUseCount, 1);
    EXPECT_EQ(w().PasteTimer().period(), 3000);

    // The first chunk comes one pacing step after the delay: 3000 + 400 = 3400 ms. The rest follow
    // at 3800, 4200 and 4600 ms, and the clipboard is cleared at 5000 ms.
    advance(3399);
    EXPECT_TRUE(typed().isEmpty());
    advance(1);
    EXPECT_EQ(typed(), QStringList { "Paste:alice" });
    // The text is marked as sensitive on the clipboard, and this holds for the user name as well
    // as the password.
    EXPECT_TRUE(clipboard().sensitive());
    advance(400);
    EXPECT_EQ(typed(), QStringList({ "Paste:alice", "Tab" }));
    advance(400);
    EXPECT_EQ(typed(), QStringList({ "Paste:alice", "Tab", "Paste:pw1" }));
    EXPECT_EQ(w().LastClipboardCopy, "pw1");
    advance(400);
    EXPECT_EQ(typed(), QStringList({ "Paste:alice", "Tab", "Paste:pw1", "Return" }));
    // TAB and Return are posted as keys and do not pass through the clipboard, so the password is
    // still there after the Return.
    EXPECT_EQ(clipboard().text(), "pw1");

    // 400 ms after the last chunk the clipboard loses the password.
    advance(399);
    EXPECT_EQ(clipboard().text(), "pw1");
    advance(1);
    EXPECT_EQ(clipboard().text(), "");
    EXPECT_EQ(w().LastClipboardCopy, "");
    EXPECT_EQ(w().PacedPasteTimer().mode(), fw::Timer::Off);
    advance(5000);
    EXPECT_EQ(typed().size(), 4);
}

TEST_F(TimedPasteTest, ForeignTextOnTheClipboardSurvivesTheEnd)
{
    store::state().AutoEnterKeyPress = false;
    pressPassword();
    advance(3400);
    ASSERT_EQ(typed(), QStringList { "Paste:pw1" });
    // Another program takes the clipboard between the last chunk and the clearing step. The
    // clearing must recognise that the text is no longer the paste's own and leave it alone.
    clipboard().takeForeign("theirs");
    advance(400);
    EXPECT_EQ(clipboard().text(), "theirs");
}

TEST_F(TimedPasteTest, DelayZeroGivesFiftyOrTenMilliseconds)
{
    store::state().TimedPasteTime = 0;
    pressUsername();
    EXPECT_EQ(w().PasteTimer().period(), 50);
    // Each press arms the timer anew, so the periods can be read one after another without letting
    // any of these pastes run.
    pressPassword();
    EXPECT_EQ(w().PasteTimer().period(), 10);
    // The same user name field gets 10 ms when the press comes from the floater, against 50 ms
    // from the main window.
    mainwindow::actOnHandoverButton(mainwindow::PasteField::Username, mainwindow::HandoverOrigin::Floater);
    EXPECT_EQ(w().PasteTimer().period(), 10);
    chooseService("Note");
    w().TextclipButton_Action(w().TextclipButton());
    EXPECT_EQ(w().PasteTimer().period(), 50);
    advance(50 + 400);
    // The TAB in the notes is a line break and becomes a carriage return before the text is split,
    // so the clip goes out as one chunk with no Tab key. Nothing of the earlier presses is typed.
    EXPECT_EQ(typed(), QStringList { "Paste:a\rb" });

    store::state().TimedPasteTime = 9;
    pressPassword();
    EXPECT_EQ(w().PasteTimer().period(), 9000);
}

TEST_F(TimedPasteTest, ControlHeldAtArmingDropsTheClosingReturn)
{
    // Control at the Action chooses the drag path; held again only at the
    // second reading it suppresses the Return.
    store::state().TimedPasteTime = 0;
    pressUsername();
    mainwindow::listState().PasteControlKeyDown = true;
    // Long enough for four chunks, at 450, 850, 1250 and 1650 ms. The fourth would be the Return,
    // so its absence is due to the flag and not to stopping early.
    advance(50 + 4 * 400);
    EXPECT_EQ(typed(), QStringList({ "Paste:alice", "Tab", "Paste:pw1" }));
}

TEST_F(TimedPasteTest, ASecondPressDropsTheRestOfTheFirstPaste)
{
    store::state().TimedPasteTime = 1;
    pressUsername();
    // 1000 ms delay plus one pacing step: the user name is out, while the Tab, the password and
    // the Return are still waiting.
    advance(1400);
    ASSERT_EQ(typed(), QStringList { "Paste:alice" });
    pressPassword();
    // The waiting chunks are dropped at the press itself, not when the new delay ends; otherwise
    // they could be typed in between.
    EXPECT_TRUE(mainwindow::listState().PacedArray.isEmpty());
    advance(1400);
    EXPECT_EQ(typed(), QStringList({ "Paste:alice", "Paste:pw1" }));
    advance(5000);
    EXPECT_EQ(typed().size(), 2);
}

TEST_F(TimedPasteTest, ALockDuringTheDelayTypesNothing)
{
    // Placed beforehand to show that a paste stopped during its delay has not touched the
    // clipboard.
    clipboard().takeForeign("theirs");
    pressUsername();
    advance(1000);
    mainwindow::endHandoversForLock();
    advance(10000);
    EXPECT_TRUE(typed().isEmpty());
    EXPECT_EQ(clipboard().text(), "theirs");
    EXPECT_EQ(w().PasteTimer().mode(), fw::Timer::Off);
}

TEST_F(TimedPasteTest, ACancelledPasteForgetsItsTextAndNoServiceArmsNothing)
{
    pressPassword();
    // The password is held here from the press until the delay ends, so cancelling has to empty
    // this as well as stop the timer.
    EXPECT_EQ(mainwindow::listState().TimedPasteText, "pw1");
    mainwindow::cancelTimedPaste();
    EXPECT_EQ(mainwindow::listState().TimedPasteText, "");

    // Nothing chosen: the press records nothing and arms nothing.
    store::state().LastSelectedCategory = QStringLiteral("Personal");
    store::state().CategoryChoiceRestored = false;
    w().rebuildServiceMenu();
    ASSERT_EQ(chosenRow(), " ");
    pressPassword();
    EXPECT_EQ(w().PasteTimer().mode(), fw::Timer::Off);
    advance(10000);
    EXPECT_TRUE(typed().isEmpty());
    // An empty history covers the whole test: the cancelled paste did not reach the clipboard
    // either.
    EXPECT_TRUE(clipboard().history.isEmpty());
}

TEST_F(TimedPasteTest, NoKeyStrokesStopsThePasteOnceAndTakesBackTheChunk)
{
    store::state().TimedPasteTime = 0;
    pressUsername();
    advance(50 + 400);
    ASSERT_EQ(typed(), QStringList { "Paste:alice" });

    // Set after the first chunk has gone out, so the failure strikes in the middle of a paste, at
    // the Tab.
    strokes().failReason = QStringLiteral("no X11 display");
    advance(400);
    // The user name left by the first chunk is taken back, and the password still waiting is
    // dropped before it can reach the clipboard.
    EXPECT_EQ(clipboard().text(), "");
    EXPECT_EQ(w().LastClipboardCopy, "");
    EXPECT_EQ(w().PacedPasteTimer().mode(), fw::Timer::Off);
    EXPECT_TRUE(mainwindow::listState().PacedArray.isEmpty());
    ASSERT_EQ(testenv::fakeMessageBox().shown.size(), 1u);
    const QString message = testenv::fakeMessageBox().shown[0].text;
    EXPECT_TRUE(message.startsWith("The timed paste has stopped.\r\r")) << message.toStdString();
    EXPECT_TRUE(message.contains("no X11 display"));
    // The message may give the reason, but must not quote the text that was being pasted.
    EXPECT_FALSE(message.contains("pw1"));

    advance(5000);
    EXPECT_EQ(testenv::fakeMessageBox().shown.size(), 1u);
    EXPECT_EQ(typed(), QStringList { "Paste:alice" });
}

TEST_F(TimedPasteTest, ARefusedStrokeStopsThePasteToo)
{
    store::state().TimedPasteTime = 0;
    // Here the posting of a stroke itself fails, without the reason text the test above sets. The
    // outcome must be the same: an empty clipboard and a single message, not one for each further
    // step.
    strokes().postFails = true;
    pressPassword();
    advance(10 + 400);
    EXPECT_EQ(clipboard().text(), "");
    EXPECT_EQ(testenv::fakeMessageBox().shown.size(), 1u);
    advance(2000);
    EXPECT_EQ(testenv::fakeMessageBox().shown.size(), 1u);
}
