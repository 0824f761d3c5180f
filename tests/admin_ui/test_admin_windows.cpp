// The group and user administration window and its two details windows on
// the offscreen platform: the state after construction and the sample
// content, which controls each user type shows, the picture buttons with
// the pictures of a button style, and the computer facts of the user
// details window.
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

#include "app/ui/app_state.h"
#include "app/ui/bundle_pictures.h"
#include "crypto/salted_digest.h"
#include "framework/net/local_address.h"
#include "framework/ui/window.h"
#include "server/ui/group_admin_dialog.h"
#include "server/ui/group_info_dialog.h"
#include "server/ui/user_info_dialog.h"
#include "store/store_state.h"
#include "support/fakes_core.h"
#include "support/ui/fakes_ui.h"
#include "themes/ui/button_style.h"

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace admintest {
namespace {

using server::GroupAdminDialog;

class AdminWindowTest : public ::testing::Test {
protected:
    void SetUp() override { resetModules(); }
    void TearDown() override
    {
        testenv::destroyAllWindows();
        resetModules();
    }
    static void resetModules()
    {
        app::resetState();
        store::resetState();
        themes::resetState();
    }
    static void sendMouse(QWidget* w, QEvent::Type type, QPoint at)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // A point drawn in both pictures of the button.
    static std::optional<QPoint> drawnPoint(const fw::PictureButton& b)
    {
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x)
                if (fw::PictureButton::hit(b.upPicture().get(), x, y)
                    && fw::PictureButton::hit(b.downPicture().get(), x, y))
                    return QPoint(x, y);
        return std::nullopt;
    }
    static bool visible(const char* className)
    {
        for (fw::Window* w : fw::WindowRegistry::windows())
            if (w->className() == QLatin1String(className))
                return w->isVisible();
        return false;
    }
};

TEST_F(AdminWindowTest, AdministrationWindowAfterConstruction)
{
    GroupAdminDialog& w = server::groupAdminDialogInstance();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.title(), "Group Management");
    EXPECT_EQ(w.width(), 812);
    EXPECT_EQ(w.height(), 648);
    EXPECT_EQ(w.minimumSize(), QSize(64, 64));
    EXPECT_TRUE(w.hasCloseBox());
    EXPECT_EQ(w.UserType, GroupAdminDialog::ViewGroupsOnly);
    // The Open event: both single columns as wide as their grid, one sample
    // cell each, and the details labels taken from the properties.
    for (fw::StyleGrid* grid : { &w.GroupsStyleGrid(), &w.UsersStyleGrid() }) {
        EXPECT_EQ(grid->rows(), 1);
        EXPECT_EQ(grid->cols(), 1);
        EXPECT_FALSE(grid->horizontalHeader()->isVisibleTo(grid));
        EXPECT_EQ(grid->columnWidthOf(1), 300);
        EXPECT_EQ(grid->cellTopIndent(1, 1), 3);
        EXPECT_EQ(grid->cellLeftIndent(1, 1), 10);
    }
    EXPECT_EQ(w.GroupsStyleGrid().cellText(1, 1), "admin-cep");
    EXPECT_EQ(w.GroupName, "admin-ces");
    EXPECT_EQ(w.UserDept, "Main Office");
    EXPECT_NE(w.UsersStyleGrid().cellText(1, 1), w.UserName) << "two different sample persons";
    EXPECT_EQ(w.GroupNameLabel().text(), w.GroupName);
    EXPECT_EQ(w.UserNameLabel().text(), w.UserName);
    EXPECT_EQ(w.UserDeptLabel().text(), w.UserDept);
    EXPECT_EQ(w.UserEmailLabel().text(), w.UserEmail);
    EXPECT_TRUE(w.UserEmail.contains(QLatin1Char('@')));
    EXPECT_EQ(w.GroupNameTitleLabel().geometry(), QRect(-5, 465, 100, 20));
    EXPECT_EQ(w.GroupAdminsTitleLabel().geometry(), QRect(-5, 497, 100, 20));
    // No pictures until a button style gives them.
    EXPECT_EQ(w.AddGroupButton().ButtonUpPict(), nullptr);

    // The same window comes back, and the Open event does not run again.
    w.GroupNameLabel().setText(QStringLiteral("changed"));
    EXPECT_EQ(&server::groupAdminDialogInstance(), &w);
    EXPECT_EQ(w.GroupNameLabel().text(), "changed");
}

