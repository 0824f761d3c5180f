// The chosen service's details, its link and last use, and the deletion of
// bookmarks with the "-" button and the keys.
#include "organiser_ui_test.h"

#include <QMouseEvent>

#include "app/ui/app_state.h"
#include "framework/text/numbers.h"
#include "framework/time/date.h"
#include "mainwindow/ui/links.h"
#include "store/service_table.h"
#include "store/store_state.h"
#include "support/fakes_core.h"
#include "support/ui/fakes_system.h"

namespace {

using namespace organiserui;
using organiser::OrganizeServicesDialog;

// Sends the press straight to the widget and returns when it has been handled. No release follows,
// so what the tests see is done by the press alone.
void press(QWidget* w, Qt::MouseButton button, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(w->mapToGlobal(QPoint(3, 3))), button, button, mods);
    QApplication::sendEvent(w, &e);
}

// Gives the first row with exactly that name, or -1 when it is not listed.
int rowNamed(const fw::ListBox& list, const QString& name)
{
    return int(rowsOf(list).indexOf(name));
}

class Details : public OrganiserWindowTest {
protected:
    void SetUp() override
    {
        OrganiserWindowTest::SetUp();
        // The tests reach these records by their place in the table: the live Beta is at 2, behind
        // the deletion mark of the same name at 1. Mail, at 4, is the only one outside Bookmark
        // apart from the mark.
        setRows({ "Alpha|Bookmark||100", "Beta|Deleted||-90", "Beta|Bookmark|News|100", "Gamma|Bookmark||100",
                  "Mail|Work|Post/Inbox|100", "Clip|Bookmark||100" });
        store::ServiceTable& s = store::state().Services;
        s.at(0).ServiceWebAddress = "http://alpha.example";
        s.at(1).ServiceWebAddress = "";
        s.at(2).ServiceWebAddress = "HTTPS://BETA.EXAMPLE";
        s.at(3).ServiceWebAddress = "gamma.example/x";
        // The last use is stored as the text of a number of seconds; the window shows only its
        // date, "3 March 2026".
        s.at(3).ServiceLastUseTime = fw::format(fw::Date(2026, 3, 3, 10, 0, 0).totalSeconds(), u"#");
        s.at(4).ServiceWebAddress = "file:///etc/passwd";
        s.at(5).ServiceWebAddress = "";
        open();
        // Cleared after the window is open, so that opened() holds just the addresses a test's own
        // presses opened.
        testenv::fakeUrlOpener()->urls.clear();
    }

    organiser::ServicesListBox& services() { return window().ServicesListbox(); }
    // Goes by name because the list has another order than the table: Clip is the last record but
    // comes before Gamma in the list.
    void choose(const QString& name) { services().setListIndex(rowNamed(services(), name)); }
    QStringList opened() const
    {
        QStringList out;
        for (const QUrl& url : testenv::fakeUrlOpener()->urls)
            out.append(url.toString());
        return out;
    }
};

TEST_F(Details, OneChosenServiceShowsItsPathLinkAndLastUse)
{
    struct Case {
        const char* name;
        const char* path;
        const char* link;
        const char* lastUse;
        bool deletable;
    };
    const Case cases[] = {
        { "Alpha", "Bookmark/", "http://alpha.example", "-", true },
        // The live service, not the deletion mark of the same name before it.
        { "Beta", "Bookmark/News", "HTTPS://BETA.EXAMPLE", "-", true },
        { "Gamma", "Bookmark/", "http://gamma.example/x", "3 March 2026", true },
        { "Clip", "Bookmark/", "", "-", false },
    };
    for (const Case& c : cases) {
        choose(c.name);
        OrganizeServicesDialog& w = window();
        EXPECT_EQ(w.CategoryText().text(), c.path) << c.name;
        EXPECT_EQ(w.LinkText().text(), c.link) << c.name;
        EXPECT_EQ(w.LastUseText().text(), c.lastUse) << c.name;
        EXPECT_EQ(w.DeleteBookmarkButton().isEnabled(), c.deletable) << c.name;
    }
}

