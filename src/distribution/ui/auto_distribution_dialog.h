#pragma once

#include <QString>
#include <memory>

#include <cstdint>
#include <optional>

#include "app/ui/canvas_button.h"
#include "distribution/job_list.h"
#include "framework/loop/timer.h"
#include "framework/text/array.h"
#include "framework/ui/buttons.h"
#include "framework/ui/label.h"
#include "framework/ui/list_box.h"
#include "framework/ui/other_controls.h"
#include "framework/ui/popup_menu.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"
#include "lock/ui/prefilled_password.h"

// The auto-distribution window: the job list edited one job at a time (name,
// importer or exporter, timing, password, file or web address, categories),
// the switch of auto-distribution as a whole, and a run of the selected job
// at once. It edits working copies of the job list, which reach the list
// and the settings file only on Save.
//
// The instance also serves while hidden: jobs write their progress into its
// StatusText and the data load sets its check box. It is built hidden at its
// first use; Save and Cancel hide it, its close box destroys it.
namespace distribution {

class AutoDistributionDialog : public fw::Window {
public:
    AutoDistributionDialog();

    // True while the controls are set up for an exporter.
    bool ExportMode = false;
    // The counts of the last distribution import that merged through the
    // window.
    int32_t NewCount = 0;
    int32_t UpdatedCount = 0;
    int32_t RecordsCheckedCount = 0;
    // Set while the window fills its own controls: the change handlers do
    // nothing meanwhile.
    bool LoadingControls = false;
    // From a press on the password pop-up to its next change.
    bool isMouseHitAutoDistPopup = false;

    // The working copies of the job list, one element per job.
    fw::Array<QString> AIEDImportExportName;
    fw::Array<QString> AIEDImportExportType;
    fw::Array<QString> AIEDImportExportEvery;
    fw::Array<QString> AIEDImportExportPassword;
    fw::Array<QString> AIEDImportExportFilePathURL;
    fw::Array<QString> AIEDImportExportCategories;

    fw::PushButton& ImportExportButton() const { return *ImportExportButton_; }
    fw::PushButton& MyCancelButton() const { return *MyCancelButton_; }
    fw::Label& ListboxTitleText() const { return *ListboxTitleText_; }
    fw::Label& ExportCategoriesTitleText() const { return *ExportCategoriesTitleText_; }
    fw::Label& HelpText() const { return *HelpText_; }
    fw::ListBox& CategoryListBox() const { return *CategoryListBox_; }
    fw::TextField& MasterPasswordField() const { return *MasterPasswordField_; }
    fw::Label& MasterPasswordTitleText() const { return *MasterPasswordTitleText_; }
    fw::PushButton& SetAllButton() const { return *SetAllButton_; }
    fw::PushButton& ClearAllButton() const { return *ClearAllButton_; }
    app::CanvasButtonClass& UnmaskButton() const { return *UnmaskButton_; }
    fw::Timer& DisplayPasswordTimer() const { return *DisplayPasswordTimer_; }
    fw::ListBox& ImporterExporterListBox() const { return *ImporterExporterListBox_; }
    fw::GroupBox& PeriodTitleGroupBox() const { return *PeriodTitleGroupBox_; }
    fw::RadioButton& EveryChangeRadioButton() const { return *EveryChangeRadioButton_; }
    fw::RadioButton& ManuallyRadioButton() const { return *ManuallyRadioButton_; }
    fw::RadioButton& EveryMinutesRadioButton() const { return *EveryMinutesRadioButton_; }
    fw::TextField& ImportExportPeriodField() const { return *ImportExportPeriodField_; }
    fw::Label& StaticText6() const { return *StaticText6_; }
    fw::TextField& NameField() const { return *NameField_; }
    fw::Label& NameTitleText() const { return *NameTitleText_; }
    fw::PushButton& AddExporterButton() const { return *AddExporterButton_; }
    fw::PushButton& RemoveButton() const { return *RemoveButton_; }
    fw::PushButton& SaveButton() const { return *SaveButton_; }
    fw::Timer& UpdateTimer() const { return *UpdateTimer_; }
    fw::PushButton& AddImporterButton() const { return *AddImporterButton_; }
    fw::GroupBox& SrcDstGroupBox() const { return *SrcDstGroupBox_; }
    fw::RadioButton& SrcDstURLRadioButton() const { return *SrcDstURLRadioButton_; }
    fw::TextField& ImportURLField() const { return *ImportURLField_; }
    fw::TextField& ImportExportFilePathField() const { return *ImportExportFilePathField_; }
    fw::PushButton& ExportPathSelectButton() const { return *ExportPathSelectButton_; }
    fw::RadioButton& SrcDstFilePathRadioButton() const { return *SrcDstFilePathRadioButton_; }
    fw::Label& HTTPTitleText() const { return *HTTPTitleText_; }
    fw::RadioButton& SrcDstQNServerRadioButton() const { return *SrcDstQNServerRadioButton_; }
    fw::CheckBox& EnableAutoDistributionCheckBox() const { return *EnableAutoDistributionCheckBox_; }
    fw::Label& StatusText() const { return *StatusText_; }
    fw::PushButton& TestQNServerConnectionButton() const { return *TestQNServerConnectionButton_; }
    fw::TextField& QNServerURLField() const { return *QNServerURLField_; }
    fw::Label& QNServerURLTitleText() const { return *QNServerURLTitleText_; }
    fw::TextField& QNServerPortField() const { return *QNServerPortField_; }
    fw::Label& QNServerPortTitleText() const { return *QNServerPortTitleText_; }
    fw::PopupMenu& AutoDistPasswordPopupMenu() const { return *AutoDistPasswordPopupMenu_; }

