#pragma once

#include <functional>

#include "framework/ui/popup_menu.h"
#include "store/links.h"

namespace store {

// A window's pop-up menu or combo box seen as the store's pop-up rows. The
// control is looked up afresh at every call (through its window's
// accessor), so the rows always belong to the window that is open now.
// The text is the selected row's stored text, empty when none is selected
// (for a combo box: not what its field shows). Setting the index raises the
// control's own Change.
class ControlRows : public PopupRows {
public:
    explicit ControlRows(std::function<fw::RowControl&()> control)
        : control_(std::move(control))
    {
    }

    void deleteAllRows() override { control_().deleteAllRows(); }
    void addRow(const QString& text) override { control_().addRow(text); }
    void addRows(const QStringList& rows) override { control_().addRows(rows); }
    void addSeparator() override { control_().addSeparator(); }
    long listCount() const override { return control_().listCount(); }
    QString list(long row) const override { return control_().list(int(row)); }
    long listIndex() const override { return control_().listIndex(); }
    void setListIndex(long row) override { control_().setListIndex(int(row)); }
    QString text() const override
    {
        const fw::RowControl& rows = control_();
        return rows.listIndex() >= 0 ? rows.list(rows.listIndex()) : QString();
    }

private:
    std::function<fw::RowControl&()> control_;
};

} // namespace store
