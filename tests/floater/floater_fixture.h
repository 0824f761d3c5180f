#pragma once

// A fresh main window and floater per test over a small service table, the
// floater plugged into the seams of the store, the list and the lock, with
// the fake clipboard, keyboard, drag, key strokes and time of the test
// environment.

#include <gtest/gtest.h>

#include <QStringList>

#include "../servicelist/list_fixture.h"
#include "app/ui/app_state.h"
#include "floater/ui/floater_window.h"
#include "lock/lock_state.h"
#include "lock/ui/links.h"
#include "support/ui/fakes_ui.h"

namespace floatertest {

class FloaterTest : public listtest::ListTest {
protected:
    void SetUp() override
    {
        lock::resetState();
        app::resetState();
        listtest::ListTest::SetUp();
        testenv::useProgramFloater();
    }

    void TearDown() override
    {
        listtest::ListTest::TearDown();
        lock::resetState();
        app::resetState();
    }

    floater::FloaterWindow& fl() { return floater::floaterWindowInstance(); }
    testenv::FakePopupChooser& chooser() { return testenv::fakePopupChooser(); }

    // The main window in use, showing the category.
    void startInMainWindow(const QString& category)
    {
        showCategory(category);
        window().show();
        store::state().MainWindowExpanded = true;
    }

    // A user's choice of a row of one of the floater's pop-ups.
    static void pick(fw::PopupMenu& menu, bool& clickFlag, const QString& row)
    {
        const int at = listtest::rowsOf(menu).indexOf(row);
        ASSERT_GE(at, 0) << row.toStdString();
        clickFlag = true;
        menu.setListIndex(at);
    }
};

} // namespace floatertest
