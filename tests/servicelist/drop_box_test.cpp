// Adding a service: the Add button, a drop on the drop box (a web address
// named after its page's title, fetched from a loopback server here, or a
// text clip), the drop box's paste item; editing and removing; the
// organiser.
#include <QTcpServer>
#include <QTcpSocket>

#include "app/ui/remove_confirm_dialog.h"
#include "editor/ui/add_service_dialog.h"
#include "editor/ui/editor_links.h"
#include "list_fixture.h"
#include "mainwindow/ui/drop_box.h"

using namespace listtest;

namespace {

// Serves one fixed page to every request, on 127.0.0.1 only, and notes the
// request lines and whether the main window's progress wheel showed.
class PageServer {
public:
    // Listening starts at once with no port named, so the system picks a free one that url() reads
    // back later. The handlers run in the test's own thread, so a page is served only while the
    // code under test lets events through as it waits for the reply.
    explicit PageServer(QByteArray body)
        : body_(std::move(body))
    {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // One newConnection signal can stand for several waiting connections, so the loop
            // takes them until nextPendingConnection() returns null.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    request_ += socket->readAll();
                    // A request may arrive in pieces, so nothing is answered until the blank line
                    // that ends the headers is there. All sockets share request_, which works as
                    // long as requests come one after another; it is emptied before each answer.
                    if (!request_.contains("\r\n\r\n"))
                        return;
                    requests << QString::fromLatin1(request_.left(request_.indexOf("\r\n")));
                    // Read while the client still waits for its reply, the one moment at which the
                    // wheel should show. isVisibleTo() asks about the wheel relative to the
                    // window, so the answer does not depend on the window itself being on screen.
                    wheelShown = mainwindow::mainWindowInstance().DropURLProgressWheel().isVisibleTo(
                        &mainwindow::mainWindowInstance());
                    request_.clear();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
                                  "Content-Length: "
                                  + QByteArray::number(body_.size()) + "\r\n\r\n" + body_);
                    // Closes only after the bytes written above have gone out; the disconnected
                    // signal then frees the socket.
                    socket->disconnectFromHost();
                });
                // The socket is freed through the event loop, because deleting it inside its own
                // signal would pull it away from under the code that emits it.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    // The scheme can be given in another letter case, to see whether the code under test still
    // takes the text for a web address.
    QString url(const QString& scheme = QStringLiteral("http")) const
    {
        return QStringLiteral("%1://127.0.0.1:%2/page").arg(scheme).arg(server_.serverPort());
    }

    QStringList requests;
    bool wheelShown = false;

private:
    QTcpServer server_;
    QByteArray body_;
    QByteArray request_;
};

// What the editor held when its modal run began.
struct EditorSeen {
    int opened = 0;
    QString title, caption, name, username, password, web, notes, category, modified;
    bool textclip = false;
};

} // namespace

// Starts each test with one service, "Mail" in the shown category "Work", and answers the editor's
// modal run by copying its fields into `seen` and hiding it. A test therefore acts first and reads
// `seen` afterwards; `opened` tells it whether the other fields mean anything.
class AddServiceTest : public ListTest {
protected:
    void SetUp() override
    {
        // Must come first: it resets the links and the store, which would wipe the editor link and
        // the table set below.
        ListTest::SetUp();
        store::links().serviceEditor = editor::windowForStore();
        setServices({ { .ServiceName = "Mail",
                        .ServiceCategory = "Work",
                        .ServiceNotes = "n1\tn2",
                        .ServicePassword = "pw",
                        .ServiceSubCategory = "Office/Desk",
                        .ServiceUsername = "amy",
                        .ServiceWebAddress = "mail.example" } });
        showCategory("Work");
        // Runs in place of a user at the open editor. The fields are copied before hide(), while
        // the dialog still holds what it was opened with, and no button is pressed, so nothing is
        // saved.
        testenv::fakeModalHook().on<editor::AddServiceDialog>([this](editor::AddServiceDialog& d) {
            ++seen.opened;
            seen.title = d.title();
            seen.caption = d.SaveButton().caption();
            seen.name = d.ServiceNameField().text();
            seen.username = d.UsernameField().text();
            seen.password = d.PasswordField().text();
            seen.web = d.WebAddressField().text();
            seen.notes = d.NotesField().text();
            seen.category = d.ServiceCategoryComboBox().text();
            seen.modified = d.LastModifiedText().text();
            seen.textclip = d.TextclipCheckBox().value();
            d.hide();
        });
    }
    EditorSeen seen;
};

