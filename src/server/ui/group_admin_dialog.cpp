/*
 * Runs the group administration window: a groups grid and a users grid side by side, each with a
 * search field, a row of picture buttons and details below. layoutControls() sizes the window and
 * creates the controls, opening fills the grids and detail labels, and displayUserWindow() chooses
 * which controls are visible before it shows the window. Mouse events go from each button through
 * the bound handlers back to the button's picture methods, and the add and edit actions show the
 * details windows. CreateControls0() sets the control pointers, so it has to run before the other
 * steps use them.
 */
#include "server/ui/group_admin_dialog.h"

#include <initializer_list>

#include "framework/loop/dispatch.h"
#include "server/ui/admin_controls.h"
#include "server/ui/group_info_dialog.h"
#include "server/ui/user_info_dialog.h"

namespace server {

namespace {

// The sample user of the details, whose design texts the Open event
// writes again from the window's properties.
const QString kSampleUserName = QStringLiteral("Owen Castell");
const QString kSampleUserDept = QStringLiteral("Main Office");
const QString kSampleUserEmail = QStringLiteral("owen.castell@example.com");

fw::StyleGrid* makeGrid(QWidget* parent, int left, int top, int defaultColumnWidth)
{
    auto* grid = new fw::StyleGrid(parent);
    // Both grids share this size. With a top of 56 they end at 394, ten pixels above the button
    // row at 404.
    grid->setGeometry(left, top, 300, 338);
    grid->setDefaultColumnWidth(defaultColumnWidth);
    return grid;
}

app::CanvasButtonClass* makeButton(QWidget* parent, int left)
{
    auto* button = new app::CanvasButtonClass(parent);
    // All buttons stand in one row, so only the left edge varies. At 32 pixels wide, lefts of 44
    // and 92 leave a gap of 16.
    button->setGeometry(left, 404, 32, 32);
    return button;
}

} // namespace

// Creates no controls; the control pointers are not ready for use until layoutControls() has run.
GroupAdminDialog::GroupAdminDialog()
    : fw::Window(fw::WindowKind::Document, true)
{
}

void GroupAdminDialog::layoutControls()
{
    // The window gets its size first; the controls then go to fixed positions worked out for 812 x
    // 648.
    Layout();
    CreateControls();
}

void GroupAdminDialog::Layout()
{
    applyAdminWindowSettings(*this, QStringLiteral("Group Management"), 812, 648);
}

void GroupAdminDialog::CreateControls()
{
    CreateControls0();
}

void GroupAdminDialog::CreateControls0()
{
    QWidget* w = content();
    const auto toLeft = Qt::AlignLeft;
    const auto toRight = Qt::AlignRight;
    const auto arial = AdminText::Arial;
    const auto link = AdminText::Link;
    const auto plain = AdminText::System;

    // The upper user half repeats the group half 320 pixels further right: grids at 30 and 350,
    // add buttons at 44 and 364, search fields at 218 and 538. A control moved on one side needs
    // the same move on the other to keep them matched. The detail labels below are shifted by 331
    // instead.
    GroupsStyleGrid_ = makeGrid(w, 30, 56, 180);
    UsersStyleGrid_ = makeGrid(w, 350, 56, 0);
    // The title labels start five pixels left of the content area.
    GroupNameTitleLabel_ = adminLabel(w, QStringLiteral("Name:"), -5, 465, 100, 20, arial, toRight);
    // Titles are right-aligned and end at 95, while values start at 102, which leaves seven pixels
    // between them. The user details keep the same gap, from 426 to 433.
    GroupNameLabel_ = adminLabel(w, QStringLiteral("admin-ces"), 102, 465, 220, 20, arial, toLeft);
    GroupAdminsTitleLabel_ = adminLabel(w, QStringLiteral("Admins:"), -5, 497, 100, 20, arial, toRight);
    GroupAdminEmail1Label_ = adminLabel(w, kSampleGroupAdmins[0], 102, 495, 220, 20, link, toLeft);
    GroupAdminEmail2Label_ = adminLabel(w, kSampleGroupAdmins[1], 102, 515, 220, 20, link, toLeft);
    GroupAdminEmail3Label_ = adminLabel(w, kSampleGroupAdmins[2], 102, 535, 220, 20, link, toLeft);
    UserNameTitleLabel_ = adminLabel(w, QStringLiteral("Name:"), 326, 465, 100, 20, arial, toRight);
    UserNameLabel_ = adminLabel(w, kSampleUserName, 433, 465, 300, 20, arial, toLeft);
    UserDeptTitleLabel_ = adminLabel(w, QStringLiteral("Dept:"), 326, 495, 100, 20, arial, toRight);
    UserDeptLabel_ = adminLabel(w, kSampleUserDept, 433, 495, 300, 20, arial, toLeft);
    UserEmailTitleLabel_ = adminLabel(w, QStringLiteral("Email:"), 326, 525, 100, 20, arial, toRight);
    UserEmailLabel_ = adminLabel(w, kSampleUserEmail, 433, 525, 300, 20, link, toLeft);
    GroupHeadingLabel_ = adminLabel(w, QStringLiteral("Groups"), 39, 20, 208, 20, AdminText::Heading, toLeft);
    UserHeadingLabel_ = adminLabel(w, QStringLiteral("Users"), 359, 20, 207, 20, AdminText::Heading, toLeft);
    AddGroupButton_ = makeButton(w, 44);
    EditGroupButton_ = makeButton(w, 92);
    RemoveGroupButton_ = makeButton(w, 238);
    AddUserButton_ = makeButton(w, 364);
    EditUserButton_ = makeButton(w, 412);
    RemoveUserButton_ = makeButton(w, 558);
    // Binding reaches through the button pointers, so it must come after all six buttons have been
    // created.
    bindButtons();
    GroupSearchTextField_ = adminField(w, 218, 19, 80, 22, false);
    UserSearchTextField_ = adminField(w, 538, 19, 80, 22, false);
    IPAddressTitleLabel_ = adminLabel(w, QStringLiteral("IP Address:"), 326, 603, 100, 20, plain, toRight);
    IPAddressLabel_ = adminLabel(w, QStringLiteral("192.168.1.24"), 433, 603, 274, 20, plain, toLeft);
    LoginLabel_ = adminLabel(w, QStringLiteral("ocastell"), 433, 563, 274, 20, plain, toLeft);
    ComputerIDTitleLabel_ = adminLabel(w, QStringLiteral("Device ID:"), 326, 583, 100, 20, plain, toRight);
    ComputerIDLabel_ = adminLabel(w, QStringLiteral("3fa9c02"), 433, 583, 274, 20, plain, toLeft);
    LoginTitleLabel_ = adminLabel(w, QStringLiteral("Login:"), 326, 563, 100, 20, plain, toRight);

    // The keyboard order: the grids, then the search fields; labels and the
    // picture buttons take no focus.
    setTabOrder(GroupsStyleGrid_, UsersStyleGrid_);
    // Each call puts its second control right after its first, so the pairs have to be given in
    // chain order, each starting with the control that ended the one before.
    setTabOrder(UsersStyleGrid_, GroupSearchTextField_);
    setTabOrder(GroupSearchTextField_, UserSearchTextField_);
}

// Action, MouseUp and MouseDown for each button; the remove buttons' Action
// is bound to nothing, so their release runs no action.
#define QW_BIND_MOUSE(name)                                                                                            \
    fw::connectHandler(QStringLiteral("GroupAdminDialog." #name "_MouseUp"), name##_->mouseUp,                         \
                       [this](int x, int y) { name##_MouseUp(name(), x, y); });                                        \
    fw::connectHandler(QStringLiteral("GroupAdminDialog." #name "_MouseDown"), name##_->mouseDown,                     \
                       [this](int x, int y) { return name##_MouseDown(name(), x, y); })
// The name is pasted into the pointer (name_), the accessor (name()), the handlers (name_Action
// and so on) and the handler's text name, such as "GroupAdminDialog.AddGroupButton_Action". A new
// button needs all of these under one stem, or the macro does not compile.
#define QW_BIND_ALL(name)                                                                                              \
    fw::connectHandler(QStringLiteral("GroupAdminDialog." #name "_Action"), name##_->action,                           \
                       [this] { name##_Action(name()); });                                                             \
    QW_BIND_MOUSE(name)

void GroupAdminDialog::bindButtons()
{
    QW_BIND_ALL(AddGroupButton);
    QW_BIND_ALL(EditGroupButton);
    QW_BIND_MOUSE(RemoveGroupButton);
    QW_BIND_ALL(AddUserButton);
    QW_BIND_ALL(EditUserButton);
    QW_BIND_MOUSE(RemoveUserButton);
}
#undef QW_BIND_ALL
#undef QW_BIND_MOUSE

// A press shows the down picture when it hits it; a release shows the up
// picture and raises Action over its drawn part.
#define QW_PICTURE_HANDLERS(name)                                                                                      \
    bool GroupAdminDialog::name##_MouseDown(app::CanvasButtonClass& button, int32_t x, int32_t y)                      \
    {                                                                                                                  \
        return button.setButtonDownPict(x, y);                                                                         \
    }                                                                                                                  \
    void GroupAdminDialog::name##_MouseUp(app::CanvasButtonClass& button, int32_t x, int32_t y)                        \
    {                                                                                                                  \
        button.setButtonUpPict(x, y);                                                                                  \
    }                                                                                                                  \
    void GroupAdminDialog::name##_Open(app::CanvasButtonClass&) {}

// Each use defines three members for one button. MouseDown passes the result of
// setButtonDownPict() back to the button through the bound handler; Open is empty and exists for
// onOpen() to call.
QW_PICTURE_HANDLERS(AddGroupButton)
QW_PICTURE_HANDLERS(EditGroupButton)
QW_PICTURE_HANDLERS(RemoveGroupButton)
QW_PICTURE_HANDLERS(AddUserButton)
QW_PICTURE_HANDLERS(EditUserButton)
QW_PICTURE_HANDLERS(RemoveUserButton)
#undef QW_PICTURE_HANDLERS

// Add and edit open the same details window in the same way: no handler
// tells it which group or user is meant.
void GroupAdminDialog::AddGroupButton_Action(app::CanvasButtonClass&)
{
    groupInfoDialogInstance().show();
}

void GroupAdminDialog::EditGroupButton_Action(app::CanvasButtonClass&)
{
    groupInfoDialogInstance().show();
}

void GroupAdminDialog::RemoveGroupButton_Action(app::CanvasButtonClass&) {}

void GroupAdminDialog::AddUserButton_Action(app::CanvasButtonClass&)
{
    userInfoDialogInstance().show();
}

void GroupAdminDialog::EditUserButton_Action(app::CanvasButtonClass&)
{
    userInfoDialogInstance().show();
}

void GroupAdminDialog::RemoveUserButton_Action(app::CanvasButtonClass&) {}

// The buttons' Open handlers run ahead of the window's own, so anything put into one of them
// happens before the grids and labels are filled.
void GroupAdminDialog::onOpen()
{
    AddGroupButton_Open(AddGroupButton());
    EditGroupButton_Open(EditGroupButton());
    RemoveGroupButton_Open(RemoveGroupButton());
    AddUserButton_Open(AddUserButton());
    EditUserButton_Open(EditUserButton());
    RemoveUserButton_Open(RemoveUserButton());
    Event_Open();
}

void GroupAdminDialog::Event_Open()
{
    // Widens the first column to 300, the full width of each grid, in place of the default widths
    // of 180 and 0 given at creation.
    GroupsStyleGrid().setColumnWidthOf(1, 300);
    UsersStyleGrid().setColumnWidthOf(1, 300);

    GroupsStyleGrid().setCellText(1, 1, QStringLiteral("admin-cep"));
    GroupsStyleGrid().setCellTopIndent(1, 1, 3);
    GroupsStyleGrid().setCellLeftIndent(1, 1, 10);
    UsersStyleGrid().setCellText(1, 1, QStringLiteral("Harriet Vance"));
    UsersStyleGrid().setCellTopIndent(1, 1, 3);
    UsersStyleGrid().setCellLeftIndent(1, 1, 10);

    // The properties are set first and the labels copied from them, so both agree after opening.
    // An open overwrites whatever they held before, and a later change to a property needs its own
    // setText() to reach the label.
    GroupName = QStringLiteral("admin-ces");
    UserName = kSampleUserName;
    UserDept = kSampleUserDept;
    UserEmail = kSampleUserEmail;

    GroupNameLabel().setText(GroupName);
    UserNameLabel().setText(UserName);
    UserDeptLabel().setText(UserDept);
    UserEmailLabel().setText(UserEmail);
}

// Stores the type, sets the visibility of the controls that depend on it and shows the window. It
// works on the control pointers directly, so the controls must exist by then.
void GroupAdminDialog::displayUserWindow(int32_t type)
{
    UserType = type;
    // Another type is stored too, but leaves the visibility as it was, and the window is still
    // shown.
    if (UserType == ViewGroupsOnly || UserType == ManageGroups || UserType == ManageGroupsAndUsers) {
        // The two flags grow with the type: ViewGroupsOnly gives false and false, ManageGroups
        // turns on managing alone, and ManageGroupsAndUsers turns on both.
        const bool userButtons = UserType == ManageGroupsAndUsers;
        const bool managing = UserType != ViewGroupsOnly; // the group buttons and the user part
        // The list's element type is spelled out because the loop needs one common type, and the
        // lists mix buttons, labels and a grid.
        for (QWidget* c : std::initializer_list<QWidget*> { AddUserButton_, EditUserButton_, RemoveUserButton_ })
            c->setVisible(userButtons);
        // setVisible() is called with either value rather than only to hide, so controls hidden by
        // an earlier call come back when the window is shown again with a wider type.
        for (QWidget* c : std::initializer_list<QWidget*> { AddGroupButton_, EditGroupButton_, RemoveGroupButton_,
                                                            UserHeadingLabel_, UsersStyleGrid_, UserNameTitleLabel_,
                                                            UserNameLabel_, UserDeptTitleLabel_, UserDeptLabel_,
                                                            UserEmailTitleLabel_, UserEmailLabel_ })
            c->setVisible(managing);
    }
    // Comes last so that the window does not appear with the controls of the previous type.
    // Event_Open() changes only texts, indents and column widths, so it leaves the visibility
    // chosen here alone.
    show();
}

GroupAdminDialog& groupAdminDialogInstance()
{
    return fw::instance<GroupAdminDialog>();
}

} // namespace server
