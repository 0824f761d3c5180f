#pragma once

#include <cstdint>

#include "app/ui/canvas_button.h"
#include "framework/loop/timer.h"
#include "framework/ui/canvas.h"
#include "framework/ui/other_controls.h"
#include "framework/ui/popup_menu.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"

namespace floater {

using app::CanvasButtonClass;

// The compact window (395 x 60) that floats above the windows of all
// applications and stands in for the main window after its expand button.
// It holds no data of its own: its pop-ups are copies of the main window's,
// every choice made here is written into the main window, and every action
// runs through the main window's routines. The two windows take turns: at
// most one of them is shown.
//
// Created hidden through floaterWindowInstance(); closing it ends the
// program.
class FloaterWindow : public fw::Window {
public:
    FloaterWindow();

    // The floater is copying the main window's service rows into its own
    // pop-up; its change handler must not send them back.
    bool isMainToFloaterCopyInProgress = false;
    // Set by a press on the pop-up: its next change is the user's choice.
    bool isClickOnServiceMenu = false;
    bool isClickOnCategoryPopupMenu = false;

    // --- Construction hooks ---

    void Layout();
    void CreateControls();
    void CreateControls0();

    // --- Control accessors ---

    fw::PopupMenu& ServiceMenu() const { return *ServiceMenu_; }
    fw::PopupMenu& CategoryPopupMenu() const { return *CategoryPopupMenu_; }
    fw::Canvas& Canvas1() const { return *Canvas1_; }
    CanvasButtonClass& PasswordClipBButton() const { return *PasswordClipBButton_; }
    CanvasButtonClass& UsernameClipBButton() const { return *UsernameClipBButton_; }
    CanvasButtonClass& WebButton() const { return *WebButton_; }
    CanvasButtonClass& LockButton() const { return *LockButton_; }
    CanvasButtonClass& ExpandButton() const { return *ExpandButton_; }
    fw::Timer& WindowMoveTimer() const { return *WindowMoveTimer_; }
    fw::Canvas& ImportExportCanvas() const { return *ImportExportCanvas_; }
    fw::TextField& SearchEditField() const { return *SearchEditField_; }
    fw::PopupArrow& SubCategoryPopupArrow() const { return *SubCategoryPopupArrow_; }
    CanvasButtonClass& TextclipButton() const { return *TextclipButton_; }
    fw::PopupArrow& SortByPopupArrow() const { return *SortByPopupArrow_; }
    fw::Canvas& SubCategoryPopupCanvas() const { return *SubCategoryPopupCanvas_; }
    fw::Canvas& SortByPopupCanvas() const { return *SortByPopupCanvas_; }
    fw::Timer& SubCatSelectTimer() const { return *SubCatSelectTimer_; }
    fw::ProgressWheel& DropURLProgressWheel() const { return *DropURLProgressWheel_; }
    fw::PopupArrow& ServiceTypePopupArrow() const { return *ServiceTypePopupArrow_; }
    fw::Canvas& ServiceTypePopupCanvas() const { return *ServiceTypePopupCanvas_; }
    fw::Canvas& DropCanvas() const { return *DropCanvas_; }

    // --- Service choice, search and the filter areas ---

    void ServiceMenu_Change(fw::PopupMenu& c);
    bool ServiceMenu_MouseDown(fw::PopupMenu& c, int32_t x, int32_t y);
    void CategoryPopupMenu_Change(fw::PopupMenu& c);
    bool CategoryPopupMenu_MouseDown(fw::PopupMenu& c, int32_t x, int32_t y);
    bool Canvas1_MouseDown(fw::Canvas& c, int32_t x, int32_t y);
    void Canvas1_MouseExit(fw::Canvas& c);
    void Canvas1_MouseEnter(fw::Canvas& c);
    void SearchEditField_TextChange(fw::TextField& f);
    bool SearchEditField_MouseDown(fw::TextField& f, int32_t x, int32_t y);
    void SubCategoryPopupArrow_MouseEnter(fw::PopupArrow& a);
    void SubCategoryPopupCanvas_MouseEnter(fw::Canvas& c);
    void ServiceTypePopupArrow_MouseEnter(fw::PopupArrow& a);
    void ServiceTypePopupCanvas_MouseEnter(fw::Canvas& c);
    void SubCatSelectTimer_Action(fw::Timer& t);

    // --- Handover buttons ---

