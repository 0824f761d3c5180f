#pragma once

// A fresh main window per test over a small service table, with the
// floater, organiser and remove confirmation as in-memory stand-ins, and the
// fake clipboard, keyboard, key strokes and time of the test environment.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <vector>

#include "app/ui/menu_bar.h"
#include "fw_ui/ui_helpers.h"
#include "mainwindow/service_list_state.h"
#include "mainwindow/ui/links.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/mainwindow_links.h"
#include "store/category_helpers.h"
#include "store/links.h"
#include "store/service_table.h"
#include "store/store_state.h"
#include "support/service_records.h"
#include "support/ui/fake_window_links.h"
#include "support/ui/fakes_system.h"
#include "support/ui/fakes_ui.h"

namespace listtest {

// The list tests' usual service: "user" and "secret" under the usual titles,
// in Unsorted, updated at 3700000000, never used.
inline store::ServiceRecordClass usualService()
{
    return { .ServiceCategory = QStringLiteral("Unsorted"),
             .ServicePassword = QStringLiteral("secret"),
             .ServiceType = QStringLiteral("Username/Password"),
             .ServiceUpdateTime = QStringLiteral("3700000000"),
             .ServiceUsername = QStringLiteral("user") };
}

// The service table of a test: each record with the fields it leaves null
// taken from usualService() (testenv::withDefaults).
inline void setServices(const std::vector<store::ServiceRecordClass>& services)
{
    store::StoreState& s = store::state();
    s.Services.clear();
    for (const store::ServiceRecordClass& v : services)
        s.Services.append(testenv::withDefaults(v, usualService()));
    // The reserved names and every category the services use.
    s.CategoryNameArray.clear();
    store::initReservedCategoryNames();
    for (const store::ServiceRecordClass& v : s.Services)
        if (v.ServiceCategory != QLatin1String("Deleted"))
            store::addCategoryIfNew(v.ServiceCategory, false);
}

inline QStringList rowsOf(const fw::PopupMenu& menu)
{
    QStringList rows;
    for (int i = 0; i < menu.listCount(); ++i)
        rows << menu.list(i);
    return rows;
}

// The store, the windows' seams and the list's own state back at their
// start; every window of the last test gone.
inline void resetListModules(bool destroyWindows)
{
    if (destroyWindows) {
        testenv::destroyAllWindows();
        testenv::drainEvents();
        app::resetMenuInstanceForTesting();
    }
    testenv::resetLinks();
    // The store reaches the main window the tests drive.
    store::links().mainWindow = mainwindow::windowForStore();
    mainwindow::resetListState();
    store::resetState();
}

class ListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetListModules(false);
        *testenv::fakeClipboard() = testenv::FakeClipboard();
        *testenv::fakeKeyStrokes() = testenv::FakeKeyStrokeSinkFactory();
        testenv::fakeDrag()->drags.clear();
        testenv::fakeKeyboard()->shiftDown = false;
        testenv::fakeKeyboard()->controlDown = false;
        testenv::fakeUrlOpener()->urls.clear();
        store::state().StartupComplete = true;
        store::state().MaskPasswords = true;
        store::state().AutoEnterKeyPress = true;
        store::state().UsernamePasswordTransferType = QStringLiteral("TimedPaste");
        store::state().TimedPasteTime = 3;
        store::state().LastSelectedCategory = QStringLiteral("All");
    }

    void TearDown() override { resetListModules(true); }

    mainwindow::MainWindow& window() { return mainwindow::mainWindowInstance(); }

    // Fills the category pop-ups, chooses the category and rebuilds the list,
    // as the unlock does.
    void showCategory(const QString& category)
    {
        store::StoreState& s = store::state();
        s.LastSelectedCategory = category;
        window();
        // As in the unlock, before start-up has finished: the category
        // pop-up's change records no window state.
        const bool started = s.StartupComplete;
        s.StartupComplete = false;
        store::rebuildCategoryMenus();
        s.StartupComplete = started;
        window().rebuildServiceMenu();
    }

    // A user's choice of a row of the service pop-up.
    void chooseService(const QString& row)
    {
        mainwindow::MainWindow& w = window();
        const int at = rowsOf(w.ServiceMenu()).indexOf(row);
        ASSERT_GE(at, 0) << row.toStdString();
        w.isClickOnServiceMenu = true;
        w.ServiceMenu().setListIndex(at);
    }

    QStringList rows() { return rowsOf(window().ServiceMenu()); }
    QString chosenRow() { return window().ServiceMenu().text(); }

    void advance(int ms) { testenv::fakeTime().advance(ms); }
    testenv::FakeClipboard& clipboard() { return *testenv::fakeClipboard(); }
    testenv::FakeKeyStrokeSinkFactory& strokes() { return *testenv::fakeKeyStrokes(); }
    testenv::FakeFloaterWindowLink& floater()
    {
        return dynamic_cast<testenv::FakeFloaterWindowLink&>(*mainwindow::links().floater);
    }
};

} // namespace listtest
