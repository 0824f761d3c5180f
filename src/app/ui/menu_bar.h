#pragma once

#include "framework/ui/menu/menu_model.h"

// The program's one menu bar: File, Edit, Sync, Backup, QNServer and Help,
// built in code on first use and shared by every window. Items are known by
// their names; windows bind their handlers to those names.
namespace app {

// The bar: six menus in the order File, Edit, Sync, Backup, QNServer, Help.
// The constructor runs the six builders in that order, one menu each.
class Menu : public fw::MenuModel {
public:
    Menu();

    virtual void Untitled1(); // File
    virtual void Untitled2(); // Edit
    virtual void Untitled3(); // Sync
    virtual void Untitled4(); // Backup
    virtual void Untitled5(); // QNServer
    virtual void Untitled6(); // Help
};

// The menu bar, built on the first call (every later call returns the same
// object). It is registered as the application's menu bar at once, so every
// window of the program gets its items' shortcuts, also windows that show no
// bar of their own (the floater, the unlock window, modal windows).
Menu& menuInstance();
// Lets go of the bar at program exit; the next menuInstance() builds anew.
void releaseMenuInstance();

// Item getters: the item of the getter's name anywhere in the bar, items of
// closed menus included (a closed menu leaves the bar the user sees, but its
// items stay findable); null when the bar has none. An item of another kind
// under a getter's name raises IllegalCastException.
fw::MenuItem* AppleAbout();
fw::MenuItem* QNServerMenu();
fw::MenuItem* BackupMenu();
fw::MenuItem* SyncMenu();
fw::MenuItem* SyncShowMonitorItem();
fw::MenuItem* FileQuit();

// Deletes the bar; the next menuInstance() builds a new one. For tests,
// which close menus: windows made before keep no item of the old bar.
void resetMenuInstanceForTesting();

} // namespace app