    void PasswordClipBButton_Action(CanvasButtonClass& b);
    void PasswordClipBButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y);
    bool PasswordClipBButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y);
    void PasswordClipBButton_MouseEnter(CanvasButtonClass& b);
    void PasswordClipBButton_Open(CanvasButtonClass& b);
    void UsernameClipBButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y);
    bool UsernameClipBButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y);
    void UsernameClipBButton_Action(CanvasButtonClass& b);
    void UsernameClipBButton_MouseEnter(CanvasButtonClass& b);
    void UsernameClipBButton_Open(CanvasButtonClass& b);
    void TextclipButton_MouseEnter(CanvasButtonClass& b);
    void TextclipButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y);
    bool TextclipButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y);
    void TextclipButton_Action(CanvasButtonClass& b);
    void TextclipButton_Open(CanvasButtonClass& b);

    // --- Web, lock and expand; window moves ---

    void WebButton_Action(CanvasButtonClass& b);
    void WebButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y);
    bool WebButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y);
    void WebButton_Open(CanvasButtonClass& b);
    void LockButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y);
    bool LockButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y);
    void LockButton_Action(CanvasButtonClass& b);
    void LockButton_Open(CanvasButtonClass& b);
    void ExpandButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y);
    bool ExpandButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y);
    void ExpandButton_Action(CanvasButtonClass& b);
    void ExpandButton_Open(CanvasButtonClass& b);
    void WindowMoveTimer_Action(fw::Timer& t);

    // --- Drop box ---

    void DropCanvas_DropObject(fw::Canvas& c, const QString& text, int32_t action);
    bool DropCanvas_MouseDown(fw::Canvas& c, int32_t x, int32_t y);

    // --- Window events and menu handlers ---

    void AddMenuHandlers(fw::Window& window);
    void Event_Activate();
    // The user's close of the floater quits the program, so it is asked
    // first as a quit is (app::keepRunningForUnsavedData).
    bool Event_CancelClose(bool appQuitting);
    void Event_Close();
    void Event_Moved();
    void Event_Open();
    void Event_MouseExit();
    void Event_MouseEnter();
    bool Event_MouseDown(int32_t x, int32_t y);
    bool HelpUserManual_Action();
    bool FileQuit_Action();

    // The service-row copy: the floater's service pop-up becomes a copy of
    // the main window's, with the same row selected.
    void copyServiceRowsFromMainWindow();

protected:
    void layoutControls() override;
    void onOpen() override;
    void onActivate() override { Event_Activate(); }
    bool onCancelClose(bool appQuitting) override { return Event_CancelClose(appQuitting); }
    void onClose() override { Event_Close(); }
    void onMoved() override { Event_Moved(); }
    void onMouseEnter() override { Event_MouseEnter(); }
    void onMouseExit() override { Event_MouseExit(); }
    bool onMouseDown(int x, int y) override { return Event_MouseDown(x, y); }

private:
    fw::PopupMenu* makePopupMenu(const char* name, int left, int width);
    fw::Timer* makeTimer(const char* name, int periodMs);
    // Whether (x, y) lies in a filter area: the picture's width (the arrow
    // below it is a pixel wider), from the picture's top to the arrow's
    // bottom, bounds included.
    bool inFilterArea(const fw::Canvas& picture, const fw::PopupArrow& arrow, int32_t x, int32_t y) const;

    fw::PopupMenu* ServiceMenu_ = nullptr;
    fw::PopupMenu* CategoryPopupMenu_ = nullptr;
    fw::Canvas* Canvas1_ = nullptr;
    CanvasButtonClass* PasswordClipBButton_ = nullptr;
    CanvasButtonClass* UsernameClipBButton_ = nullptr;
    CanvasButtonClass* WebButton_ = nullptr;
    CanvasButtonClass* LockButton_ = nullptr;
    CanvasButtonClass* ExpandButton_ = nullptr;
    fw::Timer* WindowMoveTimer_ = nullptr;
    fw::Canvas* ImportExportCanvas_ = nullptr;
    fw::TextField* SearchEditField_ = nullptr;
    fw::PopupArrow* SubCategoryPopupArrow_ = nullptr;
    CanvasButtonClass* TextclipButton_ = nullptr;
    fw::PopupArrow* SortByPopupArrow_ = nullptr;
    fw::Canvas* SubCategoryPopupCanvas_ = nullptr;
    fw::Canvas* SortByPopupCanvas_ = nullptr;
    fw::Timer* SubCatSelectTimer_ = nullptr;
    fw::ProgressWheel* DropURLProgressWheel_ = nullptr;
    fw::PopupArrow* ServiceTypePopupArrow_ = nullptr;
    fw::Canvas* ServiceTypePopupCanvas_ = nullptr;
    fw::Canvas* DropCanvas_ = nullptr;
};

// The floater: the open one (shown or hidden, unchanged), or a new one built
// now, hidden, with its controls and Open event done. It never shows it.
FloaterWindow& floaterWindowInstance();

} // namespace floater
