#include "prefs/ui/prefs_links.h"

#include "app/ui/utilities.h"
#include "framework/ui/modal.h"
#include "lock/ui/links.h"
#include "mainwindow/ui/links.h"
#include "prefs/ui/preferences_dialog.h"
#include "store/links.h"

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

class PreferencesForMainWindow : public mainwindow::PreferencesWindow {
public:
    int32_t left() const override { return win().left(); }
    int32_t top() const override { return win().top(); }
    void setLeft(int32_t v) override { win().setLeft(v); }
    void setTop(int32_t v) override { win().setTop(v); }
    bool isVisible() const override { return win().isVisible(); }
    void showModal() override { fw::showModal(win()); }
};

class PreferencesForLock : public lock::PreferencesServices {
public:
    void setUserAccountGroupEnabled(bool enabled) override { win().UserAccountGroupBox().setEnabled(enabled); }
};

} // namespace

std::shared_ptr<store::PreferencesControls> windowForStore()
{
    return std::make_shared<PreferencesStoreControls>();
}

std::shared_ptr<mainwindow::PreferencesWindow> windowForMainWindow()
{
    return std::make_shared<PreferencesForMainWindow>();
}

std::shared_ptr<lock::PreferencesServices> windowForLock()
{
    return std::make_shared<PreferencesForLock>();
}

} // namespace prefs
