// The handover buttons' choice of copy, drag or timed paste by the method
// and the keys held, the drag-out's text, their hover sentences, and the web
// button's address handling.
#include <QUrl>

#include "list_fixture.h"
#include "mainwindow/ui/handover.h"

using namespace listtest;
using mainwindow::HandoverPath;

TEST(HandoverPath, ShiftForcesACopyAndControlADrag)
{
    // The rows fix the order of the decision. Shift comes first and gives a copy, even with
    // Control held too. Control then gives a drag, even for an unknown method, except where the
    // method is already a copy. With no key held the method decides, and an unknown one gives
    // None.
    struct Case {
        const char* method;
        bool shift, control;
        HandoverPath path;
    };
    // clang-format off
    const Case cases[] = {
        { "CopyToClipboard", false, false, HandoverPath::Copy },
        { "CopyToClipboard", false, true, HandoverPath::Copy },
        { "DragAndDrop", false, false, HandoverPath::Drag },
        { "DragAndDrop", true, false, HandoverPath::Copy },
        { "TimedPaste", false, false, HandoverPath::TimedPaste },
        { "TimedPaste", false, true, HandoverPath::Drag },
        { "TimedPaste", true, true, HandoverPath::Copy },
        { "Other", false, false, HandoverPath::None },
        { "Other", false, true, HandoverPath::Drag },
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(mainwindow::handoverPath(c.method, c.shift, c.control), c.path)
            << c.method << " shift=" << c.shift << " control=" << c.control;
}

TEST_F(ListTest, DragOutCarriesTheFieldAndRecordsNoUseAtThePress)
{
    // The part of the username from the " #" on is a remark that must not be handed over, so the
    // drag below carries just "alice".
    setServices({ { .ServiceName = "Mail", .ServicePassword = "pw1", .ServiceUsername = "alice # corp" } });
    showCategory("All");
    mainwindow::MainWindow& w = window();
    store::state().UsernamePasswordTransferType = QStringLiteral("DragAndDrop");

    EXPECT_FALSE(w.UsernameClipBButton_MouseDown(w.UsernameClipBButton(), 5, 5));
    EXPECT_FALSE(w.PasswordClipBButton_MouseDown(w.PasswordClipBButton(), 5, 5));
    // A reference to the fake's own list, so later drags show up in it and the count can be
    // checked again after the Shift press.
    const auto& drags = testenv::fakeDrag()->drags;
    // Stops the test here if a drag is missing, as the lines below index the list.
    ASSERT_EQ(drags.size(), 2u);
    EXPECT_EQ(drags[0].text, "alice");
    EXPECT_EQ(drags[1].text, "pw1");
    EXPECT_EQ(drags[1].rect, w.PasswordClipBButton().geometry());
    // Two presses have started drags and the count is still 0, because a use is counted at the
    // click and not at the press.
    EXPECT_EQ(store::state().Services.at(0).ServiceUseCount, 0);

    // The click's Action on the drag path counts the use, and hands nothing
    // to the clipboard.
    w.PasswordClipBButton_Action(w.PasswordClipBButton());
    EXPECT_EQ(store::state().Services.at(0).ServiceUseCount, 1);
    EXPECT_TRUE(clipboard().history.isEmpty());

    // Shift held: the press shows the button pressed and the click copies.
    testenv::fakeKeyboard()->shiftDown = true;
    w.PasswordClipBButton_MouseDown(w.PasswordClipBButton(), 5, 5);
    // Still the two drags from before: with Shift held, the press starts none.
    EXPECT_EQ(drags.size(), 2u);
    w.PasswordClipBButton_Action(w.PasswordClipBButton());
    EXPECT_EQ(clipboard().text(), "pw1");
}

TEST_F(ListTest, TextclipDragCarriesTheLinesAsCarriageReturns)
{
    // The username and password have to be written out, since fields left null would be filled
    // with the usual "user" and "secret".
    setServices({ { .ServiceName = "Clip",
                    .ServiceNotes = "a\tb",
                    .ServicePassword = "NoPassword",
                    .ServiceUsername = "NoUsername" } });
    showCategory("All");
    // The fixture's method is the timed paste, which Control turns into a drag.
    testenv::fakeKeyboard()->controlDown = true;
    EXPECT_FALSE(window().TextclipButton_MouseDown(window().TextclipButton(), 1, 1));
    ASSERT_EQ(testenv::fakeDrag()->drags.size(), 1u);
    // The stored notes part their lines with a tab; the dragged text has a carriage return in its
    // place.
    EXPECT_EQ(testenv::fakeDrag()->drags[0].text, "a\rb");
}

TEST_F(ListTest, NoChosenServiceStartsNoDrag)
{
    setServices({});
    showCategory("All");
    // With this method a press would normally drag, so the missing service is the only thing that
    // prevents it.
    store::state().UsernamePasswordTransferType = QStringLiteral("DragAndDrop");
    EXPECT_FALSE(window().PasswordClipBButton_MouseDown(window().PasswordClipBButton(), 1, 1));
    EXPECT_TRUE(testenv::fakeDrag()->drags.empty());
}

TEST(HandoverHover, SentencesNameTheFieldAndTheDelay)
{
    using mainwindow::handoverHoverText;
    using mainwindow::PasteField;
    EXPECT_EQ(handoverHoverText(PasteField::Password, "TimedPaste", "Password", 3),
              "Triggers a 'Password' timed paste after 3 seconds. In that time, place the cursor in the "
              "webpage textbox. Hold 'Ctrl' to force Drag-And-Drop; 'Shift' for Copy-To-Clipboard.");
    // For the username the sentence speaks of a paste sequence and leaves out the title passed in.
    // A delay of 0 is written as a number like any other.
    EXPECT_EQ(handoverHoverText(PasteField::Username, "TimedPaste", "Username", 0),
              "Triggers a timed paste sequence after 0 seconds. In that time, place the cursor in the "
              "webpage textbox. Hold 'Ctrl' to force Drag-And-Drop; 'Shift' for Copy-To-Clipboard.");
    // A text clip is named 'Textclip' whatever title is passed, and its target is an email
    // message, not a web page.
    EXPECT_EQ(handoverHoverText(PasteField::Textclip, "TimedPaste", "ignored", 2),
              "Triggers a 'Textclip' timed paste after 2 seconds. In that time, place the cursor in the email "
              "message. Hold 'Ctrl' to force Drag-And-Drop; 'Shift' for Copy-To-Clipboard.");
    // The title appears as given, while the delay of 3 plays no part, since a copy does not wait.
    EXPECT_EQ(handoverHoverText(PasteField::Username, "CopyToClipboard", "Account No", 3),
              "Copies the 'Account No' to the clipboard. Use 'Ctrl-v' to paste it into the web browser textbox.");
    // The space at the end belongs to the expected text.
    EXPECT_EQ(handoverHoverText(PasteField::Textclip, "DragAndDrop", "x", 3),
              "Drag the 'Textclip' text directly from here to the email message, text editor window, or console "
              "command line. ");
    // An unknown method gives no sentence, in line with handoverPath(), which gives None for it.
    EXPECT_EQ(handoverHoverText(PasteField::Password, "Other", "Password", 3), "");
}

TEST_F(ListTest, HoverOnThePasswordButtonNamesItsTitleWithoutTheColon)
{
    setServices({ { .ServiceName = "Mail" } });
    showCategory("All");
    mainwindow::MainWindow& w = window();
    // Set by hand, because the test never activates the window.
    w.ForeMost = true;
    w.PasswordClipBButton_MouseEnter(w.PasswordClipBButton());
    // The method and the 3 seconds come from the fixture's settings.
    EXPECT_TRUE(w.HelpText().text().startsWith("Triggers a 'Password' timed paste after 3 seconds."));
}

namespace {

struct WebCase {
    const char* address;
    const char* opened; // empty: nothing opened without asking
};

// clang-format off
const WebCase kWebCases[] = {
    { "example.org", "http://example.org" },
    { "https://example.org/a?b=1", "https://example.org/a?b=1" },
    { "ftp://files.example.org", "ftp://files.example.org" },
    { "file:///etc/passwd", "" },
    { "custom-app://run?x=1", "" },
};
// clang-format on

} // namespace

// Each row runs as a test of its own, so the fixture clears the opened addresses in between and a
// count of one belongs to that row alone.
class WebButtonAddresses : public ListTest, public ::testing::WithParamInterface<WebCase> {};

TEST_P(WebButtonAddresses, OpenWebSchemesAtOnceAndAskForOthers)
{
    const WebCase& c = GetParam();
    setServices({ { .ServiceName = "Site", .ServiceWebAddress = c.address } });
    showCategory("All");
    // An empty string begins with its closing zero, so this is true for the rows that expect a
    // question.
    const bool asks = !*c.opened;
    if (asks)
        testenv::fakeMessageBox().answer(0); // Cancel, the default
    window().WebButton_Action(window().WebButton());
    const auto& urls = testenv::fakeUrlOpener()->urls;
    // Checked both ways: a web scheme must raise no question, and another scheme exactly one.
    EXPECT_EQ(testenv::fakeMessageBox().shown.size(), asks ? 1u : 0u);
    if (asks) {
        EXPECT_TRUE(urls.empty());
        return;
    }
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].toString(), c.opened);
}

