/*
 * Builds the group details window from fixed sample text: layoutControls sets the title and size
 * through Layout, then CreateControls0 makes the labels and keeps their pointers for the
 * accessors.
 */
#include "server/ui/group_info_dialog.h"

#include "server/ui/admin_controls.h"

namespace server {

GroupInfoDialog::GroupInfoDialog()
    : fw::Window(fw::WindowKind::Document, true)
{
}

// The accessors dereference the label pointers, which are null until this has run.
void GroupInfoDialog::layoutControls()
{
    Layout();
    CreateControls();
}

void GroupInfoDialog::Layout()
{
    applyAdminWindowSettings(*this, QStringLiteral("Group Information"), 600, 400);
}

void GroupInfoDialog::CreateControls()
{
    CreateControls0();
}

void GroupInfoDialog::CreateControls0()
{
    QWidget* w = content();
    const auto toLeft = Qt::AlignLeft;
    const auto toRight = Qt::AlignRight;
    // The administrators look like links but take no click.
    GroupAdminEmail1Label_ = adminLabel(w, kSampleGroupAdmins[0], 138, 75, 220, 20, AdminText::Link, toLeft);
    // kSampleGroupAdmins must hold at least three entries. The rows step by 20, the label height.
    GroupAdminEmail2Label_ = adminLabel(w, kSampleGroupAdmins[1], 138, 95, 220, 20, AdminText::Link, toLeft);
    GroupAdminEmail3Label_ = adminLabel(w, kSampleGroupAdmins[2], 138, 115, 220, 20, AdminText::Link, toLeft);
    // The titles are right-aligned and end at 31 + 100 = 131, 7 pixels before the values at 138.
    GroupAdminsTitleLabel_ = adminLabel(w, QStringLiteral("Admins:"), 31, 77, 100, 20, AdminText::Arial, toRight);
    GroupNameLabel_ = adminLabel(w, QStringLiteral("admin-ces"), 138, 45, 220, 20, AdminText::Arial, toLeft);
    GroupNameTitleLabel_ = adminLabel(w, QStringLiteral("Name:"), 31, 45, 100, 20, AdminText::Arial, toRight);
}

GroupInfoDialog& groupInfoDialogInstance()
{
    return fw::instance<GroupInfoDialog>();
}

} // namespace server
