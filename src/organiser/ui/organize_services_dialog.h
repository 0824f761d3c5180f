#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/loop/timer.h"
#include "framework/text/dictionary.h"
#include "framework/ui/buttons.h"
#include "framework/ui/label.h"
#include "framework/ui/list_box.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"
#include "organiser/organiser_edits.h"
#include "organiser/organiser_lists.h"
#include "organiser/organiser_rules.h"

namespace organiser {

// The service list: several rows may be chosen, and the chosen rows are
// dragged out as one text (DragRow gives it), which the three other lists
// and other programs take as a text drop. Dropped back on the list itself
// they move to where they were dropped, an order nothing records; the
// list takes no other drops.
class ServicesListBox : public fw::ListBox {
public:
    explicit ServicesListBox(QWidget* parent);

    // Returns the dragged text; the drag goes ahead when the text is not
    // empty, and DragEnded comes once it has ended, dropped or not.
    fw::Event<QString()> dragRow;
    fw::Event<void()> dragEnded;

    // Moves the chosen rows, in their order, to stand before `row` (after
    // the last row for a row past it); they stay chosen.
    void moveChosenRowsTo(int row);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};

// The category organiser ("Organize Services"): fixed at 997 by 507, with
// no close box; "Done" hides it, and the accessor hands the same window out
// at the next opening with everything the refills do not touch kept (the
// names added with "+" among them). The four lists side by side are the
// categories, the upper and the lower subcategory levels of the chosen
// category, and the services of the chosen branch that match the search;
// services are dragged onto a row of the first three to move them. Every
// change is handed to the data-file save when it is made.
class OrganizeServicesDialog : public fw::Window {
public:
    OrganizeServicesDialog();

    // Properties.
    bool isCategoryListboxChangeInProgress = false;
    int32_t FlashDropRow = 0;
    bool isSubCategoryListboxChangeInProgress = false;
    // The subcategory tree of the chosen category (MSBSubCategoryDict and
    // LSBDictArray); none before the first upper-level refill.
    std::optional<SubcategoryTree> SubcategoryIndex;
    int32_t LastCategoryDropRow = 0;
    QString FlashDropListbox;
    QStringList NewCategoryArray;
    QStringList NewMSBSubCategoryArray;
    QStringList NewLSBSubCategoryArray;
    QString CategoryLBOldValStr;
    QString LSBSubCategoryLBOldValStr;
    QString MSBSubCategoryLBOldValStr;
    bool isNewMSBSubCategory = false;
    bool isNewLSBSubCategory = false;
    bool isNewCategory = false;
    QString NewCategoryName;
    QString NewLSBSubCategoryName;
    QString NewMSBSubCategoryName;
    bool isCategoryListboxChange = false;

    // Controls.
    fw::ListBox& MSBSubCategoryListbox() { return *MSBSubCategoryListbox_; }
    fw::ListBox& LSBSubCategoryListbox() { return *LSBSubCategoryListbox_; }
    ServicesListBox& ServicesListbox() { return *ServicesListbox_; }
    fw::ListBox& CategoryListbox() { return *CategoryListbox_; }
    fw::PushButton& DoneButton() { return *DoneButton_; }
    fw::TextField& SearchEditField() { return *SearchEditField_; }
    fw::Label& StaticText1() { return *StaticText1_; }
    fw::Label& StaticText2() { return *StaticText2_; }
    fw::Timer& FolderFlashTimer() { return *FolderFlashTimer_; }
    fw::BevelButton& AddMSBSubcategoryButton() { return *AddMSBSubcategoryButton_; }
    fw::BevelButton& AddLSBSubcategoryButton() { return *AddLSBSubcategoryButton_; }
    fw::BevelButton& AddCategoryButton() { return *AddCategoryButton_; }
    fw::Timer& RebuildTimer() { return *RebuildTimer_; }
    fw::Label& HelpText() { return *HelpText_; }
    fw::Timer& RebuildLSBSubcategoryTimer() { return *RebuildLSBSubcategoryTimer_; }
    fw::Timer& RebuildMSBSubcategoryTimer() { return *RebuildMSBSubcategoryTimer_; }
    fw::Label& ServiceCountText() { return *ServiceCountText_; }
    fw::Label& CategoryText() { return *CategoryText_; }
    fw::Label& CategoryTitleText() { return *CategoryTitleText_; }
    fw::Label& LinkTitleText() { return *LinkTitleText_; }
    fw::Label& LinkText() { return *LinkText_; }
    fw::BevelButton& DeleteBookmarkButton() { return *DeleteBookmarkButton_; }
    fw::Label& LastUseText() { return *LastUseText_; }
    fw::Label& LastUseTitleText() { return *LastUseTitleText_; }

    // The lists (organize_services_lists.cpp).
    void rebuildCategoryListbox(const QString& selectName);
    void rebuildServiceMenu(bool keepPosition);
    void rebuildMSBSubCategoryListbox(const QString& selectName);
    void rebuildLSBSubCategoryListbox();
    void helpEnterText(const QString& text, bool controlEnabled);
    void helpExitText();
    void saveOutPreferences();
    void doServiceDelete();

