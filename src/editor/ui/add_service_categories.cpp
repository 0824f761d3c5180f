// The category box, the two subcategory boxes and the textclip mode of the
// service editor.

#include "editor/service_save.h"
#include "editor/ui/add_service_dialog.h"
#include "framework/text/collation.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "store/service_table.h"
#include "store/store_state.h"

namespace editor {

namespace t = fw::text;

namespace {

QString levelOrNone(const QString& level)
{
    return level.isEmpty() ? QString::fromUtf16(kNoSubcategory) : level;
}

} // namespace

void AddServiceDialog::sortNames(QStringList& names)
{
    t::sortAlphabetically(names);
}

void AddServiceDialog::setControlVisibilityOnCategory()
{
    const bool textclipCategory = t::eq(ServiceCategoryComboBox().text(), QStringView(store::kCategoryTextclip));
    fw::CheckBox& textclip = TextclipCheckBox();
    if (textclipCategory && !textclip.value())
        textclip.setValue(true); // its Action lays the window out and runs this again
    if (textclipCategory && textclip.isEnabled())
        textclip.setEnabled(false);
    if (!textclipCategory && !textclip.isEnabled())
        textclip.setEnabled(true);

    const bool shown = !textclip.value();
    isUsernamePasswordVisible = shown;
    isSubCategoriesVisible = shown;
    isWebAddressVisible = shown;

    // A control's own visibility, which holds also while the window is hidden.
    if (UsernameTypeMenu().isHidden() == isUsernamePasswordVisible) {
        for (QWidget* c :
             std::initializer_list<QWidget*> { &UsernameTypeMenu(), &UsernameField(), &PasswordTypeMenu(),
                                               &PasswordField(), &DisplayPasswordButton(), &GenerateRandomButton() })
            c->setVisible(isUsernamePasswordVisible);
    }
    if (CategoryMSBSubComboBox().isHidden() == isSubCategoriesVisible) {
        if (isSubCategoriesVisible)
            rebuildMSBSubCategoryCombobox(QString());
        CategoryMSBSubComboBox().setVisible(isSubCategoriesVisible);
        CategoryLSBSubComboBox().setVisible(isSubCategoriesVisible);
    }
    if (WebAddressTitleText().isHidden() == isWebAddressVisible) {
        for (QWidget* c :
             std::initializer_list<QWidget*> { &WebAddressTitleText(), &WebAddressField(), &NotesTitleText() })
            c->setVisible(isWebAddressVisible);
    }
}

void AddServiceDialog::TextclipCheckBox_Action(fw::CheckBox& c)
{
    if (c.value())
        setLayoutWidth(kTextclipWidth, 480);
    else
        setLayoutWidth(kNormalWidth, 240);
    setControlVisibilityOnCategory();
}

bool AddServiceDialog::isAllowedCategoryCharacter(const QString& key)
{
    // True refuses the key.
    return !key.isEmpty() && QStringView(u"-/\\").contains(key);
}

void AddServiceDialog::rebuildMSBSubCategoryCombobox(const QString& selectName)
{
    isGroupboxBuildInProgress = true;
    fw::ComboBox& upper = CategoryMSBSubComboBox();
    upper.deleteAllRows();
    CategoryLSBSubComboBox().deleteAllRows();
    MSBSubCategoryDict = std::make_unique<fw::Dictionary<int32_t>>();
    LSBDictArray.clear();

    const store::StoreState& s = store::state();
    const QString category = ServiceCategoryComboBox().text();
    for (const store::ServiceRecordClass& r : s.Services) {
        if (!t::eq(r.ServiceCategory, category) || !store::isLiveService(r))
            continue;
        const QString& sub = r.ServiceSubCategory;
        const QString upperName = levelOrNone(t::nthField(sub, u"/", 1));
        const QString lowerName = levelOrNone(t::nthField(sub, u"/", 2));
        if (!MSBSubCategoryDict->hasKey(upperName)) {
            LSBDictArray.emplace_back();
            MSBSubCategoryDict->set(upperName, int32_t(LSBDictArray.size() - 1));
        }
        LSBDictArray[size_t(MSBSubCategoryDict->value(upperName))].set(lowerName, true);
    }

    QStringList rows;
    for (const auto& entry : *MSBSubCategoryDict)
        if (!t::eq(entry.first, QStringView(kNoSubcategory)))
            rows.append(entry.first);
    sortNames(rows);
    rows.prepend(QString::fromUtf16(kNoSubcategory));

    int rowToSelect = -1;
    for (int r = 0; r < rows.size(); ++r) {
        upper.addRow(rows[r]);
        if (!selectName.isEmpty() && t::eq(rows[r], selectName))
            rowToSelect = r;
    }
    if (selectName.isEmpty())
        rowToSelect = 0;
    // A refilled box has no selected row, so the texts an opening put into
    // the two boxes stay as they are.
    if (upper.listIndex() >= 0) {
        upper.setListIndex(rowToSelect);
        rebuildLSBSubCategoryCombobox();
    }
    isGroupboxBuildInProgress = false;
}

void AddServiceDialog::rebuildLSBSubCategoryCombobox()
{
    fw::ComboBox& lower = CategoryLSBSubComboBox();
    lower.deleteAllRows();
    const fw::ComboBox& upper = CategoryMSBSubComboBox();
    if (upper.listIndex() < 0 || !MSBSubCategoryDict)
        return;
    const QString upperName = upper.text();
    if (!MSBSubCategoryDict->hasKey(upperName)) {
        LSBDictArray.emplace_back();
        MSBSubCategoryDict->set(upperName, int32_t(LSBDictArray.size() - 1));
    }
    QStringList rows;
    for (const auto& entry : LSBDictArray[size_t(MSBSubCategoryDict->value(upperName))])
        if (!entry.first.isEmpty() && !t::eq(entry.first, QStringView(kNoSubcategory)))
            rows.append(entry.first);
    sortNames(rows);
    lower.addRows(rows);
    if (lower.listCount() > 0)
        lower.setListIndex(0);
}

void AddServiceDialog::ServiceCategoryComboBox_Change(fw::ComboBox&)
{
    if (!isGroupboxBuildInProgress)
        setControlVisibilityOnCategory();
    if (isServiceCategoryComboboxMouseDown && !TextclipCheckBox().value())
        rebuildMSBSubCategoryCombobox(QString());
}

void AddServiceDialog::ServiceCategoryComboBox_TextChanged(fw::ComboBox&)
{
    if (!isGroupboxBuildInProgress)
        setControlVisibilityOnCategory();
}

bool AddServiceDialog::ServiceCategoryComboBox_KeyDown(fw::ComboBox&, const QString& key)
{
    return isAllowedCategoryCharacter(key);
}

bool AddServiceDialog::ServiceCategoryComboBox_MouseDown(fw::ComboBox&, int32_t, int32_t)
{
    isServiceCategoryComboboxMouseDown = true;
    return false;
}

bool AddServiceDialog::ServiceCategoryComboBox_MouseUp(fw::ComboBox&, int32_t, int32_t)
{
    isServiceCategoryComboboxMouseDown = false;
    return false;
}

void AddServiceDialog::CategoryMSBSubComboBox_Change(fw::ComboBox&)
{
    if (!isGroupboxBuildInProgress)
        rebuildLSBSubCategoryCombobox();
}

// A "/" inside a level would split it when the subcategory is read back.
bool AddServiceDialog::CategoryMSBSubComboBox_KeyDown(fw::ComboBox&, const QString& key)
{
    return key == u"/";
}

bool AddServiceDialog::CategoryLSBSubComboBox_KeyDown(fw::ComboBox&, const QString& key)
{
    return key == u"/";
}

} // namespace editor
