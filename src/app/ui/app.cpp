/*
 * Handles application events for the shell and tells other code which App is registered and
 * whether a quit is pending.
 */
#include "app/ui/app.h"

#include "app/ui/app_state.h"
#include "app/ui/menu_bar.h"
#include "framework/exceptions.h"
#include "lock/ui/master_password_dialog.h"

namespace app {

App::App() = default;

App::~App() = default;

void App::onOpenDocument(const QString& path)
{
    Event_OpenDocument(fw::FolderItem(path));
}

void App::Event_Activate()
{
    lock::MasterPasswordDialog& unlock = lock::masterPasswordDialogInstance();
    // Activation moves the focus only while the unlock window shows.
    if (unlock.isVisible())
        unlock.MasterPasswordField().setFocus();
}

void App::Event_EnableMenuItems()
{
    // About and Quit are there in every state, locked included. A missing
    // item is passed over.
    if (fw::MenuItem* about = AppleAbout())
        about->setEnabled(true);
    if (fw::MenuItem* quit = FileQuit())
        quit->enable();
}

App* appInstance()
{
    fw::Application* registered = fw::Application::instance();
    if (!registered)
        return nullptr;
    auto* app = dynamic_cast<App*>(registered);
    if (!app)
        throw fw::IllegalCastException("the application object is not an App");
    return app;
}

bool quitPending()
{
    const ShellState& s = state();
    // The timer may not exist yet, so its pointer is tested before its mode. QuitRequested keeps
    // the answer true once the timer has fired.
    return s.QuitRequested || (s.QuitTimer && s.QuitTimer->mode() != fw::Timer::Off);
}

} // namespace app
