#pragma once

#include "framework/files/folder_item.h"
#include "framework/text/array.h"
#include "framework/ui/buttons.h"
#include "framework/ui/label.h"
#include "framework/ui/popup_menu.h"
#include "framework/ui/window.h"

namespace store {

// Replaces the data file by one of the current account's automatic backups
// and then ends the program, so that the next start reads the restored data.
// The caller fills FileRefArray (oldest first) and the pop-up (newest first:
// row k stands for element count - 1 - k), selects row 0 and shows the
// window modally. Created hidden.
class RestoreServiceDataDialog : public fw::Window {
    Q_OBJECT
public:
    RestoreServiceDataDialog();

    fw::Array<fw::FolderItem> FileRefArray;

    fw::Label& StaticText1() { return *staticText1_; }
    fw::PopupMenu& RestoreDayPopupMenu() { return *restoreDayPopupMenu_; }
    fw::Label& StaticText2() { return *staticText2_; }
    fw::PushButton& MyCancelButton() { return *myCancelButton_; }
    fw::PushButton& RestoreButton() { return *restoreButton_; }

    void MyCancelButton_Action();
    // Copies the chosen backup over the data file (whole or not at all),
    // marks the data as restored so that no save writes over it, and starts
    // the quit. When the copy fails it says so, keeps the data file and the
    // program running.
    void RestoreButton_Action();

protected:
    void layoutControls() override;

private:
    fw::Label* staticText1_ = nullptr;
    fw::PopupMenu* restoreDayPopupMenu_ = nullptr;
    fw::Label* staticText2_ = nullptr;
    fw::PushButton* myCancelButton_ = nullptr;
    fw::PushButton* restoreButton_ = nullptr;
};

// The restore window, shown or hidden; a new one is built hidden.
RestoreServiceDataDialog& restoreServiceDataDialogInstance();

} // namespace store
