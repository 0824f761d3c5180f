// The service editor as the store sees it (store::windows().serviceEditor):
// every call goes to the editor that addServiceDialogInstance() returns, so
// it builds one, hidden, when none exists.
#include "editor/add_service_dialog.h"
#include "store/window_controls.h"

namespace editor {

namespace {

class RowsAdapter : public store::PopupRows {
public:
    using Rows = fw::RowControl& (*)();
    explicit RowsAdapter(Rows rows) : rows_(rows) {}

    void deleteAllRows() override { rows_().deleteAllRows(); }
    void addRow(const QString& text) override { rows_().addRow(text); }
    void addSeparator() override { rows_().addSeparator(); }
    long listCount() const override { return rows_().listCount(); }
    QString list(long row) const override { return rows_().list(int(row)); }
    long listIndex() const override { return rows_().listIndex(); }
    void setListIndex(long row) override { rows_().setListIndex(int(row)); }
    QString text() const override
    {
        const fw::RowControl& rows = rows_();
        return rows.listIndex() >= 0 ? rows.list(rows.listIndex()) : QString();
    }

private:
    Rows rows_;
};

class EditorStoreControls : public store::ServiceEditorControls {
public:
    int32_t left() const override { return addServiceDialogInstance().left(); }
    int32_t top() const override { return addServiceDialogInstance().top(); }
    void setLeft(int32_t v) override { addServiceDialogInstance().setLeft(v); }
    void setTop(int32_t v) override { addServiceDialogInstance().setTop(v); }
    bool isVisible() const override { return addServiceDialogInstance().isVisible(); }

    store::PopupRows& serviceCategoryComboBox() override { return combo_; }
    store::PopupRows& serviceCategoryPopupMenu() override { return popup_; }

private:
    RowsAdapter combo_{[]() -> fw::RowControl& { return addServiceDialogInstance().ServiceCategoryComboBox(); }};
    RowsAdapter popup_{[]() -> fw::RowControl& { return addServiceDialogInstance().ServiceCategoryPopupMenu(); }};
};

} // namespace

void installStoreControls()
{
    auto& slot = store::windows().serviceEditor;
    if (!std::dynamic_pointer_cast<EditorStoreControls>(slot))
        slot = std::make_shared<EditorStoreControls>();
}

} // namespace editor