TEST_F(Details, SeveralChosenShowNothingAndTheLinkDoesNothing)
{
    // Opening the window has already chosen the first row, so adding row 1 makes two chosen
    // services.
    services().setSelected(1, true);
    OrganizeServicesDialog& w = window();
    EXPECT_EQ(w.CategoryText().text(), "");
    EXPECT_EQ(w.LinkText().text(), "");
    EXPECT_FALSE(w.DeleteBookmarkButton().isEnabled());
    uitest::hover(&w.LinkText());
    EXPECT_EQ(w.HelpText().text(), "Select a single service, and then click on the link to go to the Web address.");
    // Black is the normal help colour given in SetUp; the alert colour there is a dark red.
    EXPECT_EQ(w.HelpText().textColor(), QColor(0, 0, 0));
    press(&w.LinkText(), Qt::LeftButton);
    EXPECT_TRUE(opened().isEmpty());
}

TEST_F(Details, HoveringOverTheLinkWithOneServiceShowsTheHandUntilLeft)
{
    OrganizeServicesDialog& w = window();
    // The last use text reacts like the link itself. No service is chosen here by the test, which
    // relies on the one chosen at opening.
    uitest::hover(&w.LastUseText());
    EXPECT_TRUE(w.HelpText().text().startsWith("Click on the link to go to the Web address."));
    EXPECT_EQ(w.cursor().shape(), mainwindow::links().shell->linkCursor().shape());
    uitest::unhover(&w.LastUseText());
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(w.HelpText().text(), "");
}

TEST_F(Details, ClickingOpensTheAddressAndOtherSchemesOnlyAfterAsking)
{
    OrganizeServicesDialog& w = window();
    choose("Gamma");
    press(&w.LinkText(), Qt::LeftButton);
    choose("Beta");
    press(&w.LastUseText(), Qt::LeftButton);
    // The window keeps Beta's capitals, but QUrl turns the scheme and the host into lower case.
    EXPECT_EQ(opened(), (QStringList { "http://gamma.example/x", "https://beta.example" }));

    // Changed while Beta is chosen, so that choosing Alpha afterwards makes the window read the
    // new address.
    store::state().Services.at(0).ServiceWebAddress = "ftp://files.example";
    choose("Alpha");
    EXPECT_EQ(w.LinkText().text(), "http://ftp://files.example");
    press(&w.LinkText(), Qt::LeftButton);
    EXPECT_EQ(opened().last(), "ftp://files.example");
    EXPECT_TRUE(testenv::fakeMessageBox().shown.empty());

    w.CategoryListbox().setListIndex(rowNamed(w.CategoryListbox(), "Work"));
    // Answer 0 declines and answer 1 agrees. After the first press the count is still 3, from
    // Gamma, Beta and the ftp address; the second press adds the file address as the fourth.
    testenv::fakeMessageBox().answer(0);
    press(&w.LinkText(), Qt::LeftButton);
    EXPECT_EQ(opened().size(), 3);
    ASSERT_EQ(testenv::fakeMessageBox().shown.size(), 1u);
    EXPECT_TRUE(testenv::fakeMessageBox().texts().at(0).contains("file:///etc/passwd"));
    testenv::fakeMessageBox().answer(1);
    press(&w.LinkText(), Qt::LeftButton);
    EXPECT_EQ(opened().last(), "file:///etc/passwd");

    w.CategoryListbox().setListIndex(1);
    choose("Clip");
    press(&w.LinkText(), Qt::LeftButton);
    // Clip has no address, so its press adds nothing to the four.
    EXPECT_EQ(opened().size(), 4);
}

