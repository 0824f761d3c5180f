#include "mainwindow/ui/mainwindow_links.h"

#include "mainwindow/ui/main_window.h"
#include "store/ui/popup_rows.h"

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
    store::ControlRows category_ { []() -> fw::RowControl& { return mainWindowInstance().CategoryPopupMenu(); } };
    store::ControlRows service_ { []() -> fw::RowControl& { return mainWindowInstance().ServiceMenu(); } };
};

} // namespace

std::shared_ptr<store::MainWindowControls> windowForStore()
{
    return std::make_shared<MainWindowStoreControls>();
}

} // namespace mainwindow
