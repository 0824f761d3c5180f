/*
 * Brings a desktop account's data into the portable edition in two ways. On a first start
 * takeOverDesktopAccount loads the account's file as the program's own data; after an unlock
 * syncWithDesktopAccount loads it into the main window's second dictionary and lets the main
 * window merge both. The setting xAutoSyncToDesktopx, written by the first, permits the second,
 * and MergeDone stops it from running again once it has gone through.
 */
#include "sync/ui/portable_start.h"

#include "crypto/core_block.h"
#include "framework/text/text.h"
#include "lock/lock_state.h"
#include "mainwindow/ui/main_window.h"
#include "prefs/ui/desktop_account_dialog.h"
#include "store/account_defaults.h"
#include "store/core_unlock.h"
#include "store/data_file.h"
#include "store/data_loader.h"
#include "store/error_reporter.h"
#include "store/settings_dictionary.h"
#include "store/store_state.h"
#include "store/text_helpers.h"
#include "sync/portable_state.h"

namespace portable {

namespace {

// Reads the account's data file and opens its core block with the
// password; false (and the data in memory undefined) when it does not open.
bool openDesktopData(const fw::FolderItem& file, const QString& password)
{
    if (file.isNil() || !file.exists())
        return false;
    const QString text = QString::fromUtf8(store::readDataFile(file));
    if (text.isEmpty())
        return false;
    // The loads change the store before the password is tested. A caller that gets false must
    // therefore set the data up again, as takeOverDesktopAccount does with the defaults.
    store::loadMasterNameValuePairs(text);
    store::loadServiceData(QString());
    const QString block = store::state().StoredCoreBlock;
    return !block.isEmpty() && store::unlockCoreBlock(block, crypto::hashMasterPassword(password));
}

} // namespace

fw::FolderItem accountDataFile(const fw::FolderItem& folder, const QString& account)
{
    // The comparison ignores case, so "default" also gives "Prefs.txt"; "Work" gives
    // "Prefs-Work.txt".
    if (fw::text::eq(account, QStringLiteral("Default")))
        return folder.child(QStringLiteral("Prefs.txt"));
    return folder.child(QStringLiteral("Prefs-") + account + QStringLiteral(".txt"));
}

bool takeOverDesktopAccount(const fw::FolderItem& desktopDataFolder)
{
    const prefs::DesktopAccountChoice choice = prefs::askForDesktopAccount();
    bool taken = false;
    if (choice.AutoSyncToDesktopChoice && !choice.DesktopAccountPassword.isEmpty())
        taken = openDesktopData(accountDataFile(desktopDataFolder, choice.DesktopAccountName),
                                choice.DesktopAccountPassword);
    if (taken) {
        lock::state().BypassMasterPasswordEntry = true;
        lock::state().DataUnlocked = true;
    } else {
        store::setDefaultPreferences(QStringLiteral("Default"));
        // Set after the defaults, so that they cannot replace the user's choice.
        store::state().AutoSyncToDesktop = choice.AutoSyncToDesktopChoice;
    }
    // Written last, into the pairs that were just loaded or set to defaults. With auto-sync chosen
    // but a wrong password this still stores true, so a later unlock can merge.
    mainwindow::mainWindowInstance().setMasterPrefValue(QStringLiteral("xAutoSyncToDesktopx"),
                                                        store::booleanText(taken || choice.AutoSyncToDesktopChoice));
    return taken;
}

void syncWithDesktopAccount(const fw::FolderItem& dataFolder, const QString& account, const QString& password)
{
    PortableState& s = state();
    // The setting must read exactly "true"; a missing or empty value means no merge.
    if (s.MergeDone || store::getPrefValue(QStringLiteral("xAutoSyncToDesktopx")) != QLatin1String("true")
        || account == QLatin1String("None"))
        return;

    mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
    const fw::FolderItem file = accountDataFile(dataFolder, account);
    const bool exists = !file.isNil() && file.exists();
    // A missing file merges with no records: nothing of an earlier data
    // text may stand in for it.
    const QString text = exists ? QString::fromUtf8(store::readDataFile(file)) : QString();
    bool hasCoreBlock = false;
    int32_t serviceNames = -1;
    main.loadPortableNameValuePairs(text, password, hasCoreBlock, serviceNames);
    // The -1 set before the load still stands when the file did not open. For a missing file it is
    // no error, and the merge goes ahead.
    if (serviceNames == -1 && exists) {
        store::reportError(QStringLiteral("The master password of the selected desktop account and your portable "
                                          "account do not match, so no data was synced."));
        // MergeDone stays false, so the next unlock can try again.
        return;
    }
    main.syncMasterAndPortableServices();
    store::loadServicesFromPairs();
    // Also reached when the file was missing, so a file that appears later in the run is not
    // merged.
    s.MergeDone = true;
}

} // namespace portable
