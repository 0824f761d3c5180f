#include "support/fake_links.h"

#include "framework/exceptions.h"
#include "framework/text/numbers.h"
#include "framework/text/random.h"
#include "framework/time/clock.h"

namespace testenv {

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

QString FakeStoreShell::getInstallationID()
{
    return fw::format(fw::now().totalSeconds(), u"#") + u'-' + fw::format(fw::rng().fraction() * 1000000.0, u"#");
}

void FakeServerShell::writeMonitorMessage(const QString& text)
{
    if (auto& shell = store::links().shell)
        shell->writeMonitorMessage(true, text);
}

void installFakeLinks()
{
    store::Links& s = store::links();
    s.mainWindow = std::make_shared<FakeMainWindowControls>();
    s.floater = std::make_shared<FakeFloaterControls>();
    s.serviceEditor = std::make_shared<FakeServiceEditorControls>();
    s.unlockWindow = std::make_shared<FakeUnlockWindowControls>();
    s.recoveryWindow = std::make_shared<FakeRecoveryWindowControls>();
    s.recoveryEditor = std::make_shared<FakeRecoveryEditorControls>();
    s.preferences = std::make_shared<FakePreferencesControls>();
    s.onlineSync = std::make_shared<FakeOnlineSyncControls>();
    s.autoDistribution = std::make_shared<FakeAutoDistributionControls>();
    s.quickStart = std::make_shared<FakeQuickStartControls>();
    s.splash = std::make_shared<FakeSplashControls>();
    s.shell = std::make_shared<FakeStoreShell>();

    server::Links& v = server::links();
    v.shell = std::make_shared<FakeServerShell>();
    v.jobs = std::make_shared<FakeServerJobs>();
    v.otherWindows = std::make_shared<FakeOtherWindows>();
    v.settingsWindow = std::make_shared<FakeSettingsWindow>();
    v.trafficMonitor = std::make_shared<FakeTrafficMonitor>();

    transfer::Links& t = transfer::links();
    t.shell = std::make_shared<FakeTransferShell>();
    t.windows = std::make_shared<FakeJobWindows>();
    t.server = std::make_shared<FakeTransferServer>();
    t.importWindows = std::make_shared<FakeImportWindows>();
}

FakeMainWindowControls* fakeStoreMainWindow()
{
    return dynamic_cast<FakeMainWindowControls*>(store::links().mainWindow.get());
}

FakeFloaterControls* fakeStoreFloater()
{
    return dynamic_cast<FakeFloaterControls*>(store::links().floater.get());
}

FakeTransferShell* fakeTransferShell()
{
    return dynamic_cast<FakeTransferShell*>(transfer::links().shell.get());
}

FakeImportWindows* fakeImportWindows()
{
    return dynamic_cast<FakeImportWindows*>(transfer::links().importWindows.get());
}

} // namespace testenv
