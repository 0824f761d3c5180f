#include "editor/ui/editor_links.h"

#include "editor/ui/add_service_dialog.h"
#include "store/links.h"
#include "store/ui/popup_rows.h"

namespace editor {

namespace {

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
    store::ControlRows combo_ { []() -> fw::RowControl& {
        return addServiceDialogInstance().ServiceCategoryComboBox();
    } };
    store::ControlRows popup_ { []() -> fw::RowControl& {
        return addServiceDialogInstance().ServiceCategoryPopupMenu();
    } };
};

} // namespace

std::shared_ptr<store::ServiceEditorControls> windowForStore()
{
    return std::make_shared<EditorStoreControls>();
}

} // namespace editor