// Which of the fourteen controls each user type shows; a value outside the
// enumeration keeps what the one before set. The window is shown each time
// and the controls the table does not name stay as they were.
TEST_F(AdminWindowTest, DisplayUserWindowShowsTheControlsOfTheUserType)
{
    const struct {
        std::vector<int32_t> calls;
        bool userButtons;
        bool groupButtonsAndUsers;
    } cases[] = {
        { { 0 }, false, false },    { { 1 }, false, true },   { { 2 }, true, true },
        { { 2, 0 }, false, false }, { { 2, 5 }, true, true }, { { 0, 5 }, false, false },
        { { 1, -1 }, false, true }, { { 5 }, true, true }, // as designed: everything visible
    };
    for (const auto& c : cases) {
        testenv::destroyAllWindows();
        GroupAdminDialog& w = server::groupAdminDialogInstance();
        for (int32_t type : c.calls)
            w.displayUserWindow(type);
        const std::string label =
            "last call " + std::to_string(c.calls.back()) + " of " + std::to_string(c.calls.size());
        EXPECT_EQ(w.UserType, c.calls.back()) << label;
        EXPECT_TRUE(w.isVisible()) << label;
        for (QWidget* b :
             std::initializer_list<QWidget*> { &w.AddUserButton(), &w.EditUserButton(), &w.RemoveUserButton() })
            EXPECT_EQ(!b->isHidden(), c.userButtons) << label;
        for (QWidget* part : std::initializer_list<QWidget*> {
                 &w.AddGroupButton(), &w.EditGroupButton(), &w.RemoveGroupButton(), &w.UserHeadingLabel(),
                 &w.UsersStyleGrid(), &w.UserNameTitleLabel(), &w.UserNameLabel(), &w.UserDeptTitleLabel(),
                 &w.UserDeptLabel(), &w.UserEmailTitleLabel(), &w.UserEmailLabel() })
            EXPECT_EQ(!part->isHidden(), c.groupButtonsAndUsers) << label;
        for (QWidget* kept : std::initializer_list<QWidget*> {
                 &w.GroupsStyleGrid(), &w.GroupHeadingLabel(), &w.GroupNameLabel(), &w.GroupAdminEmail1Label(),
                 &w.GroupSearchTextField(), &w.UserSearchTextField(), &w.LoginLabel(), &w.ComputerIDLabel(),
                 &w.IPAddressLabel(), &w.IPAddressTitleLabel() })
            EXPECT_FALSE(kept->isHidden()) << label;
    }
}

// Applying a button style makes the window, hidden, with pictures on all six
// buttons. A press and release on a drawn point opens the details window of
// the button (add and edit alike); the remove buttons run nothing, a release
// outside the picture opens nothing, and a press on an undrawn point is no
// press.
TEST_F(AdminWindowTest, PictureButtonsOpenTheDetailsWindows)
{
    testenv::destroyAllWindows();
    store::state().ButtonStyle = QStringLiteral("WinXP");
    themes::applyButtonStyle();
    GroupAdminDialog& w = server::groupAdminDialogInstance();
    EXPECT_FALSE(w.isVisible());
    const struct {
        const char* name;
        app::CanvasButtonClass& button;
        std::shared_ptr<fw::Picture> (*picture)();
        const char* opens; // null: nothing
    } cases[] = {
        { "add group", w.AddGroupButton(), app::upaddservicePicture, "GroupInfoDialog" },
        { "edit group", w.EditGroupButton(), app::upeditservicePicture, "GroupInfoDialog" },
        { "remove group", w.RemoveGroupButton(), app::upremoveservicePicture, nullptr },
        { "add user", w.AddUserButton(), app::upaddservicePicture, "UserInfoDialog" },
        { "edit user", w.EditUserButton(), app::upeditservicePicture, "UserInfoDialog" },
        { "remove user", w.RemoveUserButton(), app::upremoveservicePicture, nullptr },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.button.ButtonUpPict() && c.button.ButtonDownPict() && c.button.backdrop()) << c.name;
        EXPECT_EQ(c.button.ButtonDownPict()->image(), themes::makeTransparentButtonPicture(c.picture(), false)->image())
            << c.name;
        const auto at = drawnPoint(c.button);
        ASSERT_TRUE(at) << c.name;

        // Released outside the up picture: nothing opens.
        sendMouse(&c.button, QEvent::MouseButtonPress, *at);
        sendMouse(&c.button, QEvent::MouseButtonRelease, QPoint(60, 60));
        EXPECT_FALSE(visible("GroupInfoDialog") || visible("UserInfoDialog")) << c.name;
        // Pressed on the undrawn margin of the down picture: no press.
        sendMouse(&c.button, QEvent::MouseButtonPress, QPoint(c.button.width() - 1, c.button.height() - 1));
        sendMouse(&c.button, QEvent::MouseButtonRelease, *at);
        EXPECT_FALSE(visible("GroupInfoDialog") || visible("UserInfoDialog")) << c.name;

        sendMouse(&c.button, QEvent::MouseButtonPress, *at);
        sendMouse(&c.button, QEvent::MouseButtonRelease, *at);
        for (const char* details : { "GroupInfoDialog", "UserInfoDialog" })
            EXPECT_EQ(visible(details), c.opens && QLatin1String(details) == QLatin1String(c.opens))
                << c.name << " " << details;
        server::groupInfoDialogInstance().hide();
        server::userInfoDialogInstance().hide();
    }
    EXPECT_FALSE(w.isVisible()) << "the administration window itself stays hidden";
}

