// The chosen service's fields and buttons in both windows, the masking and
// the unmask button's 15 seconds, and the choice of a service in the pop-up.
#include "list_fixture.h"

using namespace listtest;
using mainwindow::FloaterButton;

namespace {

// One masking character. The expectations repeat it once per character of the stored password, so
// its count alone tells which password a masked label stands for.
const QString kBullet = QString(QChar(0x2022));

// Holds the expected visibility as well as what is read from each window, so one set of flags can
// be checked against both.
struct Shown {
    bool username, password, web, textclip;
};

struct DisplayCase {
    const char* what;
    // Set with designated initialisers; a field a case leaves out keeps the default of the record
    // class.
    store::ServiceRecordClass service;
    // The label text, in which an ampersand is doubled: the name "a&b" is expected as "a&&b".
    QString usernameText;
    // The masked form counts the stored characters and not the doubled ampersand: "pa&ss" gives
    // five bullets, an empty password an empty label. The placeholder "NoPassword" is masked like
    // any other text and gives ten.
    QString passwordText;
    // Both titles joined by "|". A ServiceType of "Account No" names just one field, so the second
    // title is a bare colon and the pair reads "Account No:|:".
    QString titles;
    Shown buttons;
};

// clang-format off
const DisplayCase kDisplayCases[] = {
    { "login",
      { .ServiceName = "Mail", .ServicePassword = "pa&ss", .ServiceUsername = "amy",
        .ServiceWebAddress = "mail.example" },
      "amy", kBullet.repeated(5), "Username:|Password:", { true, true, true, false } },
    { "bookmark with placeholders",
      { .ServiceName = "News", .ServiceCategory = "Bookmark", .ServicePassword = "NoPassword",
        .ServiceUsername = "NoUsername", .ServiceWebAddress = "n.example" },
      "NoUsername", kBullet.repeated(10), "Username:|Password:", { false, false, true, false } },
    { "text clip",
      { .ServiceName = "Clip", .ServiceNotes = "one\ttwo", .ServicePassword = "NoPassword",
        .ServiceUsername = "NoUsername" },
      "NoUsername", kBullet.repeated(10), "Username:|Password:", { false, false, false, true } },
    { "other, one title only, empty password",
      { .ServiceName = "Box", .ServicePassword = "", .ServiceType = "Account No", .ServiceUsername = "a&b" },
      "a&&b", "", "Account No:|:", { true, true, false, false } },
};
// clang-format on

} // namespace

class ServiceDisplay : public ListTest, public ::testing::WithParamInterface<DisplayCase> {};

// Each case puts a single service in the table, so showing "All" makes it the chosen one without a
// selection step. The labels are read from the main window, the buttons from both windows.
TEST_P(ServiceDisplay, ShowsTheFieldsAndTheButtonsThatFit)
{
    const DisplayCase& c = GetParam();
    setServices({ c.service });
    showCategory("All");
    mainwindow::MainWindow& w = window();
    EXPECT_EQ(w.UsernameText().text(), c.usernameText);
    EXPECT_EQ(w.PasswordText().text(), c.passwordText);
    EXPECT_EQ(w.UsernameTitleText().text() + "|" + w.PasswordTitleText().text(), c.titles);
    // isVisibleTo asks whether the button would show if the window were shown. Plain visibility
    // would be false for every button here, as the test does not show the window.
    const Shown main { w.UsernameClipBButton().isVisibleTo(&w), w.PasswordClipBButton().isVisibleTo(&w),
                       w.WebButton().isVisibleTo(&w), w.TextclipButton().isVisibleTo(&w) };
    const Shown twin { floater().isButtonVisible(FloaterButton::Username),
                       floater().isButtonVisible(FloaterButton::Password),
                       floater().isButtonVisible(FloaterButton::Web),
                       floater().isButtonVisible(FloaterButton::Textclip) };
    // Both windows are held to the same expected flags, so a rule changed in one window and not in
    // the other fails here.
    for (const Shown& s : { main, twin }) {
        EXPECT_EQ(s.username, c.buttons.username);
        EXPECT_EQ(s.password, c.buttons.password);
        EXPECT_EQ(s.web, c.buttons.web);
        EXPECT_EQ(s.textclip, c.buttons.textclip);
    }
}

