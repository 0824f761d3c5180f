#pragma once

#include "framework/ui/popup_menu.h"
#include "store/window_controls.h"

namespace store {

// A framework pop-up menu or combo box seen as PopupRows, for windows that
// hand their controls to the store (the store's category helpers fill and
// select them). Setting the index raises the control's own Change.
template <class Control>
class PopupRowsOf : public PopupRows {
public:
    explicit PopupRowsOf(Control& control) : c_(control) {}
    void deleteAllRows() override { c_.deleteAllRows(); }
    void addRow(const QString& text) override { c_.addRow(text); }
    void addSeparator() override { c_.addSeparator(); }
    long listCount() const override { return c_.listCount(); }
    QString list(long row) const override { return c_.list(int(row)); }
    long listIndex() const override { return c_.listIndex(); }
    void setListIndex(long row) override { c_.setListIndex(int(row)); }
    QString text() const override { return c_.text(); }

private:
    Control& c_;
};

} // namespace store