TEST_F(AdminWindowTest, GroupDetailsWindowHoldsItsSampleContent)
{
    server::GroupInfoDialog& g = server::groupInfoDialogInstance();
    EXPECT_FALSE(g.isVisible());
    EXPECT_EQ(g.title(), "Group Information");
    EXPECT_EQ(g.width(), 600);
    EXPECT_EQ(g.height(), 400);
    EXPECT_EQ(g.GroupNameLabel().text(), "admin-ces");
    EXPECT_EQ(g.GroupNameTitleLabel().text(), "Name:");
    EXPECT_EQ(g.GroupAdminsTitleLabel().text(), "Admins:");
    EXPECT_TRUE(g.GroupAdminEmail1Label().font().underline());
    EXPECT_EQ(g.GroupAdminEmail3Label().textColor(), QColor(0, 0, 255));
    EXPECT_EQ(&server::groupInfoDialogInstance(), &g);
}

// The computer ID is the first and the last four salted MD5 digits of the
// machine identifier, the same for every window made on this machine, also
// for an empty identifier.
TEST_F(AdminWindowTest, UserDetailsShowTheComputerFacts)
{
    const QRegularExpression eightHex(QStringLiteral("^[0-9a-f]{8}$"));
    for (const QString& machine : { testenv::fakeSystemInfo()->machine, QString(), QStringLiteral("host-7") }) {
        testenv::fakeSystemInfo()->machine = machine;
        const QString digest = crypto::md5SaltedHex(machine);
        EXPECT_EQ(server::computerIDOf(machine), digest.left(4) + digest.right(4)) << machine.toStdString();
        EXPECT_TRUE(eightHex.match(server::computerIDOf(machine)).hasMatch()) << machine.toStdString();

        server::UserInfoDialog& first = server::userInfoDialogInstance();
        const QString shown = first.ComputerIDLabel().text();
        EXPECT_EQ(shown, server::computerIDOf(machine)) << machine.toStdString();
        first.close();
        EXPECT_EQ(server::userInfoDialogInstance().ComputerIDLabel().text(), shown) << machine.toStdString();
        testenv::destroyAllWindows();
    }
    server::UserInfoDialog& u = server::userInfoDialogInstance();
    EXPECT_FALSE(u.isVisible());
    EXPECT_EQ(u.title(), "User Information");
    EXPECT_EQ(u.LoginLabel().text(), testenv::fakeSystemInfo()->environmentValue(QStringLiteral("USER")));
    EXPECT_EQ(u.IPAddressLabel().text(), fw::localAddress());
    EXPECT_EQ(u.UserDept, "Finance/Receivables");
    EXPECT_EQ(u.DeptTextField().text(), "Finance/Receivables");
    EXPECT_EQ(u.EmailAddressTextField().text(), u.UserEmailAddress);
    EXPECT_TRUE(u.DeptTextField().isHidden());
    EXPECT_TRUE(u.EmailAddressTextField().isHidden());
    EXPECT_FALSE(u.DeptTitleLabel().isHidden());
    EXPECT_EQ(u.defaultButton(), nullptr);
}

// Save and Cancel both only hide: the edited text stays in the field of the
// same window, the properties keep the sample values, and a new window shows
// the sample values again.
TEST_F(AdminWindowTest, SaveAndCancelOnlyHideTheUserDetails)
{
    for (bool save : { true, false }) {
        server::UserInfoDialog& u = server::userInfoDialogInstance();
        const QString sample = u.UserName;
        u.show();
        u.UserNameTextField().setText(QStringLiteral("Edited Name"));
        fw::PushButton& button = save ? u.SavePushButton() : u.CancelPushButton();
        button.push();
        EXPECT_FALSE(u.isVisible()) << save;
        EXPECT_EQ(u.UserName, sample) << save;
        EXPECT_EQ(&server::userInfoDialogInstance(), &u) << save;
        EXPECT_EQ(u.UserNameTextField().text(), "Edited Name") << save;
        u.close();
        EXPECT_EQ(server::userInfoDialogInstance().UserNameTextField().text(), sample) << save;
        testenv::destroyAllWindows();
    }
}

} // namespace
} // namespace admintest
