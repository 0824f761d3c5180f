// The main window's side of the lock: the lock sequence and the two buttons
// that lead to it or to the master-password editor, the one-second
// housekeeping tick with the idle lock and the quit watch, activation and
// closing, and the reading of another data file's settings.
#include "mainwindow/ui/main_window.h"
#include "store/core_unlock.h"

#include <QList>
#include <QPointer>

#include "app/ui/app_state.h"
#include "app/ui/quit_guard.h"
#include "app/ui/utilities.h"
#include "crypto/core_block.h"
#include "framework/exceptions.h"
#include "framework/system/message_box.h"
#include "framework/text/text.h"
#include "framework/time/clock.h"
#include "framework/ui/modal.h"
#include "lock/lock_state.h"
#include "lock/ui/links.h"
#include "lock/ui/main_window_link.h"
#include "lock/ui/master_password_dialog.h"
#include "lock/ui/master_recovery_entry_dialog.h"
#include "lock/ui/master_recovery_user_dialog.h"
#include "mainwindow/ui/links.h"
#include "mainwindow/ui/timed_paste.h"
#include "store/data_text_writer.h"
#include "store/error_reporter.h"
#include "store/links.h"
#include "store/store_state.h"

namespace lock::detail {

void startQuickStartHelpTimer()
{
    mainwindow::mainWindowInstance().QuickStartHelpTimer().setMode(fw::Timer::Single);
}

void stopMainWindowBackgroundWork()
{
    // The requests of the account left behind end with its queued work
    // (JobsLink::stopQueuedWork), on both channels.
    mainwindow::mainWindowInstance().QuarterMinuteTimer().setMode(fw::Timer::Off);
}

fw::FolderItem dataFolder()
{
    return mainwindow::mainWindowInstance().PrefFolderFolderItem;
}

void setMainLockButtonVisible(bool visible)
{
    mainwindow::mainWindowInstance().LockButton().setVisible(visible);
}

void setModalDialogOpen(bool open)
{
    mainwindow::links().shell->setModalDialogOpen(open);
}

bool modalDialogOpen()
{
    return mainwindow::links().shell->modalDialogOpen();
}

void suspendAutoLock()
{
    app::state().AutoLockSuspended = true;
}

} // namespace lock::detail

