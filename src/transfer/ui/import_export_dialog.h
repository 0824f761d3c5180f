#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/ui/canvas_button.h"
#include "framework/loop/timer.h"
#include "framework/time/date.h"
#include "framework/ui/buttons.h"
#include "framework/ui/label.h"
#include "framework/ui/list_box.h"
#include "framework/ui/popup_menu.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"
#include "lock/ui/prefilled_password.h"
#include "store/store_state.h"
#include "transfer/import_export_menus.h"
#include "transfer/text_transfers.h"

// The import/export window: one window for both directions. The File menu
// chooses the direction (setExportMode) and the window lays itself out for
// the format chosen in its pop-up (formatMenuChange): the field list and
// its order, the separator, the categories and password of an encrypted
// data export, the password of an encrypted data import, and a help text.
// The action button hands the work to the text exports and imports
// (text_transfers.h) or the encrypted data export and import
// (data_export.h); before any import it writes an encrypted backup of the
// current data into the "Backups" folder, and an import whose backup cannot
// be written does not start.
//
// Its buttons hide the window, so one instance keeps its separator choice
// from one showing to the next; the close box destroys it.
namespace transfer {

// The routines the action button hands the work to: the program's own,
// unless a test put recorders in their place.
struct TransferRoutines {
    std::function<void(TextTransferHost&)> exportAsQNText;
    std::function<void(TextTransferHost&)> exportAsPrintableText;
    std::function<void(TextTransferHost&)> exportAsPWText;
    std::function<void(TextTransferHost&)> exportAsCustomText;
    std::function<void(TextTransferHost&)> importAsQNText;
    std::function<void(TextTransferHost&)> importAsPWText;
    std::function<void(TextTransferHost&, bool)> importAsCustomText;
    std::function<void(TextTransferHost&)> importAsWebBookmarks;
    std::function<void(TextTransferHost&)> importAsWCText;
    std::function<void(TextTransferHost&)> importAsURLManagerPro;
    std::function<void(TextTransferHost&)> importAsTitledCustomText;
    std::function<void(const store::TextArray&, const QString&)> exportServicesToFile;
    std::function<void(const QString&)> importServicesFromFile;
};

TransferRoutines& transferRoutines();
// Puts the program's own routines back.
void resetTransferRoutines();

class ImportExportDialog : public fw::Window, public TextTransferHost {
public:
    ImportExportDialog();

    // True in export mode.
    bool ExportMode = false;
    // The FormatMenu row of each format in the current direction, -1 for a
    // format the direction does not offer.
    int32_t PrintableItem = 0;
    int32_t QNTabItem = 0;
    int32_t QNEncryptedItem = 0;
    int32_t PasswordWalletItem = 0;
    int32_t CustomItem = 0;
    int32_t PasswordDepotItem = 0;
    int32_t WebBookmarkItem = 0;
    int32_t WebConfidentialItem = 0;
    int32_t URLManagerProItem = 0;
    int32_t TitledCustomItem = 0;
    // RecordsCheckedCount, NewCount and UpdatedCount of the last import.
    ImportCounts Counts;

    fw::ListBox& ServiceDataFieldsListBox() const { return *ServiceDataFieldsListBox_; }
    fw::PushButton& ImportExportButton() const { return *ImportExportButton_; }
    fw::PushButton& CancelButton() const { return *CancelButton_; }
    fw::PopupMenu& FormatMenu() const { return *FormatMenu_; }
    fw::Label& StaticText1() const { return *StaticText1_; }
    fw::Label& ServiceTitleText() const { return *ServiceTitleText_; }
    fw::Label& HelpText() const { return *HelpText_; }
    fw::ListBox& CategoryListBox() const { return *CategoryListBox_; }
    fw::TextField& MasterPasswordField() const { return *MasterPasswordField_; }
    fw::Label& MasterPasswordTitleText() const { return *MasterPasswordTitleText_; }
    fw::PushButton& SetAllButton() const { return *SetAllButton_; }
    fw::PushButton& ClearAllButton() const { return *ClearAllButton_; }
    app::CanvasButtonClass& UnmaskButton() const { return *UnmaskButton_; }
    fw::Timer& DisplayPasswordTimer() const { return *DisplayPasswordTimer_; }
    fw::PopupMenu& SeparatorPopupMenu() const { return *SeparatorPopupMenu_; }
    fw::Label& SeparatorTitleText() const { return *SeparatorTitleText_; }