    // Choosing in the lists, the details and the deletion
    // (organize_services_lists.cpp).
    void CategoryListbox_Change(fw::ListBox& list);
    void MSBSubCategoryListbox_Change(fw::ListBox& list);
    void LSBSubCategoryListbox_Change(fw::ListBox& list);
    void SearchEditField_TextChange(fw::TextField& field);
    void ServicesListbox_Change(ServicesListBox& list);
    bool ServicesListbox_KeyDown(ServicesListBox& list, const QString& key);
    void LinkText_MouseEnter(fw::Label& label);
    void LinkText_MouseExit(fw::Label& label);
    bool LinkText_MouseDown(fw::Label& label, int x, int y);
    void LastUseText_MouseEnter(fw::Label& label);
    void LastUseText_MouseExit(fw::Label& label);
    bool LastUseText_MouseDown(fw::Label& label, int x, int y);
    void DeleteBookmarkButton_Action(fw::BevelButton& button);

    // Drag and drop (organize_services_drops.cpp). `y` is the drop's
    // position from the top of the list's rows.
    QString ServicesListbox_DragRow(ServicesListBox& list);
    void ServicesListbox_DragEnded(ServicesListBox& list);
    void CategoryListbox_DragOver(fw::ListBox& list, int y);
    void MSBSubCategoryListbox_DragOver(fw::ListBox& list, int y);
    void LSBSubCategoryListbox_DragOver(fw::ListBox& list, int y);
    void CategoryListbox_DragExit(fw::ListBox& list);
    void MSBSubCategoryListbox_DragExit(fw::ListBox& list);
    void LSBSubCategoryListbox_DragExit(fw::ListBox& list);
    void CategoryListbox_DropObject(fw::ListBox& list, const QString& text, int y);
    void MSBSubCategoryListbox_DropObject(fw::ListBox& list, const QString& text, int y);
    void LSBSubCategoryListbox_DropObject(fw::ListBox& list, const QString& text, int y);
    void FolderFlashTimer_Action(fw::Timer& timer);

    // Adding and renaming (organize_services_edits.cpp).
    void AddCategoryButton_Action(fw::BevelButton& button);
    void AddMSBSubcategoryButton_Action(fw::BevelButton& button);
    void AddLSBSubcategoryButton_Action(fw::BevelButton& button);
    void CategoryListbox_CellGotFocus(fw::ListBox& list, int row, int column);
    void MSBSubCategoryListbox_CellGotFocus(fw::ListBox& list, int row, int column);
    void LSBSubCategoryListbox_CellGotFocus(fw::ListBox& list, int row, int column);
    void CategoryListbox_CellLostFocus(fw::ListBox& list, int row, int column);
    void MSBSubCategoryListbox_CellLostFocus(fw::ListBox& list, int row, int column);
    void LSBSubCategoryListbox_CellLostFocus(fw::ListBox& list, int row, int column);

    // The window (organize_services_dialog.cpp).
    void DoneButton_Action(fw::PushButton& button);
    void RebuildTimer_Action(fw::Timer& timer);
    void RebuildMSBSubcategoryTimer_Action(fw::Timer& timer);
    void RebuildLSBSubcategoryTimer_Action(fw::Timer& timer);

    // The help line of the other controls.
    void CategoryListbox_MouseEnter(fw::ListBox& c);
    void CategoryListbox_MouseExit(fw::ListBox& c);
    void MSBSubCategoryListbox_MouseEnter(fw::ListBox& c);
    void MSBSubCategoryListbox_MouseExit(fw::ListBox& c);
    void LSBSubCategoryListbox_MouseEnter(fw::ListBox& c);
    void LSBSubCategoryListbox_MouseExit(fw::ListBox& c);
    void ServicesListbox_MouseEnter(ServicesListBox& c);
    void ServicesListbox_MouseExit(ServicesListBox& c);
    void SearchEditField_MouseEnter(fw::TextField& c);
    void SearchEditField_MouseExit(fw::TextField& c);
    void AddCategoryButton_MouseEnter(fw::BevelButton& c);
    void AddCategoryButton_MouseExit(fw::BevelButton& c);
    void AddMSBSubcategoryButton_MouseEnter(fw::BevelButton& c);
    void AddMSBSubcategoryButton_MouseExit(fw::BevelButton& c);
    void AddLSBSubcategoryButton_MouseEnter(fw::BevelButton& c);
    void AddLSBSubcategoryButton_MouseExit(fw::BevelButton& c);
    void DeleteBookmarkButton_MouseEnter(fw::BevelButton& c);
    void DeleteBookmarkButton_MouseExit(fw::BevelButton& c);

protected:
    void layoutControls() override;
    // A quit ends the edit under way as a click elsewhere does, and waits
    // for its commit (which may ask, as a merge does), so that the quit's
    // save takes it in. A commit already under way (its question open), or
    // an edit under way without leave to ask, keeps the program running.
    bool onSettleEditsForQuit(bool mayAsk) override;

private:
    void CreateControls0();
    void bindEvents();
    void bindTimer(fw::Timer* timer, void (OrganizeServicesDialog::*action)(fw::Timer&), const QString& name);
    void bindDrops(fw::ListBox* list, void (OrganizeServicesDialog::*over)(fw::ListBox&, int),
                   void (OrganizeServicesDialog::*exit)(fw::ListBox&),
                   void (OrganizeServicesDialog::*drop)(fw::ListBox&, const QString&, int), const QString& name);

