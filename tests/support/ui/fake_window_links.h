#pragma once

// The links of the window tests. Before every test resetLinks() puts the
// program's own links in place (app::wireProgram) and then in-memory
// stand-ins where a test of one window must not build or show another: the
// store's windows (the splash apart), the central-server client's shell,
// the lock's shell, scheduler and floater, and the main window's floater
// and organiser. A test that wants the real window in one of those places
// installs it (useProgramWindowsInStore and friends below).

#include <QString>

#include <memory>

#include "lock/ui/links.h"
#include "mainwindow/ui/links.h"
#include "support/fake_links.h"

namespace testenv {

// --- The lock's neighbours ---

class FakeLockShell : public lock::ShellServices {
public:
    void releaseSingleInstanceLock() override {}
    void closeActivityLog() override {}
    void openDocument(const fw::FolderItem&) override {}
    void showMonitor() override {}
    void writeMonitorMessage(bool, const QString&) override {}
};

class FakeLockFloater : public lock::FloaterServices {
public:
    void show() override {}
    void hide() override {}
    bool isVisible() const override { return false; }
    void setLockButtonVisible(bool) override {}
};

// --- The main window's neighbours ---

// The floater beyond the store's view of it, kept in memory. Showing and
// hiding it sets the visibility of the store's floater fake.
class FakeFloaterWindowLink : public mainwindow::FloaterWindowLink {
public:
    void setSortPicture(std::shared_ptr<fw::Picture> p) override { sortPicture = std::move(p); }
    void setSubCategoryPicture(std::shared_ptr<fw::Picture> p) override { subCategoryPicture = std::move(p); }
    void setServiceTypePicture(std::shared_ptr<fw::Picture> p) override { serviceTypePicture = std::move(p); }

    void setButtonVisible(mainwindow::FloaterButton b, bool visible) override { buttons[int(b)] = visible; }
    bool isButtonVisible(mainwindow::FloaterButton b) const override { return buttons[int(b)]; }

    QString searchText() const override { return search; }
    void setSearchText(const QString& text) override { search = text; }
    int searchSelStart() const override { return selStart; }
    int searchSelLength() const override { return selLength; }
    void setSearchSelStart(int v) override { selStart = v; }
    void setSearchSelLength(int v) override { selLength = v; }
    void focusSearchField() override { ++searchFocusCount; }

    void setDropProgressVisible(bool on) override { dropProgressVisible = on; }

    void show() override;
    void hide() override;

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

class FakeOrganiserWindow : public mainwindow::OrganiserWindow {
public:
    void rebuildCategoryListbox(const QString& category) override { chosenCategory = category; }
    void focusCategoryListbox() override { focused = true; }
    void showModal() override { ++shownModally; }

    QString chosenCategory;
    bool focused = false;
    int shownModally = 0;
};

// The program's own links, then the stand-ins above (done before every
// window test, after the fakes of support/fake_links.h).
void resetLinks();

// The program's own windows in the store's links in place of the fakes:
// the main window, the lock's three windows, the service editor and the
// preferences window.
void useProgramWindowsInStore();
// The program's own floater in the store's, the main window's and the
// lock's links.
void useProgramFloater();

} // namespace testenv
