#pragma once

#include <QString>

#include <cstdint>
#include <memory>

#include "store/window_controls.h"

namespace fw {
class Picture;
}

// What the service list and its actions use of windows that other parts of
// the program own and that are not built yet: the floater window beyond the
// store's seam (its pictures, buttons, search field and progress wheel) and
// the category organiser. Each owner installs its own implementation once it
// exists; until then an in-memory stand-in keeps what it is given and shows
// nothing. The floater's pop-ups, position and visibility are the store's
// seam (store::windows().floater).
namespace mainwindow {

enum class FloaterButton { Username, Password, Web, Textclip };

class FloaterWindowLink {
public:
    virtual ~FloaterWindowLink() = default;

    // The indicator pictures of its sort, sub-category and kind click areas.
    virtual void setSortPicture(std::shared_ptr<fw::Picture> p) { sortPicture = std::move(p); }
    virtual void setSubCategoryPicture(std::shared_ptr<fw::Picture> p) { subCategoryPicture = std::move(p); }
    virtual void setServiceTypePicture(std::shared_ptr<fw::Picture> p) { serviceTypePicture = std::move(p); }

    virtual void setButtonVisible(FloaterButton b, bool visible) { buttons[int(b)] = visible; }
    virtual bool isButtonVisible(FloaterButton b) const { return buttons[int(b)]; }

    // Its search field: setting the text raises the field's change handler,
    // which acts only while the floater is visible.
    virtual QString searchText() const { return search; }
    virtual void setSearchText(const QString& text) { search = text; }
    virtual int searchSelStart() const { return selStart; }
    virtual int searchSelLength() const { return selLength; }
    virtual void setSearchSelStart(int v) { selStart = v; }
    virtual void setSearchSelLength(int v) { selLength = v; }
    virtual void focusSearchField() { ++searchFocusCount; }

    virtual void setDropProgressVisible(bool on) { dropProgressVisible = on; }

    // Shows and hides the window (its visibility is the store's seam).
    virtual void show() { store::windows().floater->setVisibleForTest(true); }
    virtual void hide() { store::windows().floater->setVisibleForTest(false); }

    // What the stand-in keeps.
    std::shared_ptr<fw::Picture> sortPicture;
    std::shared_ptr<fw::Picture> subCategoryPicture;
    std::shared_ptr<fw::Picture> serviceTypePicture;
    bool buttons[4] = { false, false, false, false };
    QString search;
    int selStart = 0;
    int selLength = 0;
    int searchFocusCount = 0;
    bool dropProgressVisible = false;
};

// The category organiser, shown modally from the main window.
class OrganiserWindow {
public:
    virtual ~OrganiserWindow() = default;
    // Refills its category list ("All" first) and chooses that category.
    virtual void rebuildCategoryListbox(const QString& category) { chosenCategory = category; }
    virtual void focusCategoryListbox() { focused = true; }
    virtual void showModal() { ++shownModally; }

    QString chosenCategory;
    bool focused = false;
    int shownModally = 0;
};

struct ListNeighbours {
    std::shared_ptr<FloaterWindowLink> floater;
    std::shared_ptr<OrganiserWindow> organiser;
};

ListNeighbours& listNeighbours();
// Puts the in-memory stand-ins back for all of them.
void resetListNeighbours();

} // namespace mainwindow