namespace mainwindow {

namespace {

// Spans the lock sequence, also when a step of it fails.
class LockUnderWay {
public:
    LockUnderWay() { lock::state().LockUnderWay = true; }
    ~LockUnderWay() { lock::state().LockUnderWay = false; }
    LockUnderWay(const LockUnderWay&) = delete;
    LockUnderWay& operator=(const LockUnderWay&) = delete;
};

// Hides every window of the program: locked, nothing of the data may show
// but through the unlock. Gives back the windows besides the main window
// and the floater, back to front, for the unlock to show again. No modal
// window or question is open here: each holds the idle lock off while it
// shows, and the padlocks lie behind it.
QList<QPointer<fw::Window>> hideEveryWindow(MainWindow& main)
{
    main.hide();
    lock::links().floater->hide();
    QList<QPointer<fw::Window>> others;
    for (fw::Window* w : fw::WindowRegistry::windows()) {
        if (!w->isVisible())
            continue;
        others.prepend(w);
        w->hide();
    }
    return others;
}

} // namespace

bool MainWindow::idleLockHeldOff()
{
    // A modal window or a question holds it off while it shows, as the
    // windows that suspend it themselves: a lock from inside one would leave
    // it under the unlock window, out of the user's reach, and would run the
    // rest of what asked it once it is answered.
    return app::state().AutoLockSuspended || lock::state().LockUnderWay || fw::modalDepth() > 0
           || fw::questionsOpen() > 0;
}

void MainWindow::lockSession()
{
    if (lock::state().LockUnderWay)
        return;
    lock::updateRecoveryButtonVisibility();
    // A timed paste still pending is abandoned, then the program's text
    // leaves the clipboard.
    endHandoversForLock();
    lock::state().SessionUnlocked = false;
    displayMasterPasswordDialog();
}

void MainWindow::displayMasterPasswordDialog()
{
    store::StoreState& s = store::state();
    lock::LockState& ls = lock::state();

    // A lock runs once: one asked from a loop inside it has nothing to do.
    if (ls.LockUnderWay)
        return;
    const LockUnderWay underWay;

    // Before anything that can wait for the user (a message, the unlock
    // window), the data leaves the screen, and the idle lock and the quit
    // watch rest until the lock is over.
    lock::detail::suspendAutoLock();
    const QList<QPointer<fw::Window>> others = hideEveryWindow(*this);
    // Whichever way the lock came, no paste may fire while locked.
    cancelTimedPaste();

    // A save that fails keeps everything in memory as it was, still to be
    // saved by the next save; the user hears of it once unlocked.
    QString failure;
    const fw::FolderItem savedFile = s.PrefsFile;
    if (s.WindowStateChanged) {
        s.WindowStateChanged = false;
        if (!store::saveDataFile(&failure))
            s.WindowStateChanged = true;
    }

    lock::MasterPasswordDialog& unlock = lock::masterPasswordDialogInstance();
    unlock.MasterPasswordField().setText(QString());
    unlock.StatusText().setText(QString());
    lock::MasterRecoveryUserDialog& recovery = lock::masterRecoveryUserDialogInstance();
    recovery.AnswerField().setText(QString());
    recovery.StatusText().setText(QString());
    lock::updateRecoveryButtonVisibility();

    if (ls.BypassMasterPasswordEntry) {
        ls.BypassMasterPasswordEntry = false;
        ls.SessionUnlocked = true;
    } else if (!s.MasterPassword.isEmpty() || !s.StoredCoreBlock.isEmpty()) {
        unlock.ServiceLoadProgressBar().setVisible(false);
        unlock.FocusTimer().setMode(fw::Timer::Single);
        store::prepareMemoryForUnlock(s.StoredCoreBlock.size());
        fw::showModal(unlock);
    } else {
        lock::showMasterRecoveryEntryDialog();
        ls.SessionUnlocked = true;
        ls.DataUnlocked = true;
    }

    if (!ls.SessionUnlocked) {
        // The quit saves again, and asks when that fails.
        app::armQuitTimer();
        return;
    }
    for (const QPointer<fw::Window>& w : others)
        if (w && !w->isClosed())
            w->show();
    if (s.MainWindowExpanded)
        show();
    else
        lock::links().floater->show();
    // Over the window the unlock gave back, unless another account's data
    // was opened meanwhile.
    if (!failure.isEmpty() && s.PrefsFile == savedFile)
        store::reportError(failure);
    app::resetAutoLockTimer();
}

void MainWindow::LockButton_Action(CanvasButtonClass&)
{
    lockSession();
}

void MainWindow::MasterPasswordButton_Action(CanvasButtonClass&)
{
    lock::MasterRecoveryEntryDialog& editor = lock::masterRecoveryEntryDialogInstance();
    editor.setLeft(left() + 20);
    editor.setTop(top() + 20);
    editor.CancelButton().setCaption(QStringLiteral("Cancel"));
    lock::detail::suspendAutoLock();
    lock::detail::setModalDialogOpen(true);
    editor.prefillMasterPassword(store::state().MasterPassword);
    fw::showModal(editor);
}

void MainWindow::SecondTimer_Action(fw::Timer&)
{
    lock::Links& n = lock::links();
    app::ShellState& shell = app::state();
    store::StoreState& s = store::state();

    const int32_t toQuarter = n.jobs->secondsToQuarterReset();
    if (toQuarter > 0) {
        n.jobs->setSecondsToQuarterReset(toQuarter - 1);
        if (toQuarter - 1 == 0)
            QuarterMinuteTimer().setMode(fw::Timer::Multiple);
    }

    QNServerSocket().poll();

    int32_t& newsAge = lock::state().NewsFetchAge;
    if (newsAge > 0)
        ++newsAge;

    if (!idleLockHeldOff() && s.AutoLockTime != 0 && shell.AutoLockDeadline != 0
        && fw::now().totalSeconds() > shell.AutoLockDeadline) {
        // Runs the unlock window modally; this tick goes on once it is gone.
        lockSession();
    }

    // A lock, a modal window or a question waits for the user even where
    // no window of the list shows (a message box is none of them).
    const bool anyVisible = isVisible() || n.floater->isVisible() || lock::masterPasswordDialogInstance().isVisible()
                            || links().importExport->isVisible() || n.jobs->importDataPromptVisible()
                            || lock::masterRecoveryEntryDialogInstance().isVisible()
                            || lock::masterRecoveryUserDialogInstance().isVisible()
                            || store::links().splash->isVisible();
    const bool waitsForTheUser = lock::state().LockUnderWay || fw::modalDepth() > 0 || fw::questionsOpen() > 0;
    if (s.StartupComplete && !anyVisible && !waitsForTheUser) {
        --InvisibleWindowsCount;
        if (InvisibleWindowsCount == 0)
            app::armQuitTimer();
    } else {
        InvisibleWindowsCount = 8;
    }
}

void MainWindow::Event_Activate()
{
    ForeMost = true;
    lock::detail::setModalDialogOpen(false);
    app::resetAutoLockTimer();
}

void MainWindow::Event_Deactivate()
{
    ForeMost = false;
}

bool MainWindow::Event_CancelClose(bool)
{
    if (lock::state().MainWindowCloseDone)
        return false;
    return app::keepRunningForUnsavedData();
}

void MainWindow::Event_Close()
{
    lock::LockState& ls = lock::state();
    if (ls.MainWindowCloseDone)
        return;
    ls.MainWindowCloseDone = true;
    try {
        // A timed paste still pending is abandoned, then the program's text
        // leaves the clipboard.
        endHandoversForLock();
        if (!app::state().SecondInstanceQuitting)
            lock::links().shell->releaseSingleInstanceLock();
        // Saved already when the close was asked about, unless it came by
        // another way.
        if (!app::state().QuitDataSettled)
            store::saveDataFile();
        lock::links().shell->closeActivityLog();
        if (!app::state().QuitRequested)
            app::armQuitTimer();
    } catch (...) {
        store::reportError(QStringLiteral("4"));
    }
}

bool MainWindow::FileQuit_Action()
{
    app::state().QuitRequested = true;
    return false;
}

// --- another data file's settings ---

namespace {

// Adds the "key value" lines of a data text to the dictionary; counts the
// service-name keys.
void addPairs(fw::Dictionary<QString>& pairs, const QString& text, int32_t& count)
{
    const QStringList pieces = text.split(QChar(13));
    for (const QString& piece : pieces) {
        const qsizetype blank = piece.indexOf(QLatin1Char(' '));
        const QString key = blank > 0 ? piece.left(blank) : QString();
        if (fw::text::contains(key, u"xServiceName"))
            ++count;
        if (!key.isEmpty())
            pairs.set(key, piece.mid(blank + 1));
    }
}

} // namespace

void MainWindow::loadPortableNameValuePairs(const QString& dataText, const QString& password, bool& isOK,
                                            int32_t& errorCode)
{
    try {
        isOK = false;
        errorCode = -1;
        PortablePrefName = std::make_shared<fw::Dictionary<QString>>();
        // The text is UTF-8 already; its characters stay as they are.
        addPairs(*PortablePrefName, dataText, errorCode);
        const QString block = mainWindowInstance().getPortablePrefValue(QStringLiteral("xCoreVaultx"));
        if (!block.isEmpty()) {
            isOK = true;
            const QByteArray plain = crypto::decryptCoreBlock(block, crypto::hashMasterPassword(password));
            if (!plain.isEmpty() && plain.at(0) == 'x')
                addPairs(*PortablePrefName, QString::fromUtf8(plain), errorCode);
        }
    } catch (...) {
        store::reportError(QStringLiteral("MainWindow.loadPortableNameValuePairs"));
    }
}

QString MainWindow::getPortablePrefValue(const QString& key)
{
    try {
        if (!PortablePrefName)
            throw fw::NilObjectException();
        if (PortablePrefName->hasKey(key))
            return PortablePrefName->value(key);
        store::state().PrefKeyMissing = true;
        return QString();
    } catch (...) {
        store::reportError(QStringLiteral("MainWindow.getPortablePrefValue"));
        return QString();
    }
}

} // namespace mainwindow
