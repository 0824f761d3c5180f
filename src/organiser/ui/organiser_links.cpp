#include "organiser/ui/organiser_links.h"

#include "framework/ui/modal.h"
#include "mainwindow/ui/links.h"
#include "organiser/ui/organize_services_dialog.h"

namespace organiser {

namespace {

class OrganiserForMainWindow : public mainwindow::OrganiserWindow {
public:
    void rebuildCategoryListbox(const QString& category) override
    {
        organizeServicesDialogInstance().rebuildCategoryListbox(category);
    }
    void focusCategoryListbox() override { organizeServicesDialogInstance().CategoryListbox().setFocus(); }
    void showModal() override
    {
        fw::showModal(organizeServicesDialogInstance());
        // "Done" gives both back; so does any other end of the showing
        // (the window closed by the program, or hidden after a failure),
        // or the program would never lock itself again.
        mainwindow::ShellServices& shell = *mainwindow::links().shell;
        shell.setModalDialogOpen(false);
        shell.resetAutoLockTimer();
    }
};

} // namespace

std::shared_ptr<mainwindow::OrganiserWindow> windowForMainWindow()
{
    return std::make_shared<OrganiserForMainWindow>();
}

} // namespace organiser
