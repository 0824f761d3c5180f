#pragma once

#include <QPoint>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "editor/service_save.h"
#include "framework/loop/timer.h"
#include "framework/system/popup_chooser.h"
#include "framework/text/dictionary.h"
#include "framework/ui/buttons.h"
#include "framework/ui/canvas.h"
#include "framework/ui/label.h"
#include "framework/ui/popup_menu.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"
#include "lock/ui/prefilled_password.h"

namespace editor {

// The picture button of the editor. Besides the framework's picture button
// it tells a contextual click (right-click) apart: MouseDown sees it through
// isContextualClick(), and the click then builds a contextual menu through
// ConstructContextualMenu, shows it and hands the chosen item to
// ContextualMenuAction.
class CanvasButtonClass : public fw::PictureButton {
public:
    explicit CanvasButtonClass(QWidget* parent);

    // True while the press being handled is a contextual click.
    bool isContextualClick() const { return contextual_; }

    // The base menu to fill, and the click point in the button.
    fw::Event<bool(fw::MenuSpec&, int, int)> constructContextualMenu;
    fw::Event<bool(fw::ChosenMenuItem)> contextualMenuAction;

    // A contextual click at a point of the button, as the mouse gives one.
    void contextualClick(int x, int y);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    bool contextual_ = false;
};

// The service editor: one movable modal window that adds a service ("Add
// Service", SaveButton "Save") or edits the one chosen in the main window
// ("Edit Service", SaveButton "Update"). The caption of SaveButton is the
// mode. Created hidden by addServiceDialogInstance(); hiding it (Cancel, a
// save, its close box) keeps it, filled, for the next opening.
//
// The fields hold their limits (store/service_limits.h) whatever way text
// comes in: what the user types, pastes or drops past a limit is left out
// with a word in the help line, and so is what a drop on a drop box brings
// past it; the save refuses a longer text from elsewhere (a stored service),
// naming the field.
//
// A quit asked while the window is open with fields changed since its
// opening asks whether to save them (as Save does), go back to them, or
// quit without them (fw::Window::settleEditsForQuit).
class AddServiceDialog : public fw::Window {
    Q_OBJECT
public:
    AddServiceDialog();
    ~AddServiceDialog() override;

    static constexpr int kNormalWidth = 616;
    static constexpr int kTextclipWidth = 856;
    static constexpr int kHeight = 340;

    // --- Properties ---

    // The service-table row the edit opening filled the window from.
    int32_t ServiceIndex = 0;
    // The window is the active window; the help line is written only then.
    bool ForeMost = false;
    // Upper-level subcategory name -> index of its set in LSBDictArray; none
    // before the first rebuild of the upper-level list.
    std::unique_ptr<fw::Dictionary<int32_t>> MSBSubCategoryDict;
    // One set of lower-level names (keys, value true) per upper-level name.
    std::vector<fw::Dictionary<bool>> LSBDictArray;
    bool isGroupboxBuildInProgress = false;
    bool isUsernamePasswordVisible = false;
    bool isSubCategoriesVisible = false;
    bool isWebAddressVisible = false;
    bool isServiceCategoryComboboxMouseDown = false;

    // --- Construction ---

    void Layout();
    void CreateControls();
    void CreateControls0();

    // --- Control accessors ---

    fw::TextField& ServiceNameField() const { return *ServiceNameField_; }
    fw::ComboBox& ServiceCategoryComboBox() const { return *ServiceCategoryComboBox_; }
    fw::TextField& UsernameField() const { return *UsernameField_; }
    fw::TextField& PasswordField() const { return *PasswordField_; }
    fw::TextField& WebAddressField() const { return *WebAddressField_; }
    fw::TextArea& NotesField() const { return *NotesField_; }
    fw::Label& StaticText1() const { return *StaticText1_; }
    fw::Label& NotesTitleText() const { return *NotesTitleText_; }
    fw::PushButton& CancelButton() const { return *CancelButton_; }
    fw::PushButton& SaveButton() const { return *SaveButton_; }
    fw::Label& HelpText() const { return *HelpText_; }
    fw::Label& WebAddressTitleText() const { return *WebAddressTitleText_; }
    fw::Label& StaticText3() const { return *StaticText3_; }
    fw::PopupMenu& UsernameTypeMenu() const { return *UsernameTypeMenu_; }
    fw::PopupMenu& PasswordTypeMenu() const { return *PasswordTypeMenu_; }
    fw::Label& LastModifiedText() const { return *LastModifiedText_; }
    fw::Timer& DisplayPasswordTimer() const { return *DisplayPasswordTimer_; }
    CanvasButtonClass& DisplayPasswordButton() const { return *DisplayPasswordButton_; }
    CanvasButtonClass& GenerateRandomButton() const { return *GenerateRandomButton_; }
    fw::PopupMenu& ServiceCategoryPopupMenu() const { return *ServiceCategoryPopupMenu_; }
    fw::ComboBox& CategoryMSBSubComboBox() const { return *CategoryMSBSubComboBox_; }
    fw::ComboBox& CategoryLSBSubComboBox() const { return *CategoryLSBSubComboBox_; }
    fw::CheckBox& TextclipCheckBox() const { return *TextclipCheckBox_; }

