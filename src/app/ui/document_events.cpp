// The New Document and Open Document events: from a launched program to
// loaded data behind the unlock window.
#include "app/ui/app.h"
#include "app/ui/app_state.h"
#include "app/ui/utilities.h"
#include "config/build_switches.h"
#include "floater/ui/floater_window.h"
#include "framework/files/special_folders.h"
#include "framework/loop/yield.h"
#include "framework/ui/repaint.h"
#include "info/ui/message_windows.h"
#include "lock/lock_state.h"
#include "lock/ui/master_password_dialog.h"
#include "mainwindow/ui/main_window.h"
#include "prefs/ui/preferences_dialog.h"
#include "server/request_channel.h"
#include "server/server_state.h"
#include "store/account_defaults.h"
#include "store/category_helpers.h"
#include "store/data_file.h"
#include "store/data_folder_files.h"
#include "store/data_loader.h"
#include "store/data_text_writer.h"
#include "store/error_reporter.h"
#include "store/settings_dictionary.h"
#include "store/store_state.h"
#include "store/ui/splash_dialog.h"
#include "store/unreadable_data_file.h"
#include "sync/ui/portable_start.h"
#include "themes/ui/button_style.h"

namespace app {

namespace {

const char* const kVersion10Prefix = "Prefs-v1.0 Backup";

// Fills the settings dictionary from a data file's text (its UTF-8 bytes,
// each value made text on its own) and applies it; a version-1.0 file is
// copied into the backup folder first.
void loadDataText(const QByteArray& text)
{
    store::loadMasterNameValuePairsUtf8(text);
    if (store::getPrefValue(QStringLiteral("xVersionx")) == QLatin1String("1.0"))
        backupDataFile(store::state().PrefsFile, QString::fromLatin1(kVersion10Prefix));
    store::loadServiceData(QString());
}

// The preferences window follows the loaded settings, and the buttons take
// the chosen style.
void prepareWindowsFromSettings()
{
    prefs::PreferencesDialog& preferences = prefs::preferencesDialogInstance();
    preferences.buildSkinsMenu();
    preferences.setOtherPrefControls();
    selectPopupItemByText(&preferences.ButtonStyleMenu(), store::state().ButtonStyle);
    themes::applyButtonStyle();
}

void sendValidateCommand()
{
    const server::ServerState& s = server::state();
    if (s.isQNServerMode)
        server::doQNSCommand(0, s.QNServerIPAddress, false);
}

void hideSplashAfterItsTime()
{
    store::SplashDialog& splash = store::splashDialogInstance();
    if (splash.isVisible()) {
        waitForSplashTime();
        splash.hide();
    }
}

void finishDocumentEvent()
{
    mainwindow::mainWindowInstance().SecondTimer().setMode(fw::Timer::Multiple);
    store::state().StartupComplete = true;
}

// Before other data replaces the data in memory, the data in memory is
// saved the normal way (the save writes only when something changed).
void saveLoadedData()
{
    store::StoreState& s = store::state();
    if (!s.StartupComplete || !lock::state().DataUnlocked || s.PrefsFile.isNil())
        return;
    store::saveDataFile();
}

} // namespace

void App::Event_NewDocument()
{
    try {
        NewDocumentEventPending = true;
        DocumentLaunchedQN = false;
        if (!state().OpenEventFinished || quitPending())
            return;
        NewDocumentEventPending = false;

        store::StoreState& st = store::state();
        mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
        st.PrefsFile = main.PrefFolderFolderItem.child(QStringLiteral("Prefs.txt"));
        if (state().DataFolderExisted) {
            const QByteArray text = store::readDataFile(st.PrefsFile);
            switch (store::setAsideUnreadableDataFile(st.PrefsFile, text)) {
            case store::UnreadableDataFile::NotApplicable:
                loadDataText(text);
                store::removeStaleSaveTemporaries(main.PrefFolderFolderItem);
                break;
            case store::UnreadableDataFile::SetAside:
                // The unreadable file is safe in the backup folder; the user
                // chose to start afresh.
                store::setDefaultPreferences(QStringLiteral("Default"));
                break;
            case store::UnreadableDataFile::SetAsideAndQuit:
            case store::UnreadableDataFile::CouldNotSetAside:
                // The user chose to quit, or nothing may write over the file
                // that could not be moved.
                armQuitTimer();
                return;
            }
        } else if constexpr (config::kPortableEdition) {
            // The portable edition's first start may take over a desktop
            // account instead of starting empty.
            portable::takeOverDesktopAccount(fw::specialFolders().dataFolder());
        } else {
            store::setDefaultPreferences(QStringLiteral("Default"));
        }

        store::SplashDialog& splash = store::splashDialogInstance();
        if (splash.isVisible()) {
            splash.StatusText().setText(QStringLiteral("Checking resources..."));
            fw::repaintNow(&splash.StatusText());
        }
        store::rebuildCategoryMenus();
        store::selectServiceInMenus(st.LastSelectedService);
        main.changeServiceLabels();
        prepareWindowsFromSettings();
        if (!st.MasterPassword.isEmpty()) {
            main.LockButton().show();
            floater::floaterWindowInstance().LockButton().show();
        }
        sendValidateCommand();
        st.EnableAutoDistribution = true;
        hideSplashAfterItsTime();

        main.displayMasterPasswordDialog();

        const QString serverNews = server::state().QNServerNewsText;
        if (!serverNews.isEmpty())
            info::newsDialogInstance().processNewsFile(serverNews, false, true);
        if (st.Services.isEmpty())
            mainwindow::mainWindowInstance().QuickStartHelpTimer().setMode(fw::Timer::Single);
        else if (st.GetNewsOnLaunch)
            info::newsDialogInstance().getLatestNews();
        finishDocumentEvent();
    } catch (...) {
        store::reportError(QStringLiteral("1"));
    }
}

void App::Event_OpenDocument(const fw::FolderItem& item)
{
    try {
        OpenDocumentEventPending = true;
        ItemStore = item;
        DocumentLaunchedQN = true;
        if (!state().OpenEventFinished || quitPending())
            return;
        OpenDocumentEventPending = false;

        saveLoadedData();
        store::StoreState& st = store::state();
        st.PrefsFile = ItemStore;
        const QByteArray text = store::readDataFile(st.PrefsFile);
        if (text.isEmpty()) {
            st.PrefsFile = fw::FolderItem();
            store::reportError(QStringLiteral("The selected Quendrel data file is corrupt."));
            armQuitTimer();
            return;
        }
        loadDataText(text);
        prepareWindowsFromSettings();
        sendValidateCommand();
        st.EnableAutoDistribution = true;
        hideSplashAfterItsTime();
        if (!lock::masterPasswordDialogInstance().isVisible())
            mainwindow::mainWindowInstance().displayMasterPasswordDialog();
        finishDocumentEvent();
    } catch (...) {
        store::reportError(QStringLiteral("3"));
    }
}

} // namespace app
