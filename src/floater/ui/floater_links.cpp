/*
 * Adapts the single floater window to the three interfaces through which the store, the main
 * window and the lock drive it. The adapters keep no window pointer: each call looks the window up
 * through win() and forwards to one of its controls or flags, so adapters made at different times
 * act on the same window. The factories at the end return them as shared pointers to the abstract
 * interfaces, which keeps the concrete classes local to this file.
 */
#include "floater/ui/floater_links.h"

#include "floater/ui/floater_window.h"
#include "lock/ui/links.h"
#include "mainwindow/ui/links.h"
#include "store/links.h"
#include "store/ui/popup_rows.h"

namespace floater {

namespace {

FloaterWindow& win()
{
    return floaterWindowInstance();
}

class StoreFloater : public store::FloaterControls {
public:
    int32_t left() const override { return win().left(); }
    int32_t top() const override { return win().top(); }
    void setLeft(int32_t v) override { win().setLeft(v); }
    void setTop(int32_t v) override { win().setTop(v); }
    bool isVisible() const override { return win().isVisible(); }
    store::PopupRows& categoryPopupMenu() override { return category_; }
    store::PopupRows& serviceMenu() override { return service_; }
    // Writes the window's own public flag, not a copy, so the store and the floater's handlers see
    // one value.
    void setClickOnCategoryPopupMenu(bool v) override { win().isClickOnCategoryPopupMenu = v; }
    bool isClickOnCategoryPopupMenu() const override { return win().isClickOnCategoryPopupMenu; }

private:
    // Handing over a function instead of a reference leaves the lookup to win() at the time of
    // use. The explicit reference return type is needed, because a deduced one would mean
    // returning the pop-up by value.
    store::ControlRows category_ { []() -> fw::RowControl& { return win().CategoryPopupMenu(); } };
    store::ControlRows service_ { []() -> fw::RowControl& { return win().ServiceMenu(); } };
};

class ListFloater : public mainwindow::FloaterWindowLink {
public:
    void setSortPicture(std::shared_ptr<fw::Picture> p) override
    {
        win().SortByPopupCanvas().setBackdrop(std::move(p));
    }
    void setSubCategoryPicture(std::shared_ptr<fw::Picture> p) override
    {
        win().SubCategoryPopupCanvas().setBackdrop(std::move(p));
    }
    void setServiceTypePicture(std::shared_ptr<fw::Picture> p) override
    {
        win().ServiceTypePopupCanvas().setBackdrop(std::move(p));
    }

    void setButtonVisible(mainwindow::FloaterButton b, bool visible) override { button(b).setVisible(visible); }
    // The button's own visibility, also while the floater is hidden.
    bool isButtonVisible(mainwindow::FloaterButton b) const override { return button(b).isVisibleTo(&win()); }

    QString searchText() const override { return win().SearchEditField().text(); }
    void setSearchText(const QString& text) override { win().SearchEditField().setText(text); }
    int searchSelStart() const override { return win().SearchEditField().selStart(); }
    int searchSelLength() const override { return win().SearchEditField().selLength(); }
    void setSearchSelStart(int v) override { win().SearchEditField().setSelStart(v); }
    void setSearchSelLength(int v) override { win().SearchEditField().setSelLength(v); }
    void focusSearchField() override { win().SearchEditField().setFocus(); }

    void setDropProgressVisible(bool on) override { win().DropURLProgressWheel().setVisible(on); }

    void show() override { win().show(); }
    void hide() override { win().hide(); }

private:
    // Shared by the setter and the query above, so both resolve a button name to the same control.
    static app::CanvasButtonClass& button(mainwindow::FloaterButton b)
    {
        switch (b) {
        case mainwindow::FloaterButton::Username: return win().UsernameClipBButton();
        case mainwindow::FloaterButton::Password: return win().PasswordClipBButton();
        case mainwindow::FloaterButton::Web: return win().WebButton();
        case mainwindow::FloaterButton::Textclip: break;
        }
        // Textclip breaks out of the switch and ends here, which also gives every path a return
        // value. A new enumerator needs its own case, or it would act on this button.
        return win().TextclipButton();
    }
};

class LockFloater : public lock::FloaterServices {
public:
    void show() override { win().show(); }
    // Hides and does not close: closing the floater would end the program.
    void hide() override { win().hide(); }
    bool isVisible() const override { return win().isVisible(); }
    void setLockButtonVisible(bool visible) override { win().LockButton().setVisible(visible); }
};

} // namespace

std::shared_ptr<store::FloaterControls> windowForStore()
{
    return std::make_shared<StoreFloater>();
}
std::shared_ptr<mainwindow::FloaterWindowLink> windowForMainWindow()
{
    return std::make_shared<ListFloater>();
}
std::shared_ptr<lock::FloaterServices> windowForLock()
{
    return std::make_shared<LockFloater>();
}

} // namespace floater
