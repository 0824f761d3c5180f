#include "store/window_controls.h"

#include "store/splash_dialog.h"

#include "framework/text/numbers.h"
#include "framework/text/random.h"
#include "framework/time/clock.h"

namespace store {

void MemoryPopupRows::deleteAllRows()
{
    rows_.clear();
    if (index_ != -1) {
        index_ = -1;
        if (onChange)
            onChange();
    }
}

void MemoryPopupRows::addRow(const QString& text)
{
    rows_.append(text);
}

void MemoryPopupRows::addSeparator()
{
    rows_.append(QStringLiteral("-"));
}

QString MemoryPopupRows::list(long row) const
{
    if (row < 0 || row >= long(rows_.size()))
        throw fw::OutOfBoundsException("PopupMenu.List");
    return rows_[row];
}

void MemoryPopupRows::setListIndex(long row)
{
    if (row < -1 || row >= long(rows_.size()))
        throw fw::OutOfBoundsException("PopupMenu.ListIndex");
    if (row == index_)
        return;
    index_ = row;
    if (onChange)
        onChange();
}

QString MemoryPopupRows::text() const
{
    return index_ < 0 ? QString() : rows_[index_];
}

QString ShellServices::getInstallationID()
{
    return fw::format(fw::now().totalSeconds(), u"#") + u'-'
           + fw::format(fw::rng().fraction() * 1000000.0, u"#");
}

namespace {

WindowControls makeDefaults()
{
    WindowControls w;
    w.mainWindow = std::make_shared<MainWindowControls>();
    w.floater = std::make_shared<FloaterControls>();
    w.serviceEditor = std::make_shared<ServiceEditorControls>();
    w.unlockWindow = std::make_shared<UnlockWindowControls>();
    w.recoveryWindow = std::make_shared<RecoveryWindowControls>();
    w.recoveryEditor = std::make_shared<RecoveryEditorControls>();
    w.preferences = std::make_shared<PreferencesControls>();
    w.onlineSync = std::make_shared<OnlineSyncControls>();
    w.autoDistribution = std::make_shared<AutoDistributionControls>();
    w.quickStart = std::make_shared<QuickStartControls>();
    w.splash = std::make_shared<SplashDialogControls>();
    w.shell = std::make_shared<ShellServices>();
    return w;
}

} // namespace

WindowControls& windows()
{
    static WindowControls w = makeDefaults();
    return w;
}

void resetWindowControls()
{
    windows() = makeDefaults();
}

} // namespace store
