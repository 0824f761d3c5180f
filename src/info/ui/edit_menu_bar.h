#pragma once

#include <memory>

#include "framework/ui/menu/menu_model.h"

// A menu bar for a window that carries one of its own: a single Edit menu
// with Cut, Copy, Paste and Clear, which act on the focused text control
// through the framework's standard Edit items. No window installs it.
namespace info {

class EditMenuBar : public fw::MenuModel {
public:
    EditMenuBar();

    // Builds the menu tree: "EditMenu" and its four items.
    void Untitled1();
};

// The one menu bar, built on the first call.
EditMenuBar& editMenuBarInstance();
// Start-up step: nothing to do.
void initEditMenuBarGlobal();
// Exit step: lets go of the menu bar, if one was built.
void releaseEditMenuBarGlobal();
// Whether the menu bar has been built (and not yet let go).
bool editMenuBarExists();

} // namespace info