TEST(PageTitle, IsCleanedAndNeedsBothTagsInOrder)
{
    using mainwindow::pageTitleOf;
    // Tags match in either letter case, an underscore becomes a hyphen, and each run of blanks and
    // line breaks shrinks to one space with none left at the ends.
    EXPECT_EQ(pageTitleOf("<html><TITLE>  My_Page  \n  Title </Title>"), "My-Page Title");
    // The numeric entity for a curly apostrophe comes out as a plain one, and the first closing
    // tag ends the title, so the second title is not looked at.
    EXPECT_EQ(pageTitleOf("<title>It&#8217;s</title><title>second</title>"), "It's");
    EXPECT_EQ(pageTitleOf("<title>no end"), "");
    EXPECT_EQ(pageTitleOf("no start</title>"), "");
    // Both tags are present but in the wrong order; the text between them must not pass for a
    // title.
    EXPECT_EQ(pageTitleOf("</title>the rest of the page<title>"), "");
    EXPECT_EQ(pageTitleOf("<title></title>"), "");
}

TEST_F(AddServiceTest, DroppedWebAddressBecomesABookmarkNamedAfterItsPage)
{
    // The cleaned title is longer than a name may be: "Loopback-Page Home " has 19 characters and
    // the x's add 80, so the cut at 60 leaves 41 of them.
    PageServer server("<html><head><TITLE>  Loopback_Page  \n  Home " + QByteArray(80, 'x') + "</TITLE></head></html>");
    // An upper-case scheme must still lead to a fetch, while the address reaches the editor
    // exactly as it was dropped.
    const QString dropped = server.url("HTTP");
    // Returns only after the fetch and the editor's run are both over, so the checks can follow
    // without waiting.
    window().DropCanvas_DropObject(window().DropCanvas(), dropped, 0);

    ASSERT_EQ(server.requests, QStringList { "GET /page HTTP/1.1" });
    EXPECT_TRUE(server.wheelShown);
    EXPECT_FALSE(window().DropURLProgressWheel().isVisibleTo(&window()));
    ASSERT_EQ(seen.opened, 1);
    EXPECT_EQ(seen.title, "Add Service");
    EXPECT_EQ(seen.caption, "Save");
    EXPECT_EQ(seen.name, ("Loopback-Page Home " + QString(80, 'x')).left(60));
    EXPECT_EQ(seen.web, dropped);
    EXPECT_EQ(seen.category, "Bookmark");
    EXPECT_FALSE(seen.textclip);
    EXPECT_EQ(seen.modified, "Last Modified: N/A");
    // The drop marks the editor as opened from the main window's drop box;
    // the editor clears the marks when it closes.
    EXPECT_FALSE(mainwindow::listState().DropBoxOnFloater);
}

TEST_F(AddServiceTest, HttpWithoutSchemeSeparatorFetchesNothing)
{
    PageServer server("<title>never</title>");
    // The text begins with "http" but has no "://". It still counts as a web address and makes a
    // bookmark, yet no page is asked for, so the name stays empty.
    window().doAddButtonAction("httpbin", false);
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_EQ(seen.web, "httpbin");
    EXPECT_EQ(seen.name, "");
    EXPECT_EQ(seen.category, "Bookmark");
}

TEST_F(AddServiceTest, AnUnreachablePageGivesAnEmptyName)
{
    // Listening and closing again yields a port number on which nothing answers any more, so the
    // connection fails without leaving this machine.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    EXPECT_EQ(mainwindow::fetchDroppedPageTitle(QStringLiteral("http://127.0.0.1:%1/").arg(port), 2000), "");
}

TEST_F(AddServiceTest, OtherDroppedTextBecomesATextClip)
{
    // The carriage return inside the text has to reach the notes unchanged.
    window().DropCanvas_DropObject(window().DropCanvas(), "line one\rline two", 0);
    ASSERT_EQ(seen.opened, 1);
    EXPECT_EQ(seen.category, "Textclip");
    EXPECT_EQ(seen.notes, "line one\rline two");
    EXPECT_EQ(seen.name, "");
}

