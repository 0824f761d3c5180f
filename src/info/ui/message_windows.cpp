#include "info/ui/message_windows.h"

#include "framework/ui/builders.h"
#include "mainwindow/maker_addresses.h"
#include "mainwindow/ui/links.h"
#include "mainwindow/ui/main_window.h"
#include "prefs/ui/preferences_dialog.h"
#include "server/server_state.h"
#include "store/store_state.h"
#include "transfer/transfer_state.h"

namespace info {

InfoState& state()
{
    static InfoState s;
    return s;
}

void resetState()
{
    state() = InfoState();
}

namespace {

// A multi-line, left-aligned label of 12-point text.
fw::Label* makeLabel(fw::Window* window, const char* name, const QString& text, int left, int top, int width,
                     int height)
{
    auto* label = fw::place(new fw::Label(window), left, top, width, height);
    label->setObjectName(QLatin1String(name));
    label->setMultiline(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextSize(12);
    label->setText(text);
    return label;
}

fw::PushButton* makeButton(fw::Window* window, const char* name, const QString& caption, int left, int top, int width)
{
    auto* button = fw::place(new fw::PushButton(window, caption), left, top, width, 25);
    button->setObjectName(QLatin1String(name));
    button->setTextSize(12);
    return button;
}

const QChar kCR(13);

} // namespace

// --- QuickStartDialog ---

QuickStartDialog::QuickStartDialog()
    : fw::Window(fw::WindowKind::Document, /*hasCloseBox=*/true)
{
}

void QuickStartDialog::layoutControls()
{
    setObjectName(QStringLiteral("QuickStartDialog"));
    setTitle(QStringLiteral("Quick Start"));
    setBounds(left(), top(), 475, 400);
    setFixedSize(475, 400);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    launchInfoText_ = makeLabel(this, "LaunchInfoText",
                                QStringLiteral("When Quendrel launches, do you want it to automatically get the latest "
                                               "news about program updates from the Internet? You can later change "
                                               "this setting in the preferences."),
                                20, 100, 435, 55);
    myCloseButton_ = makeButton(this, "MyCloseButton", QStringLiteral("Close"), 375, 357, 80);
    staticText2_ = makeLabel(this, "StaticText2",
                             QStringLiteral("Moving the mouse cursor over buttons and other controls will display "
                                            "information about the control and what it does.")
                                 + kCR + kCR
                                 + QStringLiteral("To add a new service, press the big green 'Plus' button on the main "
                                                  "window and enter information for the service.")
                                 + kCR + kCR
                                 + QStringLiteral("It is strongly recommended that you include the Quendrel "
                                                  "preferences in your regular data backup. See user manual for "
                                                  "details."),
                             20, 193, 435, 156);
    getNewsOnLaunchCheckBox_ =
        fw::place(new fw::CheckBox(this, QStringLiteral("Get Latest News On Launch")), 41, 161, 240, 20);
    getNewsOnLaunchCheckBox_->setObjectName(QStringLiteral("GetNewsOnLaunchCheckBox"));
    getNewsOnLaunchCheckBox_->setTextSize(12);
    openManualMsgText_ = makeLabel(this, "OpenManualMsgText",
                                   QStringLiteral("Watch the online tutorial videos to quickly learn about how to use "
                                                  "Quendrel. A link to them can also be found in the 'Help' menu."),
                                   20, 14, 277, 70);
    gotoVideosButton_ = makeButton(this, "GotoVideosButton", QStringLiteral("Go to tutorial videos"), 309, 24, 146);
    setTabOrder(myCloseButton_, getNewsOnLaunchCheckBox_);
    setTabOrder(getNewsOnLaunchCheckBox_, gotoVideosButton_);

    // A window built after the start-up looks as the start-up left the
    // first one: the box shows the setting (set before its handler is
    // bound, so building it changes nothing) and the hidden stay hidden.
    getNewsOnLaunchCheckBox_->setValue(store::state().GetNewsOnLaunch);
    if (state().QuickStartNewsControlsHidden) {
        launchInfoText_->hide();
        getNewsOnLaunchCheckBox_->hide();
    }

    fw::connectHandler(QStringLiteral("MyCloseButton_Action"), myCloseButton_->action,
                       [this] { MyCloseButton_Action(MyCloseButton()); });
    fw::connectHandler(QStringLiteral("GetNewsOnLaunchCheckBox_Action"), getNewsOnLaunchCheckBox_->action,
                       [this] { GetNewsOnLaunchCheckBox_Action(GetNewsOnLaunchCheckBox()); });
    fw::connectHandler(QStringLiteral("GotoVideosButton_Action"), gotoVideosButton_->action,
                       [this] { GotoVideosButton_Action(GotoVideosButton()); });
}

void QuickStartDialog::MyCloseButton_Action(fw::PushButton&)
{
    const QString& pending = server::state().QNServerNewsText;
    if (store::state().GetNewsOnLaunch && !pending.isEmpty())
        newsDialogInstance().processNewsFile(pending, false, true);
    hide();
}

void QuickStartDialog::GetNewsOnLaunchCheckBox_Action(fw::CheckBox& box)
{
    store::state().GetNewsOnLaunch = box.value();
    prefs::preferencesDialogInstance().GetNewsOnLaunchCheckBox().setValue(store::state().GetNewsOnLaunch);
}

void QuickStartDialog::GotoVideosButton_Action(fw::PushButton&)
{
    mainwindow::openAddress(mainwindow::maker::supportPage(mainwindow::userManualFolder()));
}

QuickStartDialog& quickStartDialogInstance()
{
    return fw::instance<QuickStartDialog>();
}

void hideQuickStartNewsControls()
{
    state().QuickStartNewsControlsHidden = true;
    QuickStartDialog& window = quickStartDialogInstance();
    window.LaunchInfoText().hide();
    window.GetNewsOnLaunchCheckBox().hide();
}

// --- GeneralMessageDialog ---

GeneralMessageDialog::GeneralMessageDialog()
    : fw::Window(fw::WindowKind::Document, /*hasCloseBox=*/true)
{
    // One message: it fills itself as it is made, and Close closes it.
    setCloseBoxDiscards(true);
}

void GeneralMessageDialog::layoutControls()
{
    setObjectName(QStringLiteral("GeneralMessageDialog"));
    setTitle(QStringLiteral("Alert"));
    setBounds(left(), top(), 402, 232);
    setFixedSize(402, 232);
    messageText_ = makeLabel(this, "MessageText", QString(), 19, 15, 363, 153);
    okButton_ = makeButton(this, "OKButton", QStringLiteral("Close"), 293, 191, 80);
    setDefaultButton(okButton_);
    fw::connectHandler(QStringLiteral("OKButton_Action"), okButton_->action, [this] { OKButton_Action(OKButton()); });
}

void GeneralMessageDialog::onOpen()
{
    const transfer::TransferState& s = transfer::state();
    setTitle(s.MessageWindowTitle);
    MessageText().setText(s.MessageWindowText);
    // Placed by its opener: centred over the window that asked.
}

void GeneralMessageDialog::OKButton_Action(fw::PushButton&)
{
    close();
}

GeneralMessageDialog& generalMessageDialogInstance()
{
    return fw::instance<GeneralMessageDialog>();
}

GeneralMessageDialog& sharedMessageDialog()
{
    QPointer<GeneralMessageDialog>& shared = state().SharedMessageDialog;
    if (!shared || shared->isClosed())
        shared = fw::create<GeneralMessageDialog>();
    return *shared;
}

// --- AutoLockTimerClass ---

AutoLockTimerClass::AutoLockTimerClass(QObject* parent)
    : fw::Timer(parent, QStringLiteral("AutoLockTimer"))
{
    setPeriod(60000);
}

void AutoLockTimerClass::action()
{
    // The idle lock of the main window's one-second tick.
    if (!mainwindow::MainWindow::idleLockHeldOff())
        mainwindow::mainWindowInstance().lockSession();
}

} // namespace info
