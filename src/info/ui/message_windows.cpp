#include "info/ui/message_windows.h"

#include "framework/files/streams.h"
#include "mainwindow/ui/main_window.h"
#include "store/error_reporter.h"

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

// --- NewsDialog ---

NewsDialog::NewsDialog()
    : fw::Window(fw::WindowKind::Document, /*hasCloseBox=*/false)
{
}

void NewsDialog::layoutControls()
{
    setTitle(QStringLiteral("News"));
    setBounds(left(), top(), 500, 400);
    setCloseRequestHides(true);
}

QString NewsDialog::loadNewsFile()
{
    try {
        const fw::FolderItem& file = state().NewsFile;
        if (file.isNil() || !file.exists())
            return QString();
        return QString::fromUtf8(file.readAll());
    } catch (...) {
        store::reportError(QStringLiteral("NewsDialog.loadNewsFile"));
        return QString();
    }
}

void NewsDialog::processNewsFile(const QString&, bool, bool)
{
    // Checking and showing news files comes with the news window; until
    // then a news file changes nothing.
}

void NewsDialog::getLatestNews()
{
    // The news request comes with the news window; until then no request
    // is sent.
}

NewsDialog& newsDialogInstance()
{
    return fw::instance<NewsDialog>();
}

// --- QuickStartDialog ---

QuickStartDialog::QuickStartDialog()
    : fw::Window(fw::WindowKind::Document, /*hasCloseBox=*/true)
{
}

void QuickStartDialog::layoutControls()
{
    setTitle(QStringLiteral("Quick Start"));
    setBounds(left(), top(), 500, 360);
    launchInfoText_ = new fw::Label(this);
    launchInfoText_->setGeometry(20, 300, 300, 20);
    getNewsOnLaunchCheckBox_ = new fw::CheckBox(this, QStringLiteral("Get news on launch"));
    getNewsOnLaunchCheckBox_->setGeometry(20, 325, 200, 20);
}

QuickStartDialog& quickStartDialogInstance()
{
    return fw::instance<QuickStartDialog>();
}

// --- GeneralMessageDialog ---

GeneralMessageDialog::GeneralMessageDialog()
    : fw::Window(fw::WindowKind::MovableModal, /*hasCloseBox=*/true)
{
}

void GeneralMessageDialog::layoutControls()
{
    setTitle(QStringLiteral("Quendrel"));
    setBounds(left(), top(), 400, 160);
    messageText_ = new fw::Label(this);
    messageText_->setGeometry(20, 20, 360, 90);
    messageText_->setMultiline(true);
    messageText_->setTextSize(12);
    okButton_ = new fw::PushButton(this, QStringLiteral("OK"));
    okButton_->setGeometry(311, 120, 69, 25);
    okButton_->setTextSize(12);
    setDefaultButton(okButton_);
    fw::connectHandler(QStringLiteral("OKButton_Action"), okButton_->action, [this] { close(); });
}

GeneralMessageDialog& generalMessageDialogInstance()
{
    return fw::instance<GeneralMessageDialog>();
}

// --- AutoLockTimerClass ---

AutoLockTimerClass::AutoLockTimerClass(QObject* parent)
    : fw::Timer(parent, QStringLiteral("AutoLockTimer"))
{
    setPeriod(60000);
}

void AutoLockTimerClass::action()
{
    mainwindow::mainWindowInstance().displayMasterPasswordDialog();
}

} // namespace info