    // The row of a list that a drag or drop at `y` is over.
    int dropRow(const fw::ListBox& list, int y) const;
    void dragOver(fw::ListBox& list, DropList kind, int y);
    void dragExit(fw::ListBox& list);
    fw::ListBox* flashedList() const;
    void startFlash(fw::ListBox& list, int row, const QString& listName);
    // The chosen service: the first live one named by the single chosen row.
    long chosenServiceIndex() const;
    void linkEnter();
    void linkExit();
    bool linkDown(fw::Label& label, int x, int y);
    // Set while a press on the link or the last-use label is handled, when
    // it is a contextual click.
    bool contextualClick_ = false;
    // The Add buttons' shared steps.
    void addRow(FolderList which);
    // The edits of the three lists (organize_services_edits.cpp): one open
    // edit per list, begun by its cell's CellGotFocus and ended once, by its
    // CellLostFocus or by whatever ends every edit first.
    fw::ListBox& folderList(FolderList which);
    void beginEdit(FolderList which, int row, int column);
    void endEdit(FolderList which);
    // Ends the edit under way in each list (its commit follows the event).
    void endOpenEdits();
    // Ends the open edits, as a press on a button does, then runs `step`
    // (named `handler` in reports) once their commits have run.
    void afterEnding(const QString& handler, std::function<void()> step);
    // The refills of the lists, which wait for the edits: each runs once no
    // editor of the lists is open and no commit is queued, however often it
    // was asked for meanwhile; `now` runs at once either way (it must not
    // touch the folder lists).
    enum class Refill { Categories, UpperLevels, LowerLevels, UpperLevelDrop, LowerLevelDrop };
    void refillWhenSettled(Refill which, const QString& handler, const std::function<void()>& step,
                           const std::function<void()>& now = {});
    // The refills themselves. Each keeps the rows the user chose, found
    // again by their names (a renamed row under its new name).
    void refillCategoryLists();
    void refillUpperLevels();
    void refillLowerLevels();
    void chooseAgain(fw::ListBox& list, const QString& name);
    void commitLater(const QString& handler, std::function<void()> commit);
    // The edits open when a commit began (by serial, none 0) that the
    // window the commit showed (a question, a message) ended unchanged by
    // taking the focus: each is opened again on its row.
    void reopenEditsClosedBy(const std::array<int, 3>& openSerials);
    void commitCategory(const CellEdit& edit);
    void commitUpperLevel(const CellEdit& edit);
    void commitLowerLevel(const CellEdit& edit);
    // The flags and texts the window shows of the edits, kept up to date.
    void noteEdits();
    FolderEdits edits_;
    ServiceFilter chosenBranch() const;

    fw::ListBox* MSBSubCategoryListbox_ = nullptr;
    fw::ListBox* LSBSubCategoryListbox_ = nullptr;
    ServicesListBox* ServicesListbox_ = nullptr;
    fw::ListBox* CategoryListbox_ = nullptr;
    fw::PushButton* DoneButton_ = nullptr;
    fw::TextField* SearchEditField_ = nullptr;
    fw::Label* StaticText1_ = nullptr;
    fw::Label* StaticText2_ = nullptr;
    fw::Timer* FolderFlashTimer_ = nullptr;
    fw::BevelButton* AddMSBSubcategoryButton_ = nullptr;
    fw::BevelButton* AddLSBSubcategoryButton_ = nullptr;
    fw::BevelButton* AddCategoryButton_ = nullptr;
    fw::Timer* RebuildTimer_ = nullptr;
    fw::Label* HelpText_ = nullptr;
    fw::Timer* RebuildLSBSubcategoryTimer_ = nullptr;
    fw::Timer* RebuildMSBSubcategoryTimer_ = nullptr;
    fw::Label* ServiceCountText_ = nullptr;
    fw::Label* CategoryText_ = nullptr;
    fw::Label* CategoryTitleText_ = nullptr;
    fw::Label* LinkTitleText_ = nullptr;
    fw::Label* LinkText_ = nullptr;
    fw::BevelButton* DeleteBookmarkButton_ = nullptr;
    fw::Label* LastUseText_ = nullptr;
    fw::Label* LastUseTitleText_ = nullptr;
};

OrganizeServicesDialog& organizeServicesDialogInstance();

// The merge question's answer: true after "Yes".
bool& MergeCategoryConfirmed();

} // namespace organiser
