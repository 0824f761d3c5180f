// The application's Open event: the whole launch of the program.
#include <QColor>

#include "app/ui/app.h"
#include "app/ui/app_state.h"
#include "app/ui/data_folder.h"
#include "app/ui/menu_bar.h"
#include "app/ui/monitor_dialog.h"
#include "app/ui/process_info.h"
#include "app/ui/utilities.h"
#include "distribution/job_list.h"
#include "floater/ui/floater_window.h"
#include "framework/files/special_folders.h"
#include "framework/loop/yield.h"
#include "framework/platform.h"
#include "framework/system/system_info.h"
#include "framework/text/text.h"
#include "framework/time/clock.h"
#include "framework/time/locale_texts.h"
#include "framework/ui/input/keyboard.h"
#include "framework/ui/modal.h"
#include "framework/ui/repaint.h"
#include "info/ui/message_windows.h"
#include "lock/lock_state.h"
#include "lock/ui/master_password_dialog.h"
#include "lock/ui/master_recovery_user_dialog.h"
#include "mainwindow/ui/main_window.h"
#include "prefs/ui/preferences_dialog.h"
#include "server/request_channel.h"
#include "server/server_state.h"
#include "server/settings_file.h"
#include "server/ui/settings_dialog.h"
#include "store/error_reporter.h"
#include "store/service_table.h"
#include "store/settings_dictionary.h"
#include "store/store_state.h"
#include "store/ui/splash_dialog.h"
#include "themes/ui/button_style.h"
#include "transfer/activity_log.h"
#include "transfer/transfer_state.h"

