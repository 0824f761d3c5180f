#pragma once

#include <QString>

#include <memory>

#include "framework/ui/buttons.h"
#include "framework/ui/label.h"
#include "framework/ui/other_controls.h"
#include "framework/ui/picture.h"
#include "framework/ui/popup_menu.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"

namespace prefs {

// The preferences window: the per-account settings (auto-lock time,
// password generator, transfer method and paste delay, masking, news, button
// style, skin, transparency) and the user login accounts.
//
// One implicit instance, created hidden by preferencesDialogInstance() and
// hidden again (not closed) by its Close button, so its controls hold their
// state for the whole run; other parts of the program set and read them
// while it is hidden. The settings themselves are the store's variables:
// check boxes and radio buttons change them at once, the three number
// fields and the style menu are taken over by the Close button, which also
// saves the data file.
class PreferencesDialog : public fw::Window {
    Q_OBJECT
public:
    PreferencesDialog();
    ~PreferencesDialog() override;

    static constexpr int kWidth = 541;
    static constexpr int kHeight = 407;

    // --- Construction ---

    void Layout();
    void CreateControls();
    void CreateControls0();
    void CreateControls1();

    // --- Control accessors ---

    fw::GroupBox& UserAccountGroupBox() const { return *UserAccountGroupBox_; }
    fw::PopupMenu& UserAccountPopupMenu() const { return *UserAccountPopupMenu_; }
    fw::BevelButton& AddUserAccountButton() const { return *AddUserAccountButton_; }
    fw::TextField& UserAccountField() const { return *UserAccountField_; }
    fw::BevelButton& DeleteUserAccountButton() const { return *DeleteUserAccountButton_; }
    fw::Label& StaticText2() const { return *StaticText2_; }
    fw::PopupMenu& SkinMenu() const { return *SkinMenu_; }
    fw::CheckBox& MaskPasswordsCheckBox() const { return *MaskPasswordsCheckBox_; }
    fw::Label& HelpText() const { return *HelpText_; }
    fw::CheckBox& AutoSyncCheckBox() const { return *AutoSyncCheckBox_; }
    fw::PushButton& PrefCloseButton() const { return *PrefCloseButton_; }
    fw::TextField& AutoLockTimeField() const { return *AutoLockTimeField_; }
    fw::Label& AutoLockTimeText() const { return *AutoLockTimeText_; }
    fw::GroupBox& GroupBox2() const { return *GroupBox2_; }
    fw::Label& StaticText3() const { return *StaticText3_; }
    fw::TextField& PasswordSizeField() const { return *PasswordSizeField_; }
    fw::RadioButton& HexadecimalRadioButton() const { return *HexadecimalRadioButton_; }
    fw::RadioButton& AlphanumericRadioButton() const { return *AlphanumericRadioButton_; }
    fw::RadioButton& NumericRadioButton() const { return *NumericRadioButton_; }
    fw::GroupBox& GroupBox3() const { return *GroupBox3_; }
    fw::RadioButton& CopyToClipboardRadioButton() const { return *CopyToClipboardRadioButton_; }
    fw::RadioButton& DragAndDropRadioButton() const { return *DragAndDropRadioButton_; }
    fw::RadioButton& TimedPasteRadioButton() const { return *TimedPasteRadioButton_; }
    fw::TextField& TimedPasteField() const { return *TimedPasteField_; }
    fw::Label& SecondsText() const { return *SecondsText_; }
    fw::CheckBox& AutoEnterKeyPressCheckBox() const { return *AutoEnterKeyPressCheckBox_; }
    fw::CheckBox& GetNewsOnLaunchCheckBox() const { return *GetNewsOnLaunchCheckBox_; }
    fw::Label& StaticText4() const { return *StaticText4_; }
    fw::PopupMenu& ButtonStyleMenu() const { return *ButtonStyleMenu_; }
    fw::Label& TransparencyTitleText() const { return *TransparencyTitleText_; }
    fw::Slider& TransparencySlider() const { return *TransparencySlider_; }

    // --- Handlers: user login accounts ---

    void UserAccountPopupMenu_Change(fw::PopupMenu& c);
    void UserAccountPopupMenu_MouseEnter(fw::PopupMenu& c);
    void UserAccountPopupMenu_MouseExit(fw::PopupMenu& c);
    void AddUserAccountButton_MouseEnter(fw::BevelButton& c);
    void AddUserAccountButton_MouseExit(fw::BevelButton& c);
    void AddUserAccountButton_Action(fw::BevelButton& c);
    bool UserAccountField_KeyDown(fw::TextField& c, const QString& key);
    void UserAccountField_MouseEnter(fw::TextField& c);
    void UserAccountField_MouseExit(fw::TextField& c);
    void DeleteUserAccountButton_MouseEnter(fw::BevelButton& c);
    void DeleteUserAccountButton_MouseExit(fw::BevelButton& c);
    void DeleteUserAccountButton_Action(fw::BevelButton& c);