TEST_F(AddServiceTest, AddButtonOpensAnEmptyEditorOnTheCurrentCategory)
{
    window().AddButton_Action(window().AddButton());
    ASSERT_EQ(seen.opened, 1);
    EXPECT_EQ(seen.title, "Add Service");
    EXPECT_EQ(seen.name, "");
    EXPECT_EQ(seen.username, "");
    EXPECT_EQ(seen.web, "");
    // The category comes from the list's current one, which SetUp set to "Work"; a drop would have
    // put "Bookmark" or "Textclip" here.
    EXPECT_EQ(seen.category, "Work");
    EXPECT_FALSE(seen.textclip);
    EXPECT_FALSE(mainwindow::listState().EditorFromDropBox);
}

TEST_F(AddServiceTest, PasteItemTakesTheClipboardTextAndAnEmptyClipboardNothing)
{
    // The answer has to be set before the press, because the menu opens and is answered inside the
    // MouseDown call.
    testenv::fakePopupChooser().chooseText("Paste URL or Textclip");
    EXPECT_TRUE(window().DropCanvas_MouseDown(window().DropCanvas(), 4, 5));
    EXPECT_EQ(seen.opened, 0);
    // The press is given in the drop canvas's own coordinates, and the menu opens 8 pixels up and
    // left of it in screen coordinates: 161 right of and 26 below the window's corner.
    EXPECT_EQ(testenv::fakePopupChooser().positions.back(),
              QPoint(window().left() + 165 + 4 - 8, window().top() + 29 + 5 - 8));

    clipboard().takeForeign("a clip");
    testenv::fakePopupChooser().chooseText("Paste URL or Textclip");
    window().DropCanvas_MouseDown(window().DropCanvas(), 4, 5);
    ASSERT_EQ(seen.opened, 1);
    EXPECT_EQ(seen.notes, "a clip");
}

TEST_F(AddServiceTest, AddFromTheFloaterBringsTheMainWindowBack)
{
    // Only the floater shows and the main window counts as collapsed, so the checks below see both
    // of these turned round by the call.
    store::state().MainWindowExpanded = false;
    floater().show();
    window().doAddButtonAction(QString(), true);
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(store::state().MainWindowExpanded);
    EXPECT_FALSE(store::links().floater->isVisible());
    EXPECT_EQ(seen.opened, 1);
}

TEST_F(AddServiceTest, EditFillsTheEditorFromTheChosenService)
{
    window().EditButton_Action(window().EditButton());
    ASSERT_EQ(seen.opened, 1);
    EXPECT_EQ(seen.title, "Edit Service");
    EXPECT_EQ(seen.caption, "Update");
    EXPECT_EQ(seen.name, "Mail");
    EXPECT_EQ(seen.password, "pw");
    // Stored notes keep their lines apart with tabs; the editor gets carriage returns instead.
    EXPECT_EQ(seen.notes, "n1\rn2");
    EXPECT_EQ(mainwindow::listState().EditServiceIndex, 0);
}

TEST_F(AddServiceTest, EditOrRemoveWithNothingChosenSaysSo)
{
    // The only service is in "Work", so the list rebuilt for "Personal" has no service to choose.
    store::state().LastSelectedCategory = QStringLiteral("Personal");
    store::state().CategoryChoiceRestored = false;
    window().rebuildServiceMenu();
    window().EditButton_Action(window().EditButton());
    window().RemoveButton_Action(window().RemoveButton());
    EXPECT_EQ(seen.opened, 0);
    EXPECT_EQ(testenv::fakeMessageBox().texts(),
              QStringList({ "Nothing to edit.\r\rA valid service name has not been selected.",
                            "Nothing to remove.\r\rA valid service name has not been selected." }));
    // The message alone would not prove it: the confirmation must not have been started either.
    EXPECT_TRUE(testenv::fakeModalHook().started.filter("RemoveConfirmDialog").isEmpty());
}