namespace app {

namespace t = fw::text;

namespace {

bool controlAndShiftHeld()
{
    const auto& keyboard = fw::platform().keyboard;
    return keyboard && keyboard->control() && keyboard->shift();
}

QString systemVersionText()
{
    const auto& info = fw::platform().systemInfo;
    return info ? info->osVersionString() : QString();
}

} // namespace

void App::Event_Open()
{
    try {
        ShellState& s = state();

        // Background activity and single instance.
        {
            std::unique_ptr<NSProcessInfo> info = NSProcessInfo::processInfo();
            mainwindow::mainWindowInstance().token =
                info->beginActivityWithOptions(kUserInitiatedActivity, QString::fromLatin1(kBackgroundActivityReason));
        }
        delete s.QuitTimer.data();
        s.QuitTimer = new QuitTimerClass(this);
        s.QuitTimer->setMode(fw::Timer::Off);
        s.SecondInstanceQuitting = false;
        if (!lockTheDataFolder()) {
            // Another copy runs: quit 100 ms from now, touching nothing.
            s.QuitTimer->setMode(fw::Timer::Single);
            s.SecondInstanceQuitting = true;
            finishLaunch();
            return;
        }

        // Constants and shared objects.
        store::StoreState& st = store::state();
        s.ProgramVersion = QString::fromLatin1(kProgramVersion);
        st.CharCR = QString(QChar(13));
        st.CharLF = QString(QChar(10));
        st.CharCRLF = QStringLiteral("\r\n");
        st.CharTAB = QString(QChar(9));
        s.CharNUL = QString(QChar(0));
        s.CharBackspace = QString(QChar(8));
        s.CharDelete = QString(QChar(127));
        s.CharLeftArrow = QString(QChar(28));
        s.CharRightArrow = QString(QChar(29));
        st.MessageLineEnd = st.CharCR;
        PathSeparator = QStringLiteral(":");
        s.HelpTextColor = QColor(0, 0, 0);
        s.HelpTextAlertColor = QColor(170, 0, 0);
        s.FloaterAvailable = true;
        s.MainWindowFullHeight = mainwindow::mainWindowInstance().height();
        s.MainWindowCompactHeight = 64;
        s.OSVersionText = systemVersionText();
        if (t::eq(t::left(s.OSVersionText, 8), u"Mac OS X"))
            s.OSVersionText = QStringLiteral("Mac OS X");
        if (!isMacOSX()) {
            prefs::preferencesDialogInstance().TransparencySlider().hide();
            prefs::preferencesDialogInstance().TransparencyTitleText().hide();
        }
        store::initReservedCategoryNames();
        fw::SpecialFolders& folders = fw::specialFolders();
        s.ProgramDataFolder = folders.nextToProgram(QStringLiteral("Data"));
        s.SkinsFolder = folders.nextToProgram(QStringLiteral("Skins"));
        s.UserManualFile = folders.nextToProgram(QStringLiteral("User_Manual")).child(QStringLiteral("contents.html"));
        if (!s.SkinsFolder.isNil() && s.SkinsFolder.exists()) {
            s.ButtonSetsFolder = s.SkinsFolder.child(QStringLiteral("Button_Sets"));
            themes::loadCustomButtonSets();
        }
        s.ApplicationTitle = QStringLiteral("Quendrel ");
        delete s.AutoLockTimer.data();
        s.AutoLockTimer = new info::AutoLockTimerClass(this);
        s.AutoLockTimer->setMode(fw::Timer::Off);
        st.AutoLockTime = 0;
        store::clearSettingsPairs();
        st.UserNameAccount = QStringLiteral("Default");
        if (controlAndShiftHeld()) {
            MonitorDialog& monitor = monitorDialogInstance();
            monitor.show();
            monitor.MsgField()->setText(QString());
        }
        lock::masterPasswordDialogInstance().setTitle(s.ApplicationTitle);
        mainwindow::mainWindowInstance().setTitle(s.ApplicationTitle);
        floater::floaterWindowInstance().setTitle(s.ApplicationTitle);
        lock::masterRecoveryUserDialogInstance().setTitle(s.ApplicationTitle);
        themes::applyTextSizes();
        isCustomQuitImmediately = false;

        // Data folder.
        if (!setUpDataFolder()) {
            armQuitTimer();
            finishLaunch();
            return;
        }
        const fw::FolderItem data = mainwindow::mainWindowInstance().PrefFolderFolderItem;
        server::state().QNServerSettingsFile = data.child(QStringLiteral("QNServer.txt"));
        prefs::preferencesDialogInstance().AutoSyncCheckBox().hide();

        // Central-server settings: without a usable server address the
        // user supplies one, or leaves by "Quit".
        server::state().isQNServerMode = server::loadQNServerPrefs();
        server::configureQNServerSocket();
        if (!server::loadQNServerPrefs()) {
            server::QNServerDialog& settings = server::qnServerDialogInstance();
            settings.DoneButton->setCaption(QStringLiteral("Quit"));
            fw::showModal(settings);
        }
        info::hideQuickStartNewsControls();
        prefs::preferencesDialogInstance().GetNewsOnLaunchCheckBox().hide();

        s.OpenEventFinished = true;
        // "Quit" chosen, or a quit that came meanwhile (a signal, the
        // system's) has ended the settings window: nothing more is made.
        if (isCustomQuitImmediately || fw::Application::quitting()) {
            s.QuitTimer->setMode(fw::Timer::Single);
            finishLaunch();
            return;
        }

        // Splash, companion files and activity log.
        store::SplashDialog& splash = store::splashDialogInstance();
        splash.VersionText().setText(QStringLiteral("v") + QString::fromLatin1(kProgramVersion));
        splash.show();
        fw::repaintNow(&splash);
        s.SplashShownTicks = fw::ticks();
        info::state().NewsFile = data.child(QStringLiteral("News.txt"));
        distribution::jobs().ImportExportPrefsFile = data.child(QStringLiteral("ImportExportPrefs.txt"));
        transfer::state().DistributionLogFile = data.child(QStringLiteral("DistributionLog.txt"));
        s.BackupFolder = data.child(QStringLiteral("Backups"));
        s.DataLogFile = data.child(QStringLiteral("DataLog.txt"));
        info::NewsDialog& news = info::newsDialogInstance();
        news.processNewsFile(news.loadNewsFile(), true, false);
        if (!s.BackupFolder.isNil() && !s.BackupFolder.exists())
            s.BackupFolder.createAsFolder();
        openActivityLog();

        // Main window and shared windows.
        mainwindow::mainWindowInstance().VersionText().setText(QStringLiteral("v") + s.ProgramVersion);
        s.UserManualPresent = !s.UserManualFile.isNil() && s.UserManualFile.exists();
        info::state().SharedMessageDialog = fw::create<info::GeneralMessageDialog>();
        fw::PopupMenu& accounts = prefs::preferencesDialogInstance().UserAccountPopupMenu();
        if (accounts.listCount() > 0)
            accounts.setListIndex(0);
        lock::state().OnlineSyncStampByAccount = fw::Dictionary<double>();
        lock::state().OnlineSyncStampByAccount.set(QStringLiteral("Default"), 0);

        // A document event that came too early runs now (only one of them).
        if (NewDocumentEventPending)
            NewDocument();
        else if (OpenDocumentEventPending)
            OpenDocument(ItemStore);

        finishLaunch();
    } catch (...) {
        store::reportError(QStringLiteral("2"));
    }
}

bool App::lockTheDataFolder()
{
    QNMutex = std::make_unique<fw::SingleInstanceLock>();
    // A copy of this session runs, on this data folder or another: this one
    // quits without a word and without touching any folder, as the first is
    // on the same desktop. An older build still running, which takes no
    // data folder lock, is stopped here too.
    if (!QNMutex->tryEnter())
        return false;
    DataFolderLockOutcome locked = lockDataFolder(productionDataFolderPlaces());
    DataFolderLock = std::move(locked.lock);
    // No folder to lock: the data folder's own step says why.
    const bool mayRun = !DataFolderLock || mayRunOnDataFolder(*DataFolderLock);
    if (!mayRun) {
        QNMutex->leave();
        // A folder made for the lock goes again, as it came: empty.
        if (locked.made)
            locked.dataFolder.remove();
    }
    return mayRun;
}

bool App::setUpDataFolder()
{
    ShellState& s = state();
    const DataFolderOutcome outcome = prepareDataFolder(productionDataFolderPlaces());
    mainwindow::mainWindowInstance().PrefFolderFolderItem = outcome.dataFolder;
    s.LegacyDataFolder = outcome.legacyDataFolder;
    s.DataFolderExisted = outcome.existed;
    s.DataFolderRightsNotice = outcome.rightsNotice;
    if (!outcome.rightsNotice.isEmpty())
        monitorDialogInstance().WriteMessage(true, outcome.rightsNotice);
    if (!outcome.failure.isEmpty()) {
        store::reportError(outcome.failure);
        return false;
    }
    return true;
}

void App::openActivityLog()
{
    transfer::TransferState& tr = transfer::state();
    const fw::FolderItem& file = tr.DistributionLogFile;
    if (file.isNil())
        return;
    const bool isNew = !file.exists();
    tr.DistributionLogStream =
        isNew ? file.createBinaryFile(QStringLiteral("text/plain")) : file.openAsBinaryFile(true);
    fw::BinaryStream* stream = tr.DistributionLogStream.get();
    if (!stream)
        return;
    stream->setPosition(stream->length());
    if (!isNew)
        transfer::writeLogEntry(QString());
    const fw::Date now = fw::now();
    transfer::writeLogEntry(QStringLiteral("Quendrel launch date: ") + formatTimeLower(now) + QLatin1Char(' ')
                            + fw::LocaleTexts().abbreviatedDate(now));
    if (!state().DataFolderRightsNotice.isEmpty())
        transfer::writeLogEntry(state().DataFolderRightsNotice);
}

void App::finishLaunch()
{
    if (fw::MenuItem* sync = SyncMenu())
        sync->close();
    if (fw::MenuItem* backup = BackupMenu())
        backup->close();
    info::newsDialogInstance().setTitle(QStringLiteral("Security News / Policy"));
    store::state().GetNewsOnLaunch = true;
    prefs::preferencesDialogInstance().UserAccountGroupBox().hide();
}

} // namespace app