    // --- Handlers: settings ---

    void SkinMenu_MouseExit(fw::PopupMenu& c);
    void SkinMenu_MouseEnter(fw::PopupMenu& c);
    void SkinMenu_Change(fw::PopupMenu& c);
    void MaskPasswordsCheckBox_MouseExit(fw::CheckBox& c);
    void MaskPasswordsCheckBox_MouseEnter(fw::CheckBox& c);
    void MaskPasswordsCheckBox_Action(fw::CheckBox& c);
    void AutoSyncCheckBox_MouseExit(fw::CheckBox& c);
    void AutoSyncCheckBox_MouseEnter(fw::CheckBox& c);
    void AutoSyncCheckBox_Action(fw::CheckBox& c);
    void PrefCloseButton_MouseExit(fw::PushButton& c);
    void PrefCloseButton_MouseEnter(fw::PushButton& c);
    void PrefCloseButton_Action(fw::PushButton& c);
    void AutoLockTimeField_MouseExit(fw::TextField& c);
    void AutoLockTimeField_MouseEnter(fw::TextField& c);
    bool AutoLockTimeField_KeyDown(fw::TextField& c, const QString& key);
    void PasswordSizeField_MouseEnter(fw::TextField& c);
    void PasswordSizeField_MouseExit(fw::TextField& c);
    bool PasswordSizeField_KeyDown(fw::TextField& c, const QString& key);
    void HexadecimalRadioButton_MouseEnter(fw::RadioButton& c);
    void HexadecimalRadioButton_MouseExit(fw::RadioButton& c);
    void HexadecimalRadioButton_Action(fw::RadioButton& c);
    void AlphanumericRadioButton_MouseExit(fw::RadioButton& c);
    void AlphanumericRadioButton_MouseEnter(fw::RadioButton& c);
    void AlphanumericRadioButton_Action(fw::RadioButton& c);
    void NumericRadioButton_MouseEnter(fw::RadioButton& c);
    void NumericRadioButton_MouseExit(fw::RadioButton& c);
    void NumericRadioButton_Action(fw::RadioButton& c);
    void CopyToClipboardRadioButton_MouseExit(fw::RadioButton& c);
    void CopyToClipboardRadioButton_MouseEnter(fw::RadioButton& c);
    void CopyToClipboardRadioButton_Action(fw::RadioButton& c);
    void DragAndDropRadioButton_MouseExit(fw::RadioButton& c);
    void DragAndDropRadioButton_MouseEnter(fw::RadioButton& c);
    void DragAndDropRadioButton_Action(fw::RadioButton& c);
    void TimedPasteRadioButton_MouseExit(fw::RadioButton& c);
    void TimedPasteRadioButton_MouseEnter(fw::RadioButton& c);
    void TimedPasteRadioButton_Action(fw::RadioButton& c);
    void TimedPasteField_MouseEnter(fw::TextField& c);
    void TimedPasteField_MouseExit(fw::TextField& c);
    bool TimedPasteField_KeyDown(fw::TextField& c, const QString& key);
    void AutoEnterKeyPressCheckBox_MouseExit(fw::CheckBox& c);
    void AutoEnterKeyPressCheckBox_MouseEnter(fw::CheckBox& c);
    void AutoEnterKeyPressCheckBox_Action(fw::CheckBox& c);
    void GetNewsOnLaunchCheckBox_MouseExit(fw::CheckBox& c);
    void GetNewsOnLaunchCheckBox_MouseEnter(fw::CheckBox& c);
    void GetNewsOnLaunchCheckBox_Action(fw::CheckBox& c);
    void ButtonStyleMenu_MouseExit(fw::PopupMenu& c);
    void ButtonStyleMenu_MouseEnter(fw::PopupMenu& c);
    void ButtonStyleMenu_Change(fw::PopupMenu& c);
    void TransparencySlider_ValueChanged(fw::Slider& c);
    void TransparencySlider_MouseEnter(fw::Slider& c);
    void TransparencySlider_MouseExit(fw::Slider& c);

    // --- Window events and methods ---

    void Event_Close();
    void Event_Open();
    void helpPrefsEnterText(const QString& text, bool enabled);
    void helpPrefsExitText();
    // Completes the skin list from the skins folder after its two designed
    // rows (rows a previous run added are removed first) and selects the
    // stored skin, which applies it.
    void buildSkinsMenu();
    // The auto-lock seconds and the mask and auto-sync boxes from the
    // settings.
    void setOtherPrefControls();
    bool itsAControlKey(const QString& key) const;

