#include "mainwindow/store_controls.h"

#include "mainwindow/main_window.h"
#include "store/window_controls.h"

namespace mainwindow {

namespace {

// A pop-up of the main window, reached afresh at every call.
class PopupAdapter : public store::PopupRows {
public:
    explicit PopupAdapter(fw::PopupMenu& (MainWindow::*popup)() const) : popup_(popup) {}

    void deleteAllRows() override { menu().deleteAllRows(); }
    void addRow(const QString& text) override { menu().addRow(text); }
    void addSeparator() override { menu().addSeparator(); }
    long listCount() const override { return menu().listCount(); }
    QString list(long row) const override { return menu().list(int(row)); }
    long listIndex() const override { return menu().listIndex(); }
    void setListIndex(long row) override { menu().setListIndex(int(row)); }
    QString text() const override { return menu().text(); }

private:
    fw::PopupMenu& menu() const { return (mainWindowInstance().*popup_)(); }
    fw::PopupMenu& (MainWindow::*popup_)() const;
};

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
    PopupAdapter category_{ &MainWindow::CategoryPopupMenu };
    PopupAdapter service_{ &MainWindow::ServiceMenu };
};

} // namespace

void installStoreControls()
{
    auto& slot = store::windows().mainWindow;
    if (!std::dynamic_pointer_cast<MainWindowStoreControls>(slot))
        slot = std::make_shared<MainWindowStoreControls>();
}

} // namespace mainwindow
