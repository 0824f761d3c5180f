#pragma once

#include <QString>

#include <cstdint>

#include "app/ui/canvas_button.h"
#include "framework/ui/label.h"
#include "framework/ui/style_grid.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"

namespace server {

// The group and user administration window ("Group Management"): a grid of
// groups and one of users, a search field above each, the details of one
// group and one user below them, and add, edit and remove picture buttons
// for both. It holds sample content only and talks to no server. The
// button-style routine creates it hidden and gives its six buttons their
// pictures; displayUserWindow is what shows it. Its close box destroys it.
class GroupAdminDialog : public fw::Window {
public:
    // Which controls displayUserWindow shows.
    enum UserTypeEnum : int32_t {
        ViewGroupsOnly = 0,       // neither the user part nor any button
        ManageGroups = 1,         // the user part and the group buttons
        ManageGroupsAndUsers = 2, // everything
    };

    GroupAdminDialog();

    int32_t UserType = ViewGroupsOnly; // the value last given to displayUserWindow
    QString GroupName;
    QString UserName;
    QString UserDept;
    QString UserEmail;
    bool isEditUserButtonOn = false;  // declared only: nothing reads or sets it
    bool isEditGroupButtonOn = false; // declared only: nothing reads or sets it

    fw::StyleGrid& GroupsStyleGrid() const { return *GroupsStyleGrid_; }
    fw::StyleGrid& UsersStyleGrid() const { return *UsersStyleGrid_; }
    fw::Label& GroupNameTitleLabel() const { return *GroupNameTitleLabel_; }
    fw::Label& GroupNameLabel() const { return *GroupNameLabel_; }
    fw::Label& GroupAdminsTitleLabel() const { return *GroupAdminsTitleLabel_; }
    fw::Label& GroupAdminEmail1Label() const { return *GroupAdminEmail1Label_; }
    fw::Label& GroupAdminEmail2Label() const { return *GroupAdminEmail2Label_; }
    fw::Label& GroupAdminEmail3Label() const { return *GroupAdminEmail3Label_; }
    fw::Label& UserNameTitleLabel() const { return *UserNameTitleLabel_; }
    fw::Label& UserNameLabel() const { return *UserNameLabel_; }
    fw::Label& UserDeptTitleLabel() const { return *UserDeptTitleLabel_; }
    fw::Label& UserDeptLabel() const { return *UserDeptLabel_; }
    fw::Label& UserEmailTitleLabel() const { return *UserEmailTitleLabel_; }
    fw::Label& UserEmailLabel() const { return *UserEmailLabel_; }
    fw::Label& GroupHeadingLabel() const { return *GroupHeadingLabel_; }
    fw::Label& UserHeadingLabel() const { return *UserHeadingLabel_; }
    app::CanvasButtonClass& AddGroupButton() const { return *AddGroupButton_; }
    app::CanvasButtonClass& EditGroupButton() const { return *EditGroupButton_; }
    app::CanvasButtonClass& RemoveGroupButton() const { return *RemoveGroupButton_; }
    app::CanvasButtonClass& AddUserButton() const { return *AddUserButton_; }
    app::CanvasButtonClass& EditUserButton() const { return *EditUserButton_; }
    app::CanvasButtonClass& RemoveUserButton() const { return *RemoveUserButton_; }
    fw::TextField& GroupSearchTextField() const { return *GroupSearchTextField_; }
    fw::TextField& UserSearchTextField() const { return *UserSearchTextField_; }
    fw::Label& IPAddressTitleLabel() const { return *IPAddressTitleLabel_; }
    fw::Label& IPAddressLabel() const { return *IPAddressLabel_; }
    fw::Label& LoginLabel() const { return *LoginLabel_; }
    fw::Label& ComputerIDTitleLabel() const { return *ComputerIDTitleLabel_; }
    fw::Label& ComputerIDLabel() const { return *ComputerIDLabel_; }
    fw::Label& LoginTitleLabel() const { return *LoginTitleLabel_; }

