#pragma once

#include <functional>

#include "framework/ui/popup_menu.h"
#include "store/window_controls.h"

namespace mainwindow {

// A framework pop-up menu seen as the store's pop-up rows. The menu is
// looked up afresh at every call (through its window's accessor), so the
// rows always belong to the window that is open now.
class PopupMenuRows : public store::PopupRows {
public:
    explicit PopupMenuRows(std::function<fw::PopupMenu&()> menu) : menu_(std::move(menu)) {}

    void deleteAllRows() override { menu_().deleteAllRows(); }
    void addRow(const QString& text) override { menu_().addRow(text); }
    void addSeparator() override { menu_().addSeparator(); }
    long listCount() const override { return menu_().listCount(); }
    QString list(long row) const override { return menu_().list(int(row)); }
    long listIndex() const override { return menu_().listIndex(); }
    void setListIndex(long row) override { menu_().setListIndex(int(row)); }
    QString text() const override { return menu_().text(); }

private:
    std::function<fw::PopupMenu&()> menu_;
};

} // namespace mainwindow
