// The floater as the store, the main window's service list and the lock see
// it. Every call goes to the floater that floaterWindowInstance() returns,
// so it builds one (hidden) when none is open, as the accessor does.
#include "floater/floater_window.h"
#include "lock/lock_neighbours.h"
#include "mainwindow/list_neighbours.h"
#include "store/window_controls.h"

namespace floater {

namespace {

FloaterWindow& win()
{
    return floaterWindowInstance();
}

// A pop-up of the floater, reached afresh at every call.
class PopupAdapter : public store::PopupRows {
public:
    explicit PopupAdapter(fw::PopupMenu& (FloaterWindow::*popup)() const) : popup_(popup) {}

    void deleteAllRows() override { menu().deleteAllRows(); }
    void addRow(const QString& text) override { menu().addRow(text); }
    void addSeparator() override { menu().addSeparator(); }
    long listCount() const override { return menu().listCount(); }
    QString list(long row) const override { return menu().list(int(row)); }
    long listIndex() const override { return menu().listIndex(); }
    void setListIndex(long row) override { menu().setListIndex(int(row)); }
    QString text() const override { return menu().text(); }

private:
    fw::PopupMenu& menu() const { return (win().*popup_)(); }
    fw::PopupMenu& (FloaterWindow::*popup_)() const;
};

class StoreFloater : public store::FloaterControls {
public:
    int32_t left() const override { return win().left(); }
    int32_t top() const override { return win().top(); }
    void setLeft(int32_t v) override { win().setLeft(v); }
    void setTop(int32_t v) override { win().setTop(v); }
    bool isVisible() const override { return win().isVisible(); }
    store::PopupRows& categoryPopupMenu() override { return category_; }
    store::PopupRows& serviceMenu() override { return service_; }
    void setClickOnCategoryPopupMenu(bool v) override { win().isClickOnCategoryPopupMenu = v; }
    bool isClickOnCategoryPopupMenu() const override { return win().isClickOnCategoryPopupMenu; }

private:
    PopupAdapter category_{ &FloaterWindow::CategoryPopupMenu };
    PopupAdapter service_{ &FloaterWindow::ServiceMenu };
};

class ListFloater : public mainwindow::FloaterWindowLink {
public:
    void setSortPicture(std::shared_ptr<fw::Picture> p) override { win().SortByPopupCanvas().setBackdrop(std::move(p)); }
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
    static app::CanvasButtonClass& button(mainwindow::FloaterButton b)
    {
        switch (b) {
        case mainwindow::FloaterButton::Username:
            return win().UsernameClipBButton();
        case mainwindow::FloaterButton::Password:
            return win().PasswordClipBButton();
        case mainwindow::FloaterButton::Web:
            return win().WebButton();
        case mainwindow::FloaterButton::Textclip:
            break;
        }
        return win().TextclipButton();
    }
};

class LockFloater : public lock::FloaterServices {
public:
    void show() override { win().show(); }
    void hide() override { win().hide(); }
    bool isVisible() const override { return win().isVisible(); }
    void setLockButtonVisible(bool visible) override { win().LockButton().setVisible(visible); }
};

template <class Impl, class Slot>
void plugIn(Slot& slot)
{
    if (!std::dynamic_pointer_cast<Impl>(slot))
        slot = std::make_shared<Impl>();
}

} // namespace

void installFloaterSeams()
{
    plugIn<StoreFloater>(store::windows().floater);
    plugIn<ListFloater>(mainwindow::listNeighbours().floater);
    plugIn<LockFloater>(lock::neighbours().floater);
}

} // namespace floater