// Tests are named by index because googletest accepts no blanks or commas in a test name, and the
// descriptions in the table contain both.
INSTANTIATE_TEST_SUITE_P(Kinds, ServiceDisplay, ::testing::ValuesIn(kDisplayCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(ListTest, NotesShowTheirLinesAndTheEmptyStateHidesEveryButton)
{
    // "Clip" sorts before "Other" and is therefore the service shown first. Neither service is in
    // "Personal", which the second half relies on for its empty list.
    setServices({ { .ServiceName = "Clip",
                    .ServiceNotes = "one\ttwo",
                    .ServicePassword = "NoPassword",
                    .ServiceUsername = "NoUsername" },
                  { .ServiceName = "Other", .ServiceCategory = "Work" } });
    showCategory("All");
    // A TAB in the stored notes separates lines. The field's text() gives it as a carriage return,
    // while toPlainText() gives the same break as a line feed.
    EXPECT_EQ(window().NotesField().text(), "one\rtwo");
    EXPECT_EQ(window().NotesField().toPlainText(), "one\ntwo");
    // Asserted first so that the later check proves the button was hidden by the empty list and
    // not hidden all along.
    ASSERT_TRUE(floater().isButtonVisible(FloaterButton::Textclip));

    // A category in which nothing is listed: the blank row.
    store::state().LastSelectedCategory = QStringLiteral("Personal");
    // The category is changed in the stored state and not through the pop-up, so this flag is
    // cleared before the rebuild to have the stored choice taken up.
    store::state().CategoryChoiceRestored = false;
    window().rebuildServiceMenu();
    mainwindow::MainWindow& w = window();
    EXPECT_EQ(w.NotesField().text(), "");
    EXPECT_EQ(w.UsernameText().text(), "");
    // With no service chosen the title falls back to its standard wording while the values become
    // empty.
    EXPECT_EQ(w.PasswordTitleText().text(), "Password:");
    EXPECT_FALSE(w.TextclipButton().isVisibleTo(&w));
    EXPECT_FALSE(floater().isButtonVisible(FloaterButton::Textclip));
    EXPECT_FALSE(floater().isButtonVisible(FloaterButton::Web));
}

TEST_F(ListTest, UnmaskShowsThePasswordForFifteenSecondsOrUntilPressedAgain)
{
    // The passwords differ in length, three and two characters, so the number of bullets shows
    // which service the label belongs to.
    setServices(
        { { .ServiceName = "Mail", .ServicePassword = "p&w" }, { .ServiceName = "Zed", .ServicePassword = "zz" } });
    showCategory("All");
    mainwindow::MainWindow& w = window();
    const QString masked = kBullet.repeated(3);
    ASSERT_EQ(w.PasswordText().text(), masked);

    w.UnmaskButton_Action(w.UnmaskButton());
    // The plain text goes into a label, so its ampersand is doubled: "p&w" reads "p&&w", though
    // its masked form has three bullets.
    EXPECT_EQ(w.PasswordText().text(), "p&&w");
    // The two steps, 14999 ms and then 1 ms, pin the end of the unmasking to exactly 15000 ms.
    advance(14999);
    EXPECT_EQ(w.PasswordText().text(), "p&&w");
    advance(1);
    EXPECT_EQ(w.PasswordText().text(), masked);
    EXPECT_EQ(w.DisplayPasswordTimer().mode(), fw::Timer::Off);

    // Pressed twice: masked again at once, the timer off.
    w.UnmaskButton_Action(w.UnmaskButton());
    w.UnmaskButton_Action(w.UnmaskButton());
    EXPECT_EQ(w.PasswordText().text(), masked);
    EXPECT_EQ(w.DisplayPasswordTimer().mode(), fw::Timer::Off);

    // Choosing another service does not stop a pending unmask; the timer
    // masks whatever service is then chosen.
    w.UnmaskButton_Action(w.UnmaskButton());
    chooseService("Zed");
    // The new service appears masked at once, although the timer started for the first one is
    // still running.
    EXPECT_EQ(w.PasswordText().text(), kBullet.repeated(2));
    advance(15000);
    EXPECT_EQ(w.PasswordText().text(), kBullet.repeated(2));

    // With masking off the plain password shows, and unmasking still runs.
    store::state().MaskPasswords = false;
    // Setting the flag does not redraw anything; the labels follow it once they are filled again.
    w.changeServiceLabels();
    EXPECT_EQ(w.PasswordText().text(), "zz");
    w.UnmaskButton_Action(w.UnmaskButton());
    // The timer is armed even though the label already showed the plain password.
    EXPECT_EQ(w.DisplayPasswordTimer().mode(), fw::Timer::Single);
}

// An unmask ends with the showing it was pressed in: the window hidden
// (switched to the floater, locked) comes back masked.
TEST_F(ListTest, AnUnmaskEndsWhenTheWindowHides)
{
    setServices({ { .ServiceName = "Mail", .ServicePassword = "pw" } });
    showCategory("All");
    mainwindow::MainWindow& w = window();
    // The window has to be visible first, as Qt sends no hide event to a window that is already
    // hidden.
    w.show();
    w.UnmaskButton_Action(w.UnmaskButton());
    ASSERT_EQ(w.PasswordText().text(), "pw");
    // Only 5 of the 15 seconds have passed, so the masking checked below comes from hiding and not
    // from the timer running out.
    advance(5000);
    w.hide();
    EXPECT_EQ(w.PasswordText().text(), kBullet.repeated(2));
    EXPECT_EQ(w.DisplayPasswordTimer().mode(), fw::Timer::Off);
    w.show();
    // Showing the window again must not bring the plain password back.
    EXPECT_EQ(w.PasswordText().text(), kBullet.repeated(2));
    // A press unmasks as in a fresh showing.
    w.UnmaskButton_Action(w.UnmaskButton());
    EXPECT_EQ(w.PasswordText().text(), "pw");
}

TEST_F(ListTest, UnmaskWithNothingChosenDoesNothing)
{
    // An empty table leaves no service to unmask, so the press must return without arming the
    // timer.
    setServices({});
    showCategory("All");
    window().UnmaskButton_Action(window().UnmaskButton());
    EXPECT_EQ(window().DisplayPasswordTimer().mode(), fw::Timer::Off);
}

TEST_F(ListTest, ChoosingAServiceShowsItMirrorsItAndIsRemembered)
{
    setServices(
        { { .ServiceName = "Alpha", .ServiceUsername = "a" }, { .ServiceName = "Beta", .ServiceUsername = "b" } });
    showCategory("All");
    // Gives the floater's pop-up the same rows as the main window's; without them there would be
    // no row to select or to mirror.
    window().copyPopupsToFloater();
    window().show();
    // Puts the floater on the first row, so that index 1 further down can only come from the
    // mirrored choice.
    store::links().floater->serviceMenu().setListIndex(0);

    chooseService("Beta");
    EXPECT_EQ(window().UsernameText().text(), "b");
    EXPECT_EQ(store::state().LastSelectedService, "Beta");
    EXPECT_EQ(store::links().floater->serviceMenu().listIndex(), 1);
    // The click flag is used up by the selection it announced. Left set, it would make the next
    // selection by code count as a user's choice.
    EXPECT_FALSE(window().isClickOnServiceMenu);

    // A selection by code, without the click flag, leaves the display.
    window().ServiceMenu().setListIndex(0);
    EXPECT_EQ(window().UsernameText().text(), "b");
}

TEST_F(ListTest, KeysOnTheServicePopupAreSwallowed)
{
    setServices({ { .ServiceName = "Alpha" }, { .ServiceName = "Beta" } });
    showCategory("All");
    // The result true marks the key as handled, so "b" does not move the selection to "Beta" by
    // type-ahead.
    EXPECT_TRUE(window().ServiceMenu_KeyDown(window().ServiceMenu(), "b"));
    EXPECT_EQ(chosenRow(), "Alpha");
}