TEST_F(ListTest, RemoveAsksFirstAndControlShiftPurgesTheDeletionMarks)
{
    // Old1 and Old2 stand side by side on purpose. A purge that walked forward and stepped on
    // after removing index 1 would skip Old2, which has just moved there. The kept records differ
    // in their fields, to show that each stays whole as it moves up.
    setServices({ { .ServiceName = "Keep1", .ServiceUsername = "k1" },
                  { .ServiceName = "Old1", .ServiceCategory = "Deleted", .ServiceUpdateTime = "-3700000001" },
                  { .ServiceName = "Old2", .ServiceCategory = "Deleted", .ServiceUpdateTime = "-3700000002" },
                  { .ServiceName = "Keep2", .ServiceUseCount = 7, .ServiceUsername = "k2" },
                  { .ServiceName = "Old3", .ServiceCategory = "Deleted", .ServiceUpdateTime = "-3700000003" },
                  { .ServiceName = "Keep3", .ServiceUsername = "k3", .ServiceWebAddress = "k3.example" } });
    showCategory("All");
    chooseService("Keep2");
    // The question, answered No.
    int asked = 0;
    QString question;
    bool placed = false, held = false;
    testenv::fakeModalHook().on<app::RemoveConfirmDialog>([&](app::RemoveConfirmDialog& d) {
        ++asked;
        question = d.MessageText().text();
        // Centred over the main window, which asks.
        const QPoint off = d.frameGeometry().center() - window().frameGeometry().center();
        // Centres are whole pixels, so halving odd and even sizes may put them one pixel apart.
        placed = d.isVisible() && std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1;
        // Read while the dialog is up, since both holds concern only the time in which the
        // question waits for its answer.
        held = mainwindow::links().shell->autoLockSuspended() && mainwindow::links().shell->modalDialogOpen();
        d.NoButton_Action();
    });

    testenv::fakeKeyboard()->controlDown = true; // Control alone: the question
    window().setBounds(200, 150, window().width(), window().height());
    window().show();
    window().RemoveButton_Action(window().RemoveButton());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(question, "Permanently remove the service named: Keep2?");
    EXPECT_TRUE(placed);
    EXPECT_TRUE(held);
    // Still all six: the count includes the three records marked as deleted.
    EXPECT_EQ(store::serviceCount(), 6);

    // Control is still held from the step above, so Shift completes the pair.
    testenv::fakeKeyboard()->shiftDown = true;
    const QStringList before = rows();
    window().RemoveButton_Action(window().RemoveButton());
    EXPECT_EQ(asked, 1);
    const store::StoreState& s = store::state();
    QStringList names, usernames;
    for (const store::ServiceRecordClass& r : s.Services) {
        names.append(r.ServiceName);
        usernames.append(r.ServiceUsername);
    }
    EXPECT_EQ(names, QStringList({ "Keep1", "Keep2", "Keep3" }));
    EXPECT_EQ(usernames, QStringList({ "k1", "k2", "k3" }));
    // Keep2 has moved from index 3 to 1 and Keep3 from 5 to 2, each with its own values.
    EXPECT_EQ(s.Services.at(1).ServiceUseCount, 7);
    EXPECT_EQ(s.Services.at(2).ServiceWebAddress, "k3.example");
    EXPECT_EQ(s.Services.count(), 3);
    EXPECT_EQ(testenv::fakeMessageBox().beeps, 1);
    // The marked records were not in the list before, so purging them leaves its rows as they
    // were.
    EXPECT_EQ(rows(), before);
}

TEST_F(AddServiceTest, RemoveDoesNothingWhileTheEditorShows)
{
    editor::addServiceDialogInstance().show();
    testenv::fakeKeyboard()->controlDown = true;
    testenv::fakeKeyboard()->shiftDown = true;
    // With both keys held and a marked record in the table, a purge would have something to
    // remove; only the visible editor holds it back.
    store::state().Services.at(0).ServiceCategory = QStringLiteral("Deleted");
    window().RemoveButton_Action(window().RemoveButton());
    EXPECT_EQ(store::serviceCount(), 1);
    EXPECT_EQ(testenv::fakeMessageBox().beeps, 0);
    editor::addServiceDialogInstance().hide();
}

TEST_F(ListTest, OrganiserOpensOnBookmarkFromTheButtonAndTheMenu)
{
    setServices({});
    showCategory("All");
    // A cast to a reference throws if the link is not the fake, so the test fails here and not
    // through a null pointer later.
    auto& organiser = dynamic_cast<testenv::FakeOrganiserWindow&>(*mainwindow::links().organiser);
    window().OrganizeServiceButton_Action(window().OrganizeServiceButton());
    EXPECT_TRUE(window().FileOrganizeServices_Action());
    EXPECT_EQ(organiser.shownModally, 2);
    // The organiser starts on "Bookmark" although the list shows "All".
    EXPECT_EQ(organiser.chosenCategory, "Bookmark");
    EXPECT_TRUE(organiser.focused);
    EXPECT_TRUE(mainwindow::links().shell->modalDialogOpen());
}