    // Every control from the settings variables, and the controls the
    // start-up hides hidden again: what a window built after the start-up
    // needs, so its Close stores the settings rather than creation values.
    void refillFromSettings();
    // Hides what this configuration does not offer: the transparency
    // controls off macOS, the auto-sync and news boxes and the account
    // group.
    void hideUnofferedControls();

    // The radio button of a generator type ("Hexadecimal", "Numeric", any
    // other word the alphanumeric one) and of a transfer method
    // ("TimedPaste", "DragAndDrop", any other word copy-to-clipboard) turned
    // on, the setting's word left as it is.
    void selectGeneratorRadioButton(const QString& type);
    void selectTransferRadioButton(const QString& type);
    // Selects the skin row and applies its skin, also when the row is
    // selected already.
    void selectSkinRow(int row);

    // The help sentence of a control, as the mouse entering it shows it;
    // empty for controls without help.
    static QString helpSentence(const QString& controlName);

protected:
    void layoutControls() override;
    void onOpen() override { Event_Open(); }
    void onClose() override { Event_Close(); }
    // The close box is the window's Close: it stores the fields, or says
    // what is wrong and keeps the window open (the fields would show text
    // that is not stored at the next showing).
    bool onCancelClose(bool appQuitting) override;
    // A quit stores the fields as Close does; a field it refuses is told
    // and keeps the window open, and the program running.
    bool onSettleEditsForQuit(bool mayAsk) override;

private:
    // What Close would say of the fields before storing them; empty when
    // they may be stored.
    QString refusalOfFields();
    // Backdrops of the main and floater windows for a skin row, and the
    // custom skin picture kept while it is in use.
    void setSkinBackdrops(const std::shared_ptr<fw::Picture>& main, const std::shared_ptr<fw::Picture>& floater);

    std::shared_ptr<fw::Picture> customSkinPicture_;

    fw::GroupBox* UserAccountGroupBox_ = nullptr;
    fw::PopupMenu* UserAccountPopupMenu_ = nullptr;
    fw::BevelButton* AddUserAccountButton_ = nullptr;
    fw::TextField* UserAccountField_ = nullptr;
    fw::BevelButton* DeleteUserAccountButton_ = nullptr;
    fw::Label* StaticText2_ = nullptr;
    fw::PopupMenu* SkinMenu_ = nullptr;
    fw::CheckBox* MaskPasswordsCheckBox_ = nullptr;
    fw::Label* HelpText_ = nullptr;
    fw::CheckBox* AutoSyncCheckBox_ = nullptr;
    fw::PushButton* PrefCloseButton_ = nullptr;
    fw::TextField* AutoLockTimeField_ = nullptr;
    fw::Label* AutoLockTimeText_ = nullptr;
    fw::GroupBox* GroupBox2_ = nullptr;
    fw::Label* StaticText3_ = nullptr;
    fw::TextField* PasswordSizeField_ = nullptr;
    fw::RadioButton* HexadecimalRadioButton_ = nullptr;
    fw::RadioButton* AlphanumericRadioButton_ = nullptr;
    fw::RadioButton* NumericRadioButton_ = nullptr;
    fw::GroupBox* GroupBox3_ = nullptr;
    fw::RadioButton* CopyToClipboardRadioButton_ = nullptr;
    fw::RadioButton* DragAndDropRadioButton_ = nullptr;
    fw::RadioButton* TimedPasteRadioButton_ = nullptr;
    fw::TextField* TimedPasteField_ = nullptr;
    fw::Label* SecondsText_ = nullptr;
    fw::CheckBox* AutoEnterKeyPressCheckBox_ = nullptr;
    fw::CheckBox* GetNewsOnLaunchCheckBox_ = nullptr;
    fw::Label* StaticText4_ = nullptr;
    fw::PopupMenu* ButtonStyleMenu_ = nullptr;
    fw::Label* TransparencyTitleText_ = nullptr;
    fw::Slider* TransparencySlider_ = nullptr;
};

// The preferences window: the open one (shown or hidden), or a new one built
// now, hidden. It never shows the window.
PreferencesDialog& preferencesDialogInstance();

// The account-name rule of the Add button: letters, digits and blanks only,
// at least one letter or digit. The key filter sees only typed keys; a
// pasted name is checked whole.
bool isValidAccountName(const QString& name);

// An item name of the data folder is an account's data file ("Prefs-",
// the name, ".txt"; not a backup of a version-1.0 file): the account name,
// else the empty text.
QString accountNameOfFile(const QString& fileName);

} // namespace prefs
