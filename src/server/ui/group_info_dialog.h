#pragma once

#include "framework/ui/label.h"
#include "framework/ui/window.h"

namespace server {

// The group details window: a group's name and three of its administrators,
// all fixed sample text. It has no handlers; its close box destroys it.
class GroupInfoDialog : public fw::Window {
public:
    GroupInfoDialog();

    fw::Label& GroupAdminEmail1Label() const { return *GroupAdminEmail1Label_; }
    fw::Label& GroupAdminEmail2Label() const { return *GroupAdminEmail2Label_; }
    fw::Label& GroupAdminEmail3Label() const { return *GroupAdminEmail3Label_; }
    fw::Label& GroupAdminsTitleLabel() const { return *GroupAdminsTitleLabel_; }
    fw::Label& GroupNameLabel() const { return *GroupNameLabel_; }
    fw::Label& GroupNameTitleLabel() const { return *GroupNameTitleLabel_; }

protected:
    void layoutControls() override;

private:
    void Layout();
    void CreateControls();
    void CreateControls0();

    fw::Label* GroupAdminEmail1Label_ = nullptr;
    fw::Label* GroupAdminEmail2Label_ = nullptr;
    fw::Label* GroupAdminEmail3Label_ = nullptr;
    fw::Label* GroupAdminsTitleLabel_ = nullptr;
    fw::Label* GroupNameLabel_ = nullptr;
    fw::Label* GroupNameTitleLabel_ = nullptr;
};

// The open group details window, shown or hidden, else a new hidden one.
GroupInfoDialog& groupInfoDialogInstance();

} // namespace server