    // The picture buttons: a press and a release go through the button's
    // pictures; add and edit open the details windows, remove does nothing
    // (its Action is bound to no event).
    void AddGroupButton_Action(app::CanvasButtonClass& button);
    void AddGroupButton_MouseUp(app::CanvasButtonClass& button, int32_t x, int32_t y);
    bool AddGroupButton_MouseDown(app::CanvasButtonClass& button, int32_t x, int32_t y);
    void AddGroupButton_Open(app::CanvasButtonClass& button);
    void EditGroupButton_Action(app::CanvasButtonClass& button);
    void EditGroupButton_MouseUp(app::CanvasButtonClass& button, int32_t x, int32_t y);
    bool EditGroupButton_MouseDown(app::CanvasButtonClass& button, int32_t x, int32_t y);
    void EditGroupButton_Open(app::CanvasButtonClass& button);
    void RemoveGroupButton_Action(app::CanvasButtonClass& button);
    void RemoveGroupButton_MouseUp(app::CanvasButtonClass& button, int32_t x, int32_t y);
    bool RemoveGroupButton_MouseDown(app::CanvasButtonClass& button, int32_t x, int32_t y);
    void RemoveGroupButton_Open(app::CanvasButtonClass& button);
    void AddUserButton_Action(app::CanvasButtonClass& button);
    void AddUserButton_MouseUp(app::CanvasButtonClass& button, int32_t x, int32_t y);
    bool AddUserButton_MouseDown(app::CanvasButtonClass& button, int32_t x, int32_t y);
    void AddUserButton_Open(app::CanvasButtonClass& button);
    void EditUserButton_Action(app::CanvasButtonClass& button);
    void EditUserButton_MouseUp(app::CanvasButtonClass& button, int32_t x, int32_t y);
    bool EditUserButton_MouseDown(app::CanvasButtonClass& button, int32_t x, int32_t y);
    void EditUserButton_Open(app::CanvasButtonClass& button);
    void RemoveUserButton_Action(app::CanvasButtonClass& button);
    void RemoveUserButton_MouseUp(app::CanvasButtonClass& button, int32_t x, int32_t y);
    bool RemoveUserButton_MouseDown(app::CanvasButtonClass& button, int32_t x, int32_t y);
    void RemoveUserButton_Open(app::CanvasButtonClass& button);

    // Stores the value, shows or hides the buttons and the user part by it
    // (a value outside the enumeration changes no control), then shows the
    // window.
    void displayUserWindow(int32_t type);

protected:
    void layoutControls() override;
    void onOpen() override;

private:
    void Layout();
    void CreateControls();
    void CreateControls0();
    void bindButtons();
    void Event_Open();

    fw::StyleGrid* GroupsStyleGrid_ = nullptr;
    fw::StyleGrid* UsersStyleGrid_ = nullptr;
    fw::Label* GroupNameTitleLabel_ = nullptr;
    fw::Label* GroupNameLabel_ = nullptr;
    fw::Label* GroupAdminsTitleLabel_ = nullptr;
    fw::Label* GroupAdminEmail1Label_ = nullptr;
    fw::Label* GroupAdminEmail2Label_ = nullptr;
    fw::Label* GroupAdminEmail3Label_ = nullptr;
    fw::Label* UserNameTitleLabel_ = nullptr;
    fw::Label* UserNameLabel_ = nullptr;
    fw::Label* UserDeptTitleLabel_ = nullptr;
    fw::Label* UserDeptLabel_ = nullptr;
    fw::Label* UserEmailTitleLabel_ = nullptr;
    fw::Label* UserEmailLabel_ = nullptr;
    fw::Label* GroupHeadingLabel_ = nullptr;
    fw::Label* UserHeadingLabel_ = nullptr;
    app::CanvasButtonClass* AddGroupButton_ = nullptr;
    app::CanvasButtonClass* EditGroupButton_ = nullptr;
    app::CanvasButtonClass* RemoveGroupButton_ = nullptr;
    app::CanvasButtonClass* AddUserButton_ = nullptr;
    app::CanvasButtonClass* EditUserButton_ = nullptr;
    app::CanvasButtonClass* RemoveUserButton_ = nullptr;
    fw::TextField* GroupSearchTextField_ = nullptr;
    fw::TextField* UserSearchTextField_ = nullptr;
    fw::Label* IPAddressTitleLabel_ = nullptr;
    fw::Label* IPAddressLabel_ = nullptr;
    fw::Label* LoginLabel_ = nullptr;
    fw::Label* ComputerIDTitleLabel_ = nullptr;
    fw::Label* ComputerIDLabel_ = nullptr;
    fw::Label* LoginTitleLabel_ = nullptr;
};

// The open administration window, shown or hidden, else a new hidden one.
GroupAdminDialog& groupAdminDialogInstance();

} // namespace server
