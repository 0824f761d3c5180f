#include "store/ui/store_links.h"

#include "framework/ui/modal.h"
#include "mainwindow/ui/links.h"
#include "store/ui/popup_rows.h"
#include "store/ui/restore_service_data_dialog.h"
#include "store/ui/splash_dialog.h"

namespace store {

namespace {

RestoreServiceDataDialog& restoreWindow()
{
    return restoreServiceDataDialogInstance();
}

class RestoreForMainWindow : public mainwindow::RestoreWindow {
public:
    int32_t left() const override { return restoreWindow().left(); }
    int32_t top() const override { return restoreWindow().top(); }
    void setLeft(int32_t v) override { restoreWindow().setLeft(v); }
    void setTop(int32_t v) override { restoreWindow().setTop(v); }
    bool isVisible() const override { return restoreWindow().isVisible(); }
    void showModal() override { fw::showModal(restoreWindow()); }
    fw::Array<fw::FolderItem>& fileRefArray() override { return restoreWindow().FileRefArray; }
    PopupRows& restoreDayPopupMenu() override { return days_; }

private:
    ControlRows days_ { []() -> fw::RowControl& { return restoreWindow().RestoreDayPopupMenu(); } };
};

} // namespace

std::shared_ptr<SplashControls> splashForStore()
{
    return std::make_shared<SplashDialogControls>();
}

std::shared_ptr<mainwindow::RestoreWindow> restoreForMainWindow()
{
    return std::make_shared<RestoreForMainWindow>();
}

} // namespace store