    // --- Handlers ---

    void ServiceNameField_MouseEnter(fw::TextField& c);
    void ServiceNameField_MouseExit(fw::TextField& c);
    bool ServiceNameField_KeyDown(fw::TextField& c, const QString& key);
    void ServiceCategoryComboBox_MouseExit(fw::ComboBox& c);
    void ServiceCategoryComboBox_MouseEnter(fw::ComboBox& c);
    void ServiceCategoryComboBox_Change(fw::ComboBox& c);
    void ServiceCategoryComboBox_TextChanged(fw::ComboBox& c);
    bool ServiceCategoryComboBox_KeyDown(fw::ComboBox& c, const QString& key);
    bool ServiceCategoryComboBox_MouseDown(fw::ComboBox& c, int32_t x, int32_t y);
    bool ServiceCategoryComboBox_MouseUp(fw::ComboBox& c, int32_t x, int32_t y);
    void UsernameField_MouseEnter(fw::TextField& c);
    void UsernameField_MouseExit(fw::TextField& c);
    void PasswordField_MouseEnter(fw::TextField& c);
    void PasswordField_MouseExit(fw::TextField& c);
    void WebAddressField_MouseEnter(fw::TextField& c);
    void WebAddressField_MouseExit(fw::TextField& c);
    void NotesField_MouseEnter(fw::TextArea& c);
    void NotesField_MouseExit(fw::TextArea& c);
    bool NotesField_KeyDown(fw::TextArea& c, const QString& key);
    void CancelButton_MouseEnter(fw::PushButton& c);
    void CancelButton_MouseExit(fw::PushButton& c);
    void CancelButton_Action(fw::PushButton& c);
    void SaveButton_MouseEnter(fw::PushButton& c);
    void SaveButton_MouseExit(fw::PushButton& c);
    void SaveButton_Action(fw::PushButton& c);
    void UsernameTypeMenu_MouseEnter(fw::PopupMenu& c);
    void UsernameTypeMenu_MouseExit(fw::PopupMenu& c);
    void PasswordTypeMenu_MouseEnter(fw::PopupMenu& c);
    void PasswordTypeMenu_MouseExit(fw::PopupMenu& c);
    void DisplayPasswordTimer_Action(fw::Timer& t);
    void DisplayPasswordButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y);
    bool DisplayPasswordButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y);
    void DisplayPasswordButton_MouseExit(CanvasButtonClass& b);
    void DisplayPasswordButton_MouseEnter(CanvasButtonClass& b);
    void DisplayPasswordButton_Action(CanvasButtonClass& b);
    void DisplayPasswordButton_Open(CanvasButtonClass& b);
    bool GenerateRandomButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y);
    void GenerateRandomButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y);
    void GenerateRandomButton_MouseExit(CanvasButtonClass& b);
    void GenerateRandomButton_MouseEnter(CanvasButtonClass& b);
    void GenerateRandomButton_Action(CanvasButtonClass& b);
    bool GenerateRandomButton_ConstructContextualMenu(CanvasButtonClass& b, fw::MenuSpec& base, int32_t x, int32_t y);
    bool GenerateRandomButton_ContextualMenuAction(CanvasButtonClass& b, const fw::ChosenMenuItem& hitItem);
    void GenerateRandomButton_Open(CanvasButtonClass& b);
    void CategoryMSBSubComboBox_MouseExit(fw::ComboBox& c);
    void CategoryMSBSubComboBox_MouseEnter(fw::ComboBox& c);
    void CategoryMSBSubComboBox_Change(fw::ComboBox& c);
    bool CategoryMSBSubComboBox_KeyDown(fw::ComboBox& c, const QString& key);
    void CategoryLSBSubComboBox_MouseExit(fw::ComboBox& c);
    void CategoryLSBSubComboBox_MouseEnter(fw::ComboBox& c);
    bool CategoryLSBSubComboBox_KeyDown(fw::ComboBox& c, const QString& key);
    void TextclipCheckBox_Action(fw::CheckBox& c);
    void TextclipCheckBox_MouseEnter(fw::CheckBox& c);
    void TextclipCheckBox_MouseExit(fw::CheckBox& c);

    // --- Window events ---

    void Event_Deactivate();
    void Event_Activate();
    void Event_Moved();
    void Event_Open();
    void Event_Close();

    // --- Methods ---

    void helpEnterText(const QString& text, bool enabled);
    void helpExitText();
    QString generatePassword(const QString& type, int32_t length);
    void setControlVisibilityOnCategory();
    bool isAllowedCategoryCharacter(const QString& key);
    void rebuildMSBSubCategoryCombobox(const QString& selectName);
    void rebuildLSBSubCategoryCombobox();
    void displayPWTimerAction();

    // --- The two openings, performed by the main window's actions ---

    // Fills the window from the service chosen in the main window and shows
    // it modally ("Edit Service", "Update"); with nothing chosen it says so
    // and stays hidden.
    void performEditOpening();
    // Empties the window, prefills it from a dropped text (a web address
    // with its page's proposed name, or a text clip) and shows it modally
    // ("Add Service", "Save"). The main window has fetched the name and put
    // itself back in place of the floater before.
    void performAddOpening(const QString& droppedText, const QString& proposedName);

    // The help sentence of a control, as the mouse entering it would show.
    QString helpSentence(const QWidget* control) const;

    // What the fields hold now, as Save reads them.
    ServiceFields shownFields() const;
    // The window is shown with fields changed since its opening filled them.
    bool holdsChange() const;

