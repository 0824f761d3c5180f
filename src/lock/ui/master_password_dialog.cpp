#include "lock/ui/master_password_dialog.h"

#include <QWidget>

#include "app/ui/app_state.h"
#include "app/ui/bundle_pictures.h"
#include "app/ui/utilities.h"
#include "config/build_switches.h"
#include "crypto/core_block.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "framework/ui/menu/menu_model.h"
#include "lock/lock_state.h"
#include "lock/password_check.h"
#include "lock/ui/control_helpers.h"
#include "lock/ui/links.h"
#include "lock/ui/main_window_link.h"
#include "lock/ui/master_recovery_entry_dialog.h"
#include "lock/ui/master_recovery_user_dialog.h"
#include "store/account_defaults.h"
#include "store/category_helpers.h"
#include "store/core_unlock.h"
#include "store/data_text_writer.h"
#include "store/error_reporter.h"
#include "store/save_before_leaving.h"
#include "store/store_state.h"
#include "sync/ui/portable_start.h"

namespace lock {

namespace {

const QString kDefaultAccount = QStringLiteral("Default");

} // namespace

MasterPasswordDialog::MasterPasswordDialog()
    : fw::Window(fw::WindowKind::Document, true)
{
}

MasterPasswordDialog::~MasterPasswordDialog() = default;

void MasterPasswordDialog::layoutControls()
{
    setTitle(QStringLiteral("Quendrel"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setBounds(left(), top(), 262, 114);
    setFixedSize(262, 114);
    createControls();
    AddMenuHandlers(*this);
}

void MasterPasswordDialog::createControls()
{
    masterPasswordField_ = detail::placedText(new fw::TextField(this), 140, 26, 114, 22);
    masterPasswordField_->setObjectName(QStringLiteral("MasterPasswordField"));
    masterPasswordField_->setPassword(true);
    masterPasswordField_->setLimitText(60);
    fw::connectHandler(QStringLiteral("MasterPasswordDialog.MasterPasswordField_KeyDown"),
                       masterPasswordField_->keyDown,
                       [this](QString key) { return MasterPasswordField_KeyDown(MasterPasswordField(), key); });

    masterPasswordTitleText_ = detail::placedText(new fw::Label(this), 140, 4, 113, 20);
    masterPasswordTitleText_->setObjectName(QStringLiteral("MasterPasswordTitleText"));
    masterPasswordTitleText_->setText(QStringLiteral("Master Password:"));

    enterButton_ = detail::placedText(new fw::PushButton(this, QStringLiteral("Enter")), 140, 79, 69, 25);
    enterButton_->setObjectName(QStringLiteral("EnterButton"));
    setDefaultButton(enterButton_);
    fw::connectHandler(QStringLiteral("MasterPasswordDialog.EnterButton_Action"), enterButton_->action,
                       [this] { EnterButton_Action(EnterButton()); });

    quitButton_ = detail::placedText(new fw::PushButton(this, QStringLiteral("Quit")), 10, 79, 69, 25);
    quitButton_->setObjectName(QStringLiteral("QuitButton"));
    fw::connectHandler(QStringLiteral("MasterPasswordDialog.QuitButton_Action"), quitButton_->action,
                       [this] { QuitButton_Action(QuitButton()); });

    statusText_ = detail::placedText(new fw::Label(this), 10, 53, 243, 20);
    statusText_->setObjectName(QStringLiteral("StatusText"));

    recoveryButton_ = detail::placed(new app::CanvasButtonClass(this), 223, 75, 32, 32);
    recoveryButton_->setObjectName(QStringLiteral("MasterPasswordRecoveryButton"));
    recoveryButton_->setFocusPolicy(Qt::NoFocus);
    recoveryButton_->setAttribute(Qt::WA_TranslucentBackground);
    detail::giveDefaultPictures(*recoveryButton_, &app::upkeysPicture);
    fw::connectHandler(QStringLiteral("MasterPasswordDialog.MasterPasswordRecoveryButton_MouseUp"),
                       recoveryButton_->mouseUp, [this](int x, int y) {
                           MasterPasswordRecoveryButton_MouseUp(MasterPasswordRecoveryButton(), x, y);
                       });
    fw::connectHandler(QStringLiteral("MasterPasswordDialog.MasterPasswordRecoveryButton_MouseDown"),
                       recoveryButton_->mouseDown, [this](int x, int y) {
                           return MasterPasswordRecoveryButton_MouseDown(MasterPasswordRecoveryButton(), x, y);
                       });
    fw::connectHandler(QStringLiteral("MasterPasswordDialog.MasterPasswordRecoveryButton_Action"),
                       recoveryButton_->action,
                       [this] { MasterPasswordRecoveryButton_Action(MasterPasswordRecoveryButton()); });
    MasterPasswordRecoveryButton_Open(*recoveryButton_);

    focusTimer_ = new fw::Timer(this, QStringLiteral("MasterPasswordDialog.FocusTimer"));
    focusTimer_->setPeriod(1000);
    focusTimer_->setMode(fw::Timer::Off);
    fw::connectHandler(QStringLiteral("MasterPasswordDialog.FocusTimer_Action"), focusTimer_->actionEvent,
                       [this](fw::Timer& t) { FocusTimer_Action(t); });

    userAccountPopupMenu_ = detail::placed(new fw::PopupMenu(this), 8, 26, 120, 22);
    userAccountPopupMenu_->setObjectName(QStringLiteral("UserAccountPopupMenu"));
    userAccountPopupMenu_->addRow(kDefaultAccount);
    userAccountPopupMenu_->setListIndex(0);
    fw::connectHandler(QStringLiteral("MasterPasswordDialog.UserAccountPopupMenu_MouseDown"),
                       userAccountPopupMenu_->mouseDown,
                       [this](int x, int y) { return UserAccountPopupMenu_MouseDown(UserAccountPopupMenu(), x, y); });
    fw::connectHandler(QStringLiteral("MasterPasswordDialog.UserAccountPopupMenu_Change"),
                       userAccountPopupMenu_->change, [this] { UserAccountPopupMenu_Change(UserAccountPopupMenu()); });

    userNameTitleText_ = detail::placedText(new fw::Label(this), 10, 4, 123, 20);
    userNameTitleText_->setObjectName(QStringLiteral("UserNameTitleText"));
    userNameTitleText_->setText(QStringLiteral("Username:"));

    removeStatusMsgTimer_ = new fw::Timer(this, QStringLiteral("MasterPasswordDialog.RemoveStatusMsgTimer"));
    removeStatusMsgTimer_->setPeriod(4000);
    removeStatusMsgTimer_->setMode(fw::Timer::Off);
    fw::connectHandler(QStringLiteral("MasterPasswordDialog.RemoveStatusMsgTimer_Action"),
                       removeStatusMsgTimer_->actionEvent, [this](fw::Timer& t) { RemoveStatusMsgTimer_Action(t); });

    serviceLoadProgressBar_ = detail::placed(new fw::ProgressBar(this), 85, 82, 48, 20);
    serviceLoadProgressBar_->setObjectName(QStringLiteral("ServiceLoadProgressBar"));
    serviceLoadProgressBar_->setMaximum(100);
    serviceLoadProgressBar_->setValue(0);
    serviceLoadProgressBar_->setVisible(false);

    moveTimer_ = new fw::Timer(this, QStringLiteral("MasterPasswordDialog.MasterPasswordDialogMoveTimer"));
    moveTimer_->setPeriod(250);
    moveTimer_->setMode(fw::Timer::Off);
    fw::connectHandler(QStringLiteral("MasterPasswordDialog.MasterPasswordDialogMoveTimer_Action"),
                       moveTimer_->actionEvent, [this](fw::Timer& t) { MasterPasswordDialogMoveTimer_Action(t); });

    // Tab order follows the tab indexes.
    QWidget::setTabOrder(masterPasswordField_, enterButton_);
    QWidget::setTabOrder(enterButton_, quitButton_);
    QWidget::setTabOrder(quitButton_, userAccountPopupMenu_);
    setFocusAtShowing(masterPasswordField_);
}

// --- keys and buttons ---

bool MasterPasswordDialog::MasterPasswordField_KeyDown(fw::TextField&, const QString& key)
{
    if (key == QString(QChar(13))) {
        detail::setModalDialogOpen(false);
        doEnterAction();
        return true;
    }
    return false;
}

void MasterPasswordDialog::EnterButton_Action(fw::PushButton&)
{
    detail::setModalDialogOpen(false);
    doEnterAction();
}

void MasterPasswordDialog::QuitButton_Action(fw::PushButton&)
{
    hide();
}

bool MasterPasswordDialog::MasterPasswordRecoveryButton_MouseDown(app::CanvasButtonClass& button, int x, int y)
{
    return button.setButtonDownPict(x, y);
}

void MasterPasswordDialog::MasterPasswordRecoveryButton_MouseUp(app::CanvasButtonClass& button, int x, int y)
{
    button.setButtonUpPict(x, y);
}

void MasterPasswordDialog::MasterPasswordRecoveryButton_Open(app::CanvasButtonClass&) {}

void MasterPasswordDialog::MasterPasswordRecoveryButton_Action(app::CanvasButtonClass&)
{
    const store::TextArray& questions = store::state().MasterQuestionArray;
    // Without questions there is nothing to answer (the button should not
    // be showing at all then).
    if (questions.isEmpty())
        return;

    MasterPasswordField().setText(QString());
    MasterRecoveryUserDialog& recovery = masterRecoveryUserDialogInstance();
    recovery.QuestionIndex = 0;
    recovery.QuestionText().setText(questions.at(0));
    recovery.PreviousButton().setEnabled(false);
    recovery.AnswerArray = store::TextArray();
    for (long i = 0; i < questions.count(); ++i)
        recovery.AnswerArray.append(QString());
    detail::suspendAutoLock();
    detail::setModalDialogOpen(true);
    fw::showModal(recovery);
}

bool MasterPasswordDialog::UserAccountPopupMenu_MouseDown(fw::PopupMenu&, int, int)
{
    isUserAccountPopopMenu = true;
    return false;
}

// --- timers ---

void MasterPasswordDialog::FocusTimer_Action(fw::Timer&)
{
    MasterPasswordField().setFocus();
}

void MasterPasswordDialog::RemoveStatusMsgTimer_Action(fw::Timer&)
{
    StatusText().setText(QString());
    ServiceLoadProgressBar().setVisible(false);
}

void MasterPasswordDialog::MasterPasswordDialogMoveTimer_Action(fw::Timer& timer)
{
    store::UnlockWindowSlide& slide = state().UnlockWindowSlide;
    if (slide.stepCount == 4) {
        setLeft(slide.targetLeft);
        setTop(slide.targetTop);
        timer.setMode(fw::Timer::Off);
        MasterPasswordField().setFocus();
        return;
    }
    setLeft(slide.startLeft + slide.stepCount * slide.stepLeft);
    setTop(slide.startTop + slide.stepCount * slide.stepTop);
    ++slide.stepCount;
}

// --- window events ---

void MasterPasswordDialog::onActivate()
{
    MasterPasswordField().setFocus();
}

void MasterPasswordDialog::onMoved()
{
    store::saveWindowPositions();
    MasterRecoveryUserDialog& recovery = masterRecoveryUserDialogInstance();
    recovery.setLeft(left() + 40);
    recovery.setTop(top() + 40);
    state().MasterPasswordDialogMoved = true;
}

void MasterPasswordDialog::onMouseEnter()
{
    if (app::isMacOSX())
        fw::setWindowOpacity(this, 1.0);
}

void MasterPasswordDialog::onMouseExit()
{
    if (app::isMacOSX())
        fw::setWindowOpacity(this, (10.0 - store::state().WindowTransparency) / 10.0);
}

void MasterPasswordDialog::onEnableMenuItems()
{
    if (fw::MenuModel* model = fw::MenuModel::application())
        if (fw::MenuItem* item = model->find(QStringLiteral("SyncShowMonitorItem")))
            item->enable();
}

// --- menus ---

void MasterPasswordDialog::AddMenuHandlers(fw::Window& window)
{
    window.addMenuHandler(QStringLiteral("FileQuit"), [this] { return FileQuit_Action(); });
    window.addMenuHandler(QStringLiteral("SyncShowMonitorItem"), [this] { return SyncShowMonitorItem_Action(); });
}

bool MasterPasswordDialog::FileQuit_Action()
{
    app::state().QuitRequested = true;
    return false;
}

bool MasterPasswordDialog::SyncShowMonitorItem_Action()
{
    ShellServices& shell = *links().shell;
    shell.showMonitor();
    shell.writeMonitorMessage(true, QStringLiteral("Detected OS: ") + app::state().OSVersionText);
    shell.writeMonitorMessage(true, QStringLiteral("Username: ") + store::state().UserNameAccount);
    shell.writeMonitorMessage(true, QStringLiteral("No. of services loaded: ")
                                        + fw::format(double(store::serviceCount()), u"#"));
    return true;
}

// --- the check of the master password ---

void MasterPasswordDialog::setInputsEnabled(bool enabled)
{
    QuitButton().setEnabled(enabled);
    EnterButton().setEnabled(enabled);
    MasterPasswordRecoveryButton().setEnabled(enabled);
    UserAccountPopupMenu().setEnabled(enabled);
    MasterPasswordField().setEnabled(enabled);
}

bool MasterPasswordDialog::checkPassword(bool& reloaded)
{
    store::StoreState& s = store::state();
    const QString typed = MasterPasswordField().text();
    reloaded = false;
    // With no core block, or with data changed in memory since it was
    // opened, the password in memory decides.
    if (s.StoredCoreBlock.isEmpty() || s.ServiceDataChanged)
        return masterPasswordMatches(typed, s.MasterPassword);
    // Otherwise the typed text must open the core block, which loads the
    // master data and the services.
    reloaded = store::unlockCoreBlock(s.StoredCoreBlock, crypto::hashMasterPassword(typed));
    return reloaded;
}

void MasterPasswordDialog::doEnterAction()
{
    UserAccountPopupMenu().setEnabled(false);
    QuitButton().setEnabled(false);
    EnterButton().setEnabled(false);
    MasterPasswordField().setEnabled(false);
    MasterPasswordRecoveryButton().setEnabled(false);
    StatusText().setText(QString());

    try {
        bool reloaded = false;
        if (checkPassword(reloaded)) {
            // The portable edition merges the desktop account's data once
            // the typed password has opened this data.
            if constexpr (config::kPortableEdition)
                if (reloaded)
                    portable::syncWithDesktopAccount(detail::dataFolder(), UserAccountPopupMenu().text(),
                                                     MasterPasswordField().text());
            unlockSucceeded(reloaded);
        } else
            unlockFailed();
    } catch (...) {
        // The controls must come back whatever failed.
        store::reportError(QStringLiteral("MasterPasswordDialog.doEnterAction"));
    }

    UserAccountPopupMenu().setEnabled(store::state().AutoSyncToDesktop);
    QuitButton().setEnabled(true);
    EnterButton().setEnabled(true);
    MasterPasswordField().setEnabled(true);
    MasterPasswordRecoveryButton().setEnabled(true);
}

void MasterPasswordDialog::unlockSucceeded(bool reloaded)
{
    store::StoreState& s = store::state();
    Links& n = links();

    if (reloaded) {
        s.CategoryChoiceRestored = false;
        store::rebuildCategoryMenus();
        store::MainWindowControls& main = *store::links().mainWindow;
        main.rebuildServiceMenu();
        main.changeServiceLabels();
        main.copyPopupsToFloater();
        if (fw::val(n.server->syncPeriod()) > 0)
            n.server->addQNServerSyncJobs();
    }

    // A new account's first password is its own name: lead the user to
    // choose another.
    if (masterPasswordMatches(s.MasterPassword, s.UserNameAccount))
        showMasterRecoveryEntryDialog();

    const QString news = n.server->pendingServerNews();
    if (!news.isEmpty())
        n.news->processNewsFile(news, false, true);

    n.server->setShowServerNewsOnReply(true);
    n.server->doQNSCommand(0, n.server->address(), false);

    if (s.Services.isEmpty()) {
        detail::startQuickStartHelpTimer();
    } else if (s.GetNewsOnLaunch) {
        StatusText().setText(QStringLiteral("Status: Getting news from Internet..."));
        RemoveStatusMsgTimer().setMode(fw::Timer::Single);
        int32_t& age = state().NewsFetchAge;
        if (age == 0 || age > 28800) {
            age = 1;
            n.news->getLatestNews();
        }
    }

    n.jobs->resyncQuarterMinuteTimer();
    state().SessionUnlocked = true;
    state().DataUnlocked = true;

    MasterPasswordField().setText(QString());
    StatusText().setText(QString());
    ServiceLoadProgressBar().setVisible(false);
    hide();
}

void MasterPasswordDialog::unlockFailed()
{
    StatusText().setText(QStringLiteral("Status: Password incorrect"));
    MasterPasswordField().setText(QString());
    RemoveStatusMsgTimer().setMode(fw::Timer::Single);
    FocusTimer().setMode(fw::Timer::Single);
}

// --- switching the user login account ---

void MasterPasswordDialog::UserAccountPopupMenu_Change(fw::PopupMenu&)
{
    if (!isUserAccountPopopMenu)
        return;
    isUserAccountPopopMenu = false;
    try {
        accountSwitch();
    } catch (...) {
        store::reportError(QStringLiteral("MasterPasswordDialog.UserAccountPopupMenu_Change"));
        EnterButton().setEnabled(true);
        MasterPasswordRecoveryButton().setEnabled(true);
        MasterPasswordField().setEnabled(true);
        QuitButton().setEnabled(true);
        UserAccountPopupMenu().setEnabled(store::state().AutoSyncToDesktop);
        SelectedUserNameAccount.clear();
    }
}

void MasterPasswordDialog::accountSwitch()
{
    store::StoreState& s = store::state();
    LockState& ls = state();
    Links& n = links();
    auto chosen = [this] { return UserAccountPopupMenu().text(); };

    n.shell->writeMonitorMessage(true, QStringLiteral("Flushing any sync in progress for user: ") + s.UserNameAccount);

    // What was changed in this account since it was opened is saved before
    // another account's data replaces it; nothing of it reaches the other
    // account's file. When it cannot be saved, the changes are dropped only
    // by the user's word: going back keeps this account open with them.
    if (ls.DataUnlocked && s.ServiceDataChanged && !store::saveBeforeLeaving(store::Leaving::AccountSwitch)) {
        app::selectPopupItemByText(&UserAccountPopupMenu(), s.UserNameAccount);
        return;
    }

    ls.MasterPasswordDialogMoved = false;
    s.ServiceDataChanged = false;

    detail::stopMainWindowBackgroundWork();
    n.jobs->stopQueuedWork();

    fw::Dictionary<double>& stamps = ls.OnlineSyncStampByAccount;
    if (stamps.hasKey(s.UserNameAccount))
        stamps.set(s.UserNameAccount, s.LastOnlineSyncTimeStamp);
    if (stamps.hasKey(chosen())) {
        s.LastOnlineSyncTimeStamp = stamps.value(chosen());
    } else {
        s.LastOnlineSyncTimeStamp = 0;
        stamps.set(chosen(), 0.0);
    }

    QuitButton().setEnabled(false);
    EnterButton().setEnabled(false);
    MasterPasswordRecoveryButton().setEnabled(false);
    UserAccountPopupMenu().setEnabled(false);
    MasterPasswordField().setEnabled(false);

    bool found = false;
    const fw::FolderItem folder = detail::dataFolder();
    if (fw::text::eq(chosen(), kDefaultAccount)) {
        SelectedUserNameAccount = kDefaultAccount;
        s.PrefsFile = folder.child(QStringLiteral("Prefs.txt"));
        found = true;
    } else {
        SelectedUserNameAccount = chosen();
        // A name that is no plain file name (a separator, "." or "..")
        // yields no child and so no file.
        const fw::FolderItem candidate = folder.child(QStringLiteral("Prefs-") + chosen() + QStringLiteral(".txt"));
        found = !candidate.isNil() && candidate.exists();
        if (found) {
            s.PrefsFile = candidate;
            if (candidate.length() == 0) {
                store::setDefaultPreferences(chosen());
                s.MasterPassword = chosen();
                store::saveDataFile();
            }
        }
    }

    if (found) {
        ls.DataUnlocked = false;
        n.shell->openDocument(s.PrefsFile);
        n.preferences->setUserAccountGroupEnabled(fw::text::eq(chosen(), kDefaultAccount));
    } else {
        StatusText().setText(QStringLiteral("Error: '") + chosen() + QStringLiteral("' data not found"));
    }

    if (fw::text::eq(chosen(), QStringLiteral("None")))
        StatusText().setText(QStringLiteral("Status: Do not sync to desktop"));
    else if (found)
        StatusText().setText(QStringLiteral("Status: '") + chosen() + QStringLiteral("' data loaded"));

    RemoveStatusMsgTimer().setMode(fw::Timer::Single);

    EnterButton().setEnabled(true);
    MasterPasswordRecoveryButton().setEnabled(true);
    MasterPasswordField().setEnabled(true);
    QuitButton().setEnabled(true);
    UserAccountPopupMenu().setEnabled(s.AutoSyncToDesktop);
    SelectedUserNameAccount.clear();
}

MasterPasswordDialog& masterPasswordDialogInstance()
{
    return fw::instance<MasterPasswordDialog>();
}

} // namespace lock