    // Event handlers.
    void ImportExportButton_Action(fw::PushButton& button);
    void MyCancelButton_Action(fw::PushButton& button);
    bool CategoryListBox_CellClick(fw::ListBox& list, int row, int column, int x, int y);
    void MasterPasswordField_TextChange(fw::TextField& field);
    void SetAllButton_Action(fw::PushButton& button);
    void ClearAllButton_Action(fw::PushButton& button);
    void UnmaskButton_MouseUp(app::CanvasButtonClass& button, int x, int y);
    bool UnmaskButton_MouseDown(app::CanvasButtonClass& button, int x, int y);
    void UnmaskButton_Action(app::CanvasButtonClass& button);
    void DisplayPasswordTimer_Action(fw::Timer& timer);
    void ImporterExporterListBox_Change(fw::ListBox& list);
    void EveryChangeRadioButton_Action(fw::RadioButton& button);
    void ManuallyRadioButton_Action(fw::RadioButton& button);
    void EveryMinutesRadioButton_Action(fw::RadioButton& button);
    void ImportExportPeriodField_TextChange(fw::TextField& field);
    bool ImportExportPeriodField_KeyDown(fw::TextField& field, const QString& key);
    void NameField_TextChange(fw::TextField& field);
    void AddExporterButton_Action(fw::PushButton& button);
    void RemoveButton_Action(fw::PushButton& button);
    void SaveButton_Action(fw::PushButton& button);
    void UpdateTimer_Action(fw::Timer& timer);
    void AddImporterButton_Action(fw::PushButton& button);
    void SrcDstURLRadioButton_Action(fw::RadioButton& button);
    void ImportURLField_TextChange(fw::TextField& field);
    void ExportPathSelectButton_Action(fw::PushButton& button);
    void SrcDstFilePathRadioButton_Action(fw::RadioButton& button);
    void SrcDstQNServerRadioButton_Action(fw::RadioButton& button);
    void EnableAutoDistributionCheckBox_Action(fw::CheckBox& box);
    bool AutoDistPasswordPopupMenu_MouseDown(fw::PopupMenu& menu, int x, int y);
    void AutoDistPasswordPopupMenu_Change(fw::PopupMenu& menu);

    // Methods.
    void setExportMode(bool exportMode);
    QString fixTextLine(const QString& text) const;
    void helpEnterText(const QString& text, bool enabled);
    void helpExitText();
    void copyImportExportDataToDialog();
    void copyImportExportDataFromDialog();
    QString getCategoriesList() const;
    void rebuildAutoExporterListbox();
    void loadControlsFromData(int32_t index);
    void setListboxDescription(int32_t index);
    void enableControls(bool enabled);
    QString getUniqueName(const QString& base) const;
    void buildCategoryList();
    void setImportExportButtonEnabled();
    void displayPWTimerAction();