protected:
    void layoutControls() override;
    void onOpen() override;
    void onClose() override { Event_Close(); }
    bool onSettleEditsForQuit(bool mayAsk) override;
    void onActivate() override { Event_Activate(); }
    void onDeactivate() override { Event_Deactivate(); }
    void onMoved() override { Event_Moved(); }

private:
    // Control key held at an opening: the password shows for 15 seconds.
    void unmaskWhenControlHeld();
    void placeNextToMainWindow();
    void setLayoutWidth(int windowWidth, int notesWidth);
    // The help line's word that a field's limit left text out. It stands
    // until the user moves onto another control, the window opens again or
    // a save empties it for the next entry (helpEnterControl).
    void tellLimitReached(const QWidget& control, const QString& field, int limit);
    // A control's sentence as the pointer enters it.
    void helpEnterControl(const QWidget& control);
    void clearHelpLine();
    void fillPasswordFromGenerator(const QString& type, int32_t length);
    // Save's steps; `writeFile` false leaves the data file to the quit's
    // save that follows. True when the service was stored.
    bool saveEdit(bool writeFile);
    // The fields as the last opening filled them.
    ServiceFields openedFields_;
    // The field whose cut the help line tells of, told with the pointer
    // at `limitToldAt_` on the screen; null when it tells of none.
    const QWidget* limitToldFor_ = nullptr;
    QPoint limitToldAt_;
    // The rows of a subcategory box in alphabetical order.
    static void sortNames(QStringList& names);

    fw::TextField* ServiceNameField_ = nullptr;
    fw::ComboBox* ServiceCategoryComboBox_ = nullptr;
    fw::TextField* UsernameField_ = nullptr;
    fw::TextField* PasswordField_ = nullptr;
    fw::TextField* WebAddressField_ = nullptr;
    fw::TextArea* NotesField_ = nullptr;
    fw::Label* StaticText1_ = nullptr;
    fw::Label* NotesTitleText_ = nullptr;
    fw::PushButton* CancelButton_ = nullptr;
    fw::PushButton* SaveButton_ = nullptr;
    fw::Label* HelpText_ = nullptr;
    fw::Label* WebAddressTitleText_ = nullptr;
    fw::Label* StaticText3_ = nullptr;
    fw::PopupMenu* UsernameTypeMenu_ = nullptr;
    fw::PopupMenu* PasswordTypeMenu_ = nullptr;
    fw::Label* LastModifiedText_ = nullptr;
    fw::Timer* DisplayPasswordTimer_ = nullptr;
    // Masks the password again and stops its timer when the window hides.
    std::unique_ptr<lock::MaskWhenHidden> maskWhenHidden_;
    CanvasButtonClass* DisplayPasswordButton_ = nullptr;
    CanvasButtonClass* GenerateRandomButton_ = nullptr;
    fw::PopupMenu* ServiceCategoryPopupMenu_ = nullptr;
    fw::ComboBox* CategoryMSBSubComboBox_ = nullptr;
    fw::ComboBox* CategoryLSBSubComboBox_ = nullptr;
    fw::CheckBox* TextclipCheckBox_ = nullptr;
};

// The service editor: the open one (shown or hidden), or a new one built now,
// hidden. Never null.
AddServiceDialog& addServiceDialogInstance();

} // namespace editor
