// The preferences window as the store sees it (store::windows().preferences):
// the loader and the account defaults put the settings into its controls.
// Every call goes to the window that preferencesDialogInstance() returns.
#include "prefs/preferences_dialog.h"

#include "app/utilities.h"
#include "store/window_controls.h"

namespace prefs {

namespace {

PreferencesDialog& win()
{
    return preferencesDialogInstance();
}

class PreferencesStoreControls : public store::PreferencesControls {
public:
    void selectGeneratorRadioButton(const QString& type) override { win().selectGeneratorRadioButton(type); }
    void setPasswordSizeField(const QString& text) override { win().PasswordSizeField().setText(text); }
    void selectTransferRadioButton(const QString& type) override { win().selectTransferRadioButton(type); }
    void setTimedPasteField(const QString& text) override { win().TimedPasteField().setText(text); }
    void setAutoEnterKeyPressCheckBox(bool on) override { win().AutoEnterKeyPressCheckBox().setValue(on); }
    void selectButtonStyle(const QString& style) override
    {
        app::selectPopupItemByText(&win().ButtonStyleMenu(), style);
    }
    void selectSkinRow(long row) override
    {
        if (row >= 0 && row < win().SkinMenu().listCount())
            win().selectSkinRow(int(row));
    }
    void setTransparencySlider(int32_t value) override { win().TransparencySlider().setValue(value); }
};

} // namespace

void installStoreControls()
{
    auto& slot = store::windows().preferences;
    if (!std::dynamic_pointer_cast<PreferencesStoreControls>(slot))
        slot = std::make_shared<PreferencesStoreControls>();
}

} // namespace prefs