    // The job at that index of the working copies; none outside them.
    std::optional<DistributionJob> workingJob(int32_t index) const;

protected:
    void setCategoryCheckboxes(bool on);
    void layoutControls() override;
    void onClose() override;

private:
    void CreateControls0();
    void CreateControls1();
    void bindHelp();
    // The selected row when it is a job of the working copies, else -1.
    int32_t selectedJob() const;
    int32_t jobCountInWindow() const;
    // A timing radio button turned on by the user: the selected job takes
    // that timing.
    void setTimingFromRadio(const fw::RadioButton& button, const QString& timing);
    void appendWorkingJob(const DistributionJob& job);
    // The target handlers' common step: both fields and the location
    // emptied, the row rewritten.
    void clearTarget();
    // The path of a "file://" location in the path field; for an importer
    // whose file is gone, an empty field and a message.
    void showTargetFile(const QString& location, bool isImport);
    // Save, Cancel and the close box: the job engine starts again.
    void leavingSteps();

    fw::PushButton* ImportExportButton_ = nullptr;
    fw::PushButton* MyCancelButton_ = nullptr;
    fw::Label* ListboxTitleText_ = nullptr;
    fw::Label* ExportCategoriesTitleText_ = nullptr;
    fw::Label* HelpText_ = nullptr;
    fw::ListBox* CategoryListBox_ = nullptr;
    fw::TextField* MasterPasswordField_ = nullptr;
    fw::Label* MasterPasswordTitleText_ = nullptr;
    fw::PushButton* SetAllButton_ = nullptr;
    fw::PushButton* ClearAllButton_ = nullptr;
    app::CanvasButtonClass* UnmaskButton_ = nullptr;
    fw::Timer* DisplayPasswordTimer_ = nullptr;
    // Masks the password again and stops its timer when the window hides.
    std::unique_ptr<lock::MaskWhenHidden> maskWhenHidden_;
    fw::ListBox* ImporterExporterListBox_ = nullptr;
    fw::GroupBox* PeriodTitleGroupBox_ = nullptr;
    fw::RadioButton* EveryChangeRadioButton_ = nullptr;
    fw::RadioButton* ManuallyRadioButton_ = nullptr;
    fw::RadioButton* EveryMinutesRadioButton_ = nullptr;
    fw::TextField* ImportExportPeriodField_ = nullptr;
    fw::Label* StaticText6_ = nullptr;
    fw::TextField* NameField_ = nullptr;
    fw::Label* NameTitleText_ = nullptr;
    fw::PushButton* AddExporterButton_ = nullptr;
    fw::PushButton* RemoveButton_ = nullptr;
    fw::PushButton* SaveButton_ = nullptr;
    fw::Timer* UpdateTimer_ = nullptr;
    fw::PushButton* AddImporterButton_ = nullptr;
    fw::GroupBox* SrcDstGroupBox_ = nullptr;
    fw::RadioButton* SrcDstURLRadioButton_ = nullptr;
    fw::TextField* ImportURLField_ = nullptr;
    fw::TextField* ImportExportFilePathField_ = nullptr;
    fw::PushButton* ExportPathSelectButton_ = nullptr;
    fw::RadioButton* SrcDstFilePathRadioButton_ = nullptr;
    fw::Label* HTTPTitleText_ = nullptr;
    fw::RadioButton* SrcDstQNServerRadioButton_ = nullptr;
    fw::CheckBox* EnableAutoDistributionCheckBox_ = nullptr;
    fw::Label* StatusText_ = nullptr;
    fw::PushButton* TestQNServerConnectionButton_ = nullptr;
    fw::TextField* QNServerURLField_ = nullptr;
    fw::Label* QNServerURLTitleText_ = nullptr;
    fw::TextField* QNServerPortField_ = nullptr;
    fw::Label* QNServerPortTitleText_ = nullptr;
    fw::PopupMenu* AutoDistPasswordPopupMenu_ = nullptr;
};

// The open window, or a new hidden one.
AutoDistributionDialog& autoDistributionDialogInstance();

// The opening sequence: the online-sync jobs leave the list, the window is
// filled from it and placed beside the main window, the job engine stands
// still, and the window is shown modally until Save, Cancel or its close box.
void openAutoDistributionDialog();

} // namespace distribution
