#pragma once

#include "framework/ui/buttons.h"
#include "framework/ui/label.h"
#include "framework/ui/other_controls.h"
#include "framework/ui/popup_menu.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"

namespace prefs {

// The preferences window, as far as the start-up and the document events
// use it: the controls they show, hide, fill or select, the skin list, the
// button-style menu and the three settings the document events put into
// their controls. Created hidden.
class PreferencesDialog : public fw::Window {
public:
    PreferencesDialog();

    fw::TextField& AutoLockTimeField() { return *autoLockTimeField_; }
    fw::CheckBox& MaskPasswordsCheckBox() { return *maskPasswordsCheckBox_; }
    fw::CheckBox& AutoSyncCheckBox() { return *autoSyncCheckBox_; }
    fw::CheckBox& GetNewsOnLaunchCheckBox() { return *getNewsOnLaunchCheckBox_; }
    fw::PopupMenu& SkinMenu() { return *skinMenu_; }
    fw::PopupMenu& ButtonStyleMenu() { return *buttonStyleMenu_; }
    fw::Slider& TransparencySlider() { return *transparencySlider_; }
    fw::Label& TransparencyTitleText() { return *transparencyTitleText_; }
    fw::GroupBox& UserAccountGroupBox() { return *userAccountGroupBox_; }
    fw::PopupMenu& UserAccountPopupMenu() { return *userAccountPopupMenu_; }

    // Completes the skin list from the skins folder beside the program
    // (".pct" files) after its two designed rows, and selects the stored
    // skin's row ("Brushed Platinum" row 0, "White Marble" row 1, a custom
    // skin by name, else row 0). Rows a previous run added go first.
    void buildSkinsMenu();
    // The idle-lock seconds and the two check boxes from the settings.
    void setOtherPrefControls();

    // A style picked in the menu becomes the button style and is applied,
    // unless the style routine itself made the selection.
    void ButtonStyleMenu_Change();

protected:
    void layoutControls() override;

private:
    fw::TextField* autoLockTimeField_ = nullptr;
    fw::CheckBox* maskPasswordsCheckBox_ = nullptr;
    fw::CheckBox* autoSyncCheckBox_ = nullptr;
    fw::CheckBox* getNewsOnLaunchCheckBox_ = nullptr;
    fw::PopupMenu* skinMenu_ = nullptr;
    fw::PopupMenu* buttonStyleMenu_ = nullptr;
    fw::Slider* transparencySlider_ = nullptr;
    fw::Label* transparencyTitleText_ = nullptr;
    fw::GroupBox* userAccountGroupBox_ = nullptr;
    fw::PopupMenu* userAccountPopupMenu_ = nullptr;
};

PreferencesDialog& preferencesDialogInstance();

} // namespace prefs