    void ImportExportButton_Action(fw::PushButton& button);
    void CancelButton_Action(fw::PushButton& button);
    void FormatMenu_Change(fw::PopupMenu& menu);
    void SetAllButton_Action(fw::PushButton& button);
    void ClearAllButton_Action(fw::PushButton& button);
    void UnmaskButton_MouseUp(app::CanvasButtonClass& button, int x, int y);
    bool UnmaskButton_MouseDown(app::CanvasButtonClass& button, int x, int y);
    void UnmaskButton_Action(app::CanvasButtonClass& button);
    void DisplayPasswordTimer_Action(fw::Timer& timer);

    // Direction, title, button caption, format rows (row 0 chosen), the
    // category list with every box checked and the password field.
    void setExportMode(bool exportMode);
    // Lays the window out for the format chosen in FormatMenu; a row that
    // stands for no format changes nothing.
    void formatMenuChange();
    // Check boxes for every field row but "Name", "Username" and "Password"
    // (on), or for none (off); check marks are left as they are.
    void enableCheckboxes(bool on);
    // Checks (or clears) every row of the category list.
    void setCategoryCheckboxes(bool on);
    // Masks the password field again.
    void displayPWTimerAction();

    // The format chosen in FormatMenu; none when the row stands for none.
    std::optional<TransferFormat> chosenFormat() const;

    // TextTransferHost
    QString separatorRow() const override;
    QList<FieldRow> fieldRows() const override;
    ImportCounts& counts() override { return Counts; }
    void hideWindow() override;
    void showProgress(int32_t done, int32_t total) override;

protected:
    void layoutControls() override;
    void onOpen() override;
    void onClose() override;

private:
    int32_t& itemProperty(TransferFormat format);
    int32_t itemProperty(TransferFormat format) const;
    void runExport(int32_t row);
    void runImport(int32_t row);
    void endExport();
    // Shows the controls of a format that is not the encrypted data file.
    void arrangeForFieldsOrHelp(TransferFormat format);
    void arrangeForEncryptedExport();
    void arrangeForEncryptedImport();
    void setHelp(TransferFormat format);
    void showSeparator(bool on);
    void showCategoryControls(bool on);

    fw::ListBox* ServiceDataFieldsListBox_ = nullptr;
    fw::PushButton* ImportExportButton_ = nullptr;
    fw::PushButton* CancelButton_ = nullptr;
    fw::PopupMenu* FormatMenu_ = nullptr;
    fw::Label* StaticText1_ = nullptr;
    fw::Label* ServiceTitleText_ = nullptr;
    fw::Label* HelpText_ = nullptr;
    fw::ListBox* CategoryListBox_ = nullptr;
    fw::TextField* MasterPasswordField_ = nullptr;
    fw::Label* MasterPasswordTitleText_ = nullptr;
    fw::PushButton* SetAllButton_ = nullptr;
    fw::PushButton* ClearAllButton_ = nullptr;
    app::CanvasButtonClass* UnmaskButton_ = nullptr;
    fw::Timer* DisplayPasswordTimer_ = nullptr;
    fw::PopupMenu* SeparatorPopupMenu_ = nullptr;
    fw::Label* SeparatorTitleText_ = nullptr;
    // The field starts with the master password that setExportMode puts
    // there: the unmask button shows only text typed since.
    std::unique_ptr<lock::PrefilledPasswordField> masterPassword_;
};

// The open window, or a new hidden one.
ImportExportDialog& importExportDialogInstance();

// "Prefs-" account "-Backup " HHMM, a blank, the compact date, ".txt": the
// backup written before an import at that time.
QString importBackupName(const QString& account, const fw::Date& when);

// Writes the encrypted backup of the current data into the "Backups"
// folder (made when missing), whatever the needs-saving state; false, after
// a message, when it could not be written.
bool writeImportBackup();

} // namespace transfer