// Test names may hold only letters, digits and underscores, which the addresses break, so the rows
// are named by index, case0 to case4.
INSTANTIATE_TEST_SUITE_P(Schemes, WebButtonAddresses, ::testing::ValuesIn(kWebCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(ListTest, OtherSchemesOpenOnlyAfterTheUserConfirms)
{
    setServices({ { .ServiceName = "Site", .ServiceWebAddress = "file:///tmp/x.html" } });
    showCategory("All");
    // First round: the answer is Cancel, so the question appears and nothing opens.
    testenv::fakeMessageBox().answer(0);
    window().webButtonAction();
    ASSERT_EQ(testenv::fakeMessageBox().shown.size(), 1u);
    // The question has to quote the whole address, so that the user can see what would be opened.
    EXPECT_TRUE(testenv::fakeMessageBox().shown[0].text.contains("file:///tmp/x.html"));
    EXPECT_TRUE(testenv::fakeUrlOpener()->urls.empty());

    testenv::fakeMessageBox().answer(1);
    window().webButtonAction();
    // The count is one and not two, because the cancelled round added nothing.
    ASSERT_EQ(testenv::fakeUrlOpener()->urls.size(), 1u);
    EXPECT_EQ(testenv::fakeUrlOpener()->urls[0].toString(), "file:///tmp/x.html");
}

TEST_F(ListTest, WebButtonCountsBookmarksStampsEveryKindAndCopiesWithAModifier)
{
    // "Login" sorts before "Mark", so it is the chosen service once the list is built and the
    // first press acts on index 0.
    setServices({ { .ServiceName = "Login", .ServiceWebAddress = "login.example" },
                  { .ServiceName = "Mark", .ServiceCategory = "Bookmark", .ServiceWebAddress = "mark.example" } });
    showCategory("All");
    window().webButtonAction();
    // Opening the address of a login does not count as a use, but the time of the press is still
    // noted.
    EXPECT_EQ(store::state().Services.at(0).ServiceUseCount, 0);
    EXPECT_FALSE(store::state().Services.at(0).ServiceLastUseTime.isEmpty());

    chooseService("Mark");
    testenv::fakeKeyboard()->controlDown = true;
    window().webButtonAction();
    // For a bookmark the press itself is the use, and it counts even when Control turns opening
    // into copying.
    EXPECT_EQ(store::state().Services.at(1).ServiceUseCount, 1);
    EXPECT_EQ(clipboard().text(), "mark.example");
    EXPECT_FALSE(clipboard().sensitive());
    // Still just the address opened by the first press; the copy opened nothing.
    EXPECT_EQ(testenv::fakeUrlOpener()->urls.size(), 1u);
    // Not the program's secret: a lock leaves it.
    window().clearClipboard();
    EXPECT_EQ(clipboard().text(), "mark.example");
}
