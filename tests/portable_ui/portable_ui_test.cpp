/*
 * Gives each window test a program in a known first state and the means to put real data in front
 * of it. Services travel through an actual file: they are saved with encryption, forgotten, then
 * read back and unlocked with the password, so writing has to come before unlocking. Store, job,
 * lock and application state are shared by the whole program, which is why they are reset on both
 * sides of a test. Report windows are answered by a hook that notes their contents and presses OK,
 * so that a modal call can return.
 */
#include "portable_ui_test.h"

#include "app/ui/app_state.h"
#include "crypto/core_block.h"
#include "info/ui/sync_info_dialog.h"
#include "lock/lock_state.h"
#include "mainwindow/ui/main_window.h"
#include "prefs/ui/desktop_account_dialog.h"
#include "store/core_unlock.h"
#include "store/data_file.h"
#include "store/data_loader.h"
#include "store/data_text_writer.h"
#include "store/settings_dictionary.h"
#include "store/store_state.h"
#include "support/fakes_core.h"
#include "support/ui/fakes_ui.h"
#include "sync/portable_state.h"
#include "transfer/transfer_state.h"

namespace portableuitest {

namespace {

// Runs before and after each test, because the windows and states outlive the fixture object and
// would carry one test's data into the next.
void resetAll()
{
    testenv::destroyAllWindows();
    store::resetState();
    transfer::resetState();
    lock::resetState();
    app::resetState();
    portable::resetState();
    prefs::resetDesktopAccountChoice();
}

} // namespace

// A fatal failure here makes GoogleTest skip the test body, so no test runs without its folder.
// The main window gets the folder after the reset, which does away with the earlier windows.
void PortableUiTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    resetAll();
    main().PrefFolderFolderItem = dataFolder();
    testenv::fakeModalHook().on<info::SyncInfoDialog>([this](info::SyncInfoDialog& w) {
        // The contents are copied before OK is pressed, since the window may not be read once it
        // is closed.
        ShownReport r { w.title(), w.MessageText().text(), {}, w.height(), w.DisclosureTriangle1().value() };
        for (int i = 0; i < w.ServiceChangeListBox().listCount(); ++i)
            r.rows.append(w.ServiceChangeListBox().cell(i, 0));
        reports.push_back(r);
        w.OKButton().push();
    });
}

void PortableUiTest::TearDown()
{
    resetAll();
}

mainwindow::MainWindow& PortableUiTest::main()
{
    return mainwindow::mainWindowInstance();
}

fw::FolderItem PortableUiTest::dataFolder() const
{
    return fw::FolderItem(dir_.path());
}

void PortableUiTest::writeDataFile(const QString& fileName, const QString& password,
                                   const std::vector<store::ServiceRecordClass>& services)
{
    store::StoreState& s = store::state();
    s.MasterPassword = password;
    s.AutoSyncToDesktop = true;
    for (const store::ServiceRecordClass& r : services)
        s.Services.append(r);
    s.ServiceDataChanged = true;
    const QString text = store::buildServiceDataText(s.SaveCategoryFilter, password);
    QString error;
    // The save returns an empty result on failure and puts the reason into error, which is printed
    // with the failed check.
    ASSERT_FALSE(store::saveEncryptedDataFile(dataFolder().child(fileName), text.toUtf8(), false,
                                              store::SaveGuard::Always, &error)
                     .isEmpty())
        << error.toStdString();
    // Forgets the services, so whatever a test sees later has come from the file.
    store::resetState();
}

void PortableUiTest::unlockDataFile(const QString& fileName, const QString& password)
{
    const QString text = QString::fromUtf8(store::readDataFile(dataFolder().child(fileName)));
    ASSERT_FALSE(text.isEmpty());
    store::loadMasterNameValuePairs(text);
    store::loadServiceData(QString());
    // The stored block is put into the state by the load above, so the order matters. It is opened
    // with the hash of the password, not with the password itself.
    ASSERT_TRUE(store::unlockCoreBlock(store::state().StoredCoreBlock, crypto::hashMasterPassword(password)));
}

QStringList PortableUiTest::messages() const
{
    return testenv::fakeMessageBox().texts();
}

// The password is built from the username, so records of the same name from two sides differ in
// more than one field.
store::ServiceRecordClass service(const QString& name, const QString& username, const QString& updateTime)
{
    store::ServiceRecordClass r;
    r.ServiceName = name;
    r.ServiceCategory = "Work";
    r.ServiceUsername = username;
    r.ServicePassword = "pw-" + username;
    r.ServiceType = "Login";
    r.ServiceUpdateTime = updateTime;
    r.ServiceLastUseTime = "0";
    return r;
}

} // namespace portableuitest