TEST_F(Details, AContextualClickCopiesTheStoredAddress)
{
    OrganizeServicesDialog& w = window();
    choose("Gamma");
    testenv::fakePopupChooser().chooseText("Copy To Clipboard");
    press(&w.LinkText(), Qt::RightButton);
    EXPECT_EQ(testenv::fakeClipboard()->text(), "gamma.example/x");
    testenv::fakePopupChooser().cancel();
    choose("Alpha");
    // Control with the left button counts as a contextual click as well. The menu is cancelled
    // this time, so the clipboard keeps Gamma's address and the press opens nothing.
    press(&w.LastUseText(), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(testenv::fakeClipboard()->text(), "gamma.example/x");
    EXPECT_TRUE(opened().isEmpty());
}

class Deletion : public Details {};

TEST_F(Deletion, TheButtonLeavesTheRowThatTookThePlaceChosen)
{
    OrganizeServicesDialog& w = window();
    ASSERT_EQ(rowsOf(services()), (QStringList { "Alpha", "Beta", "Clip", "Gamma" }));
    choose("Beta");
    // Runs the button's action directly, without a mouse click.
    w.DeleteBookmarkButton().action.raise();
    EXPECT_EQ(rowsOf(services()), (QStringList { "Alpha", "Clip", "Gamma" }));
    // Beta was row 1, and Clip has moved up into that row.
    EXPECT_EQ(services().list(services().listIndex()), "Clip");
    EXPECT_EQ(w.ServiceCountText().text(), "3 services found");
    // The record stays in the table as a deletion mark: its update time becomes negative, its
    // category "Deleted", and its user name and address are overwritten, while the subcategory
    // remains.
    const store::ServiceRecordClass& r = store::state().Services.at(2);
    EXPECT_EQ(r.ServiceUpdateTime, "-" + now());
    EXPECT_EQ(r.ServiceCategory, "Deleted");
    EXPECT_EQ(r.ServiceUsername, "O");
    EXPECT_EQ(r.ServiceWebAddress, "");
    EXPECT_EQ(r.ServiceSubCategory, "News");
    // The older mark has the same name and comes first in the table, but it keeps its time: the
    // deletion went to the live record.
    EXPECT_EQ(store::state().Services.at(1).ServiceUpdateTime, "-90");
    // The deletion writes the data file at once; the temporary folder had none before.
    EXPECT_TRUE(fw::FolderItem(dir_.filePath("Prefs.txt")).exists());

    choose("Gamma");
    w.DeleteBookmarkButton().action.raise();
    // Gamma was the last row, so no row takes its place and the choice falls back to the new last
    // one.
    EXPECT_EQ(services().list(services().listIndex()), "Clip");
}

TEST_F(Deletion, TheKeysWorkOnlyUnderBookmarkForOneBookmark)
{
    OrganizeServicesDialog& w = window();
    choose("Alpha");
    uitest::sendKey(&services(), Qt::Key_Delete);
    EXPECT_EQ(rowsOf(services()), (QStringList { "Beta", "Clip", "Gamma" }));
    choose("Clip");
    uitest::sendKey(&services(), Qt::Key_Backspace);
    // Clip cannot be deleted by the button, and the key obeys the same rule.
    EXPECT_EQ(rowsOf(services()).size(), 3);
    choose("Gamma");
    uitest::sendKey(&services(), Qt::Key_A, "a");
    EXPECT_EQ(rowsOf(services()).size(), 3);

    // Under "All" the keys leave it; the button still deletes.
    w.CategoryListbox().setListIndex(0);
    choose("Gamma");
    uitest::sendKey(&services(), Qt::Key_Backspace);
    EXPECT_TRUE(rowsOf(services()).contains("Gamma"));
    w.DeleteBookmarkButton().action.raise();
    EXPECT_FALSE(rowsOf(services()).contains("Gamma"));
}

TEST_F(Deletion, DeletingTheOnlyServiceLeavesNothingChosen)
{
    OrganizeServicesDialog& w = window();
    // Mail is under Work, not Bookmark. With these two values in place the button is on for it,
    // which the assertion checks before the deletion. They are set before Work is chosen, so the
    // window reads them then.
    store::state().Services.at(4).ServiceUsername = "NoUsername";
    store::state().Services.at(4).ServicePassword = "NoPassword";
    w.CategoryListbox().setListIndex(rowNamed(w.CategoryListbox(), "Work"));
    choose("Mail");
    ASSERT_TRUE(w.DeleteBookmarkButton().isEnabled());
    w.DeleteBookmarkButton().action.raise();
    EXPECT_EQ(services().listCount(), 0);
    // With no rows left there is neither a next nor a previous one to choose.
    EXPECT_EQ(services().listIndex(), -1);
    EXPECT_FALSE(w.DeleteBookmarkButton().isEnabled());
    EXPECT_EQ(w.LinkText().text(), "");
}

} // namespace
