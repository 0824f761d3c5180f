/*
 * Prepares the program state for each organiser window test, and reads the window's lists back as
 * plain strings to compare. SetUp resets the shared store, links, jobs, transfers and list state,
 * then puts the data file in the temporary folder. A test next fills the table with setRows and
 * calls open, which goes through the main window's organiser link just as the program does.
 * TearDown closes the windows first and only then resets the state they show.
 */
#include "organiser_ui_test.h"

#include "app/ui/app_state.h"
#include "distribution/job_list.h"
#include "framework/text/numbers.h"
#include "framework/time/clock.h"
#include "mainwindow/service_list_state.h"
#include "mainwindow/ui/links.h"
#include "organiser/ui/merge_category_dialog.h"
#include "organiser/ui/organiser_links.h"
#include "store/category_helpers.h"
#include "store/service_table.h"
#include "store/store_state.h"
#include "support/service_records.h"
#include "support/ui/fake_window_links.h"
#include "transfer/scheduler.h"
#include "transfer/transfer_state.h"

namespace organiserui {

void setRows(const QStringList& texts)
{
    // The namespace is needed here: a plain setRows would find this function again and recurse
    // without end.
    organisertest::setRows(texts);
    for (const store::ServiceRecordClass& r : store::state().Services)
        if (r.ServiceCategory != "Deleted")
            store::addCategoryIfNew(r.ServiceCategory, false);
}

QStringList rowsOf(const fw::ListBox& list)
{
    QStringList out;
    for (int row = 0; row < list.listCount(); ++row)
        out.append(list.list(row));
    return out;
}

QStringList italicRowsOf(const fw::ListBox& list)
{
    QStringList out;
    for (int row = 0; row < list.listCount(); ++row)
        if (list.topLevelItem(row)->font(0).italic())
            out.append(list.list(row));
    return out;
}

QLineEdit* editorOf(fw::ListBox& list)
{
    // Qt deletes a closed cell editor later, so it can still be a child of the view for a while.
    // Only a visible one counts as open, which also means that the window must have been shown.
    for (QLineEdit* e : list.viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return nullptr;
}

void OrganiserWindowTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    store::resetState();
    testenv::resetLinks();
    store::initReservedCategoryNames();
    distribution::resetJobs();
    transfer::resetState();
    mainwindow::resetListState();
    mainwindow::links().organiser = organiser::windowForMainWindow();
    app::state().AutoLockSuspended = false;
    app::state().HelpTextColor = QColor(0, 0, 0);
    app::state().HelpTextAlertColor = QColor(170, 0, 0);
    store::StoreState& s = store::state();
    s.MasterPassword = "Secret1";
    s.UserNameAccount = "Default";
    s.PrefsFile = fw::FolderItem(dir_.filePath("Prefs.txt"));
    organiser::MergeCategoryConfirmed() = false;
}

void OrganiserWindowTest::TearDown()
{
    if (auto* w = fw::findWindow<organiser::OrganizeServicesDialog>())
        w->close();
    if (auto* w = fw::findWindow<organiser::MergeCategoryDialog>())
        w->close();
    transfer::destroyQuarterMinuteTimer();
    store::resetState();
    testenv::resetLinks();
    distribution::resetJobs();
    transfer::resetState();
    mainwindow::resetListState();
}

organiser::OrganizeServicesDialog& OrganiserWindowTest::open()
{
    mainwindow::OrganiserWindow& link = *mainwindow::links().organiser;
    link.rebuildCategoryListbox("Bookmark");
    link.focusCategoryListbox();
    window().show();
    return window();
}

} // namespace organiserui
