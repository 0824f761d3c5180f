/*
 * Lets the store work the main window through its own interface. The adapter keeps no window
 * pointer: each forwarding override asks mainWindowInstance() at the moment of the call. The two
 * pop-ups are reached through row objects that the adapter owns, and installStoreControls() puts
 * one shared adapter into the store's slot.
 */
#include "mainwindow/store_controls.h"

#include "mainwindow/main_window.h"
#include "mainwindow/popup_rows.h"
#include "store/window_controls.h"

namespace mainwindow {

namespace {

class MainWindowStoreControls : public store::MainWindowControls {
public:
    int32_t left() const override { return mainWindowInstance().left(); }
    int32_t top() const override { return mainWindowInstance().top(); }
    void setLeft(int32_t v) override { mainWindowInstance().setLeft(v); }
    void setTop(int32_t v) override { mainWindowInstance().setTop(v); }
    bool isVisible() const override { return mainWindowInstance().isVisible(); }

    store::PopupRows& categoryPopupMenu() override { return category_; }
    store::PopupRows& serviceMenu() override { return service_; }
    void setClickOnCategoryPopupMenu(bool v) override { mainWindowInstance().isClickOnCategoryPopupMenu = v; }
    bool isClickOnCategoryPopupMenu() const override { return mainWindowInstance().isClickOnCategoryPopupMenu; }
    void rebuildServiceMenu() override { mainWindowInstance().rebuildServiceMenu(); }
    void changeServiceLabels() override { mainWindowInstance().changeServiceLabels(); }
    void copyPopupsToFloater() override { mainWindowInstance().copyPopupsToFloater(); }

private:
    // Each lambda looks its menu up when it is run, so no menu reference is stored here that could
    // outlive its window.
    PopupMenuRows category_{ [] () -> fw::PopupMenu& { return mainWindowInstance().CategoryPopupMenu(); } };
    PopupMenuRows service_{ [] () -> fw::PopupMenu& { return mainWindowInstance().ServiceMenu(); } };
};

} // namespace

void installStoreControls()
{
    auto& slot = store::windows().mainWindow;
    // The cast gives null for an empty slot and for controls of another type, and both are
    // replaced. A repeated call keeps the adapter, and with it the row references already handed
    // out.
    if (!std::dynamic_pointer_cast<MainWindowStoreControls>(slot))
        slot = std::make_shared<MainWindowStoreControls>();
}

} // namespace mainwindow
